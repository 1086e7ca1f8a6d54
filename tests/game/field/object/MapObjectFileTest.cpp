// The place's object file: records read by tag and kind, plain or packed, and its failures.

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "game/field/object/CMapObjectFile.h"
#include "game/field/object/FieldMapPieces.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Small record texts are written to a file in a temporary working folder, loaded by
// CMapObjectFile, and the resulting lists compared number by number. Read does the writing and
// loading, either with the text as it is or through the parser's Save, so one set of expectations
// serves both forms. Points flattens a point list for such a comparison, and Warnings returns the
// log for records that are dropped without an exception. A last test builds map pieces directly
// and checks the point they are sorted by.
std::vector<int> Points(const std::vector<Vexa::POINT2DI>& points)
{
    std::vector<int> out;
    for (const Vexa::POINT2DI& p : points)
    {
        // x goes before y, so the points (10, 20) and (30, 0) become 10, 20, 30, 0.
        out.push_back(p.x);
        out.push_back(p.y);
    }
    return out;
}

class MapObjectFileTest : public ::testing::Test
{
protected:
    // Reads the text as a file, plain or packed as the engine writes it.
    CMapObjectFile Read(const std::string& text, bool packed = false)
    {
        // The text is parsed in both cases, but the parser's result is used in the packed one
        // only, where Save writes it out again.
        Vexa::CDataFileParser parser;
        parser.Parse(Vexa::String::FromSJIS(text));
        if (packed)
        {
            EXPECT_TRUE(parser.Save(Vexa::String::FromASCII("MapObject.txt")));
            // The stream lives in this block, so it is closed before Load opens the same file.
            std::ifstream in(dir / "MapObject.txt", std::ios::binary);
            std::string head(7, '\0');
            in.read(head.data(), 7);
            // Proves that Save did pack the file. A text too short to gain from packing would
            // otherwise turn the packed run into a second plain one.
            EXPECT_EQ(head, "DFPFile");
        }
        else
        {
            vexatest::WriteFile(dir / "MapObject.txt", text);
        }
        CMapObjectFile file;
        file.Load(Vexa::String::FromASCII("MapObject.txt"));
        return file;
    }
    std::string Warnings()
    {
        // The log is read whole, with whatever was written before, so tests search it for their
        // message instead of comparing it. If the log cannot be opened the result is an empty
        // string.
        std::ifstream in(Vexa::WarningLog::GetPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The working folder for the length of a test. Files are written by the path in dir but loaded
    // by bare name, which works only while this object is alive.
    vexatest::ScopedWorkingDir dir;
};

TEST_F(MapObjectFileTest, ReadsEveryRecordKindPlainAndPacked)
{
    // Long enough that the packed form is the smaller, so Save packs it.
    std::string text =
        "#texture 3, \"field\\a.png\"\r\n#TEXTURE 0, \"b.png\"\r\n#texture 3, \"c.png\"\r\n"
        "#field 0, 10, 20, 1, 2, 30, 40, 7, 8\r\n#field 3, 5, 6, 1, 2, 3, 4\r\n#field 1, 2, 3\r\n"
        "#object \"r\", 3, 500, 400, 4, 5, 77, 65, 0, 65\r\n"
        "#object \"p\", 0, 1, 2, 10, 20, 30\r\n"
        "#Object \"p2\", 3, 7, 8, 163, 51, 0, 352, 0, 513, 75, 203\r\n"
        "#object \"p2\", 0, 1, 2, 3, 4\r\n"
        "#lastdraw \"r\", 0, 1, 2, 3, 4, 5, 6, 7, 8\r\n#lastdraw \"R\", 0, 1, 2\r\n"
        "#unknown 1, 2\r\n";
    // Padding that adds 40 field records to the three above, hence the 43 expected below. The
    // checks look at the first three only.
    for (int i = 0; i < 40; ++i)
        text += "#field 0, 0, 0, 0, 0, 0, 0, 0, 0\r\n";
    for (bool packed : {false, true})
    {
        SCOPED_TRACE(packed);
        const CMapObjectFile f = Read(text, packed);
        // The list reaches up to the highest number used, 3, which makes four entries; numbers
        // without a record stay empty. The tag in capitals counts like the others.
        ASSERT_EQ(f.m_TextureNames.size(), 4u);
        EXPECT_EQ(Vexa::String::ToSJIS(f.m_TextureNames[0]), "b.png");
        EXPECT_TRUE(f.m_TextureNames[1].empty());
        EXPECT_TRUE(f.m_TextureNames[2].empty());
        EXPECT_EQ(Vexa::String::ToSJIS(f.m_TextureNames[3]), "c.png"); // the later record wins
        ASSERT_EQ(f.m_Fields.size(), 43u);
        const auto& g = f.m_Fields;
        EXPECT_EQ((std::vector<int>{g[0].texture, g[0].x, g[0].y, g[0].source.x, g[0].source.y, g[0].source.w,
                                    g[0].source.h, g[0].unused1, g[0].unused2}),
                  (std::vector<int>{0, 10, 20, 1, 2, 30, 40, 7, 8}));
        // A record may end early and the values it lacks are 0. This one stops after the source
        // rectangle, the next one already after its position.
        EXPECT_EQ((std::vector<int>{g[1].unused1, g[1].unused2, g[1].source.h}), (std::vector<int>{0, 0, 4}));
        EXPECT_EQ((std::vector<int>{g[2].x, g[2].y, g[2].source.w, g[2].source.h}),
                  (std::vector<int>{2, 3, 0, 0}));

        // Objects keep the order of the file. The tag is matched without regard to case, so
        // "#Object" counts here, and the unknown tag adds nothing.
        ASSERT_EQ(f.m_Objects.size(), 4u);
        ASSERT_TRUE(f.m_Objects[0].rect);
        EXPECT_FALSE(f.m_Objects[0].polygon);
        const auto& r = *f.m_Objects[0].rect;
        EXPECT_EQ((std::vector<int>{r.texture, r.x, r.y, r.source.x, r.source.y, r.source.w, r.source.h,
                                    r.centerX, r.centerY}),
                  (std::vector<int>{3, 500, 400, 4, 5, 77, 65, 0, 65}));
        ASSERT_TRUE(f.m_Objects[1].polygon);
        // After texture and position the numbers are taken in pairs. 10, 20, 30 makes (10, 20) and
        // a second point whose missing y is 0.
        EXPECT_EQ(Points(f.m_Objects[1].polygon->points), (std::vector<int>{10, 20, 30, 0})); // odd count
        EXPECT_EQ(f.m_Objects[1].polygon->anchorX, 0);
        ASSERT_TRUE(f.m_Objects[2].polygon);
        const auto& p2 = *f.m_Objects[2].polygon;
        // The kind "p2" has an anchor between the position and the points; plain "p" has none and
        // keeps 0.
        EXPECT_EQ((std::vector<int>{p2.texture, p2.x, p2.y, p2.anchorX, p2.anchorY}),
                  (std::vector<int>{3, 7, 8, 163, 51}));
        EXPECT_EQ(Points(p2.points), (std::vector<int>{0, 352, 0, 513, 75, 203}));
        ASSERT_TRUE(f.m_Objects[3].polygon);
        // The numbers 3 and 4 were used up by the anchor, so no point is left.
        EXPECT_TRUE(f.m_Objects[3].polygon->points.empty());

        // A capital R is no rectangle.
        ASSERT_EQ(f.m_LastDraws.size(), 2u);
        // Unlike the tag, the kind does depend on case. The record with the unknown kind stays in
        // the list with neither shape set, so users of the list have to test both.
        EXPECT_TRUE(f.m_LastDraws[0].rect);
        EXPECT_FALSE(f.m_LastDraws[1].rect);
        EXPECT_FALSE(f.m_LastDraws[1].polygon);
    }
}

TEST_F(MapObjectFileTest, NumbersAndStringsDoNotStandInForEachOther)
{
    // A quoted texture number is a string (0); a bare name starting with a digit is a number, read as an
    // empty name; a bare word is a string.
    const CMapObjectFile f = Read("#texture \"2\", \"a.png\"\r\n#texture 1, 7a.png\r\n#object q, 0, 1, 2\r\n"
                                  "#object r, \"5\", 1, 2\r\n");
    // The quoted "2" is read as number 0, so a.png lands in entry 0 and the list ends at entry 1
    // from the second record.
    ASSERT_EQ(f.m_TextureNames.size(), 2u);
    EXPECT_EQ(Vexa::String::ToSJIS(f.m_TextureNames[0]), "a.png");
    EXPECT_TRUE(f.m_TextureNames[1].empty());
    ASSERT_EQ(f.m_Objects.size(), 2u);
    EXPECT_FALSE(f.m_Objects[0].rect); // no such kind
    EXPECT_FALSE(f.m_Objects[0].polygon);
    ASSERT_TRUE(f.m_Objects[1].rect);
    // The quoted "5" is no number either and gives texture 0, although the record itself is kept
    // as a rectangle.
    EXPECT_EQ(f.m_Objects[1].rect->texture, 0);
}

TEST_F(MapObjectFileTest, TextureNumbersOutsideTheRange)
{
    // 1023 is the highest number accepted and stretches the list to 1024 entries. The negative one
    // is skipped with a warning, and the rest of the file is still read.
    const CMapObjectFile f = Read("#texture -1, \"a.png\"\r\n#texture 1023, \"b.png\"\r\n");
    EXPECT_EQ(f.m_TextureNames.size(), 1024u);
    EXPECT_NE(Warnings().find("negative texture number -1"), std::string::npos);

    vexatest::WriteFile(dir / "big.txt", "#texture 1024, \"a.png\"\r\n");
    CMapObjectFile big;
    // Caught by hand and not with EXPECT_THROW, because the message is examined too: it has to
    // name the file.
    try
    {
        big.Load(Vexa::String::FromASCII("big.txt"));
        FAIL() << "no exception";
    }
    catch (const Vexa::CException& e)
    {
        EXPECT_NE(Vexa::String::ToSJIS(e.GetMessage()).find("big.txt"), std::string::npos);
    }
    // The refused record left no entries behind.
    EXPECT_TRUE(big.m_TextureNames.empty());

    CMapObjectFile missing;
    EXPECT_THROW(missing.Load(Vexa::String::FromASCII("none.txt")), Vexa::CException);
}

TEST(FieldMapPieces, SortPointIsThePositionWithoutCentreOrAnchor)
{
    // The centre (0, 65) differs from zero on purpose of the check: a sort point that included it
    // would not be (500, 400). The polygon's anchor is tested the same way.
    CFieldObjectRect rect({500, 400}, nullptr, {0, 0, 10, 10}, {0, 65});
    EXPECT_EQ(rect.GetPosition().x, 500);
    EXPECT_EQ(rect.GetPosition().y, 400);
    CFieldObjectPolygon polygon({30, 40}, nullptr, {{0, 0}, {1, 1}, {2, 0}}, {163, 51});
    EXPECT_EQ(polygon.GetPosition().x, 30);
    EXPECT_EQ(polygon.GetPosition().y, 40);
}

} // namespace
