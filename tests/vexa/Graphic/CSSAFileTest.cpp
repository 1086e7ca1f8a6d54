/*
 * Builds SSA animation files in memory with ssawriter, loads them with the Load helper and
 * compares the resulting CSSAFile with what was written. Intact files check parts, key tracks and
 * the list of top parts, while a table of damaged ones must each raise a CException. Small
 * builders produce the bytes: some write a whole animation, others append or overwrite a few bytes
 * so that sizes and counts contradict the content. Two tests also pass the loaded file to
 * EvaluateSSAFrame, to show that what the loader accepts can be evaluated.
 */
#include "vexa/Graphic/CSSAFile.h"
#include "vexa/Graphic/SSAEvaluation.h"

#include "SsaTestFiles.h"
#include "fixtures/TestSupport.h"
#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace
{

using ssawriter::AppendChunk;
using ssawriter::AppendInt32;

using ssatest::Load;
using ssatest::MakePart;

// The root carries index -1 and parent -1. The loader keeps it in m_RootPart, outside m_Parts and
// m_TopParts.
ssawriter::Part Root()
{
    ssawriter::Part p = MakePart(-1, -1);
    p.type = ssawriter::PART_ROOT;
    p.name = "root";
    return p;
}

// Root, a top part 0 with children 2 and 1, and part 1's child 3; part 2 is a null part.
ssawriter::Animation Tree()
{
    // The root takes the first place in a.parts, so part i is written from a.parts[i + 1]:
    // a.parts[3] is part 2. After loading, part i is m_Parts[i].
    ssawriter::Animation a;
    a.endFrame = 59;
    a.frameRate = 30;
    a.parts = {Root(), MakePart(0, -1, {2, 1}), MakePart(1, 0, {3}), MakePart(2, 0), MakePart(3, 1)};
    a.parts[3].type = ssawriter::PART_NULL;
    return a;
}

// The four bytes of one integer as the file stores it, for payloads put together by hand.
std::string Int(std::int32_t v)
{
    std::string s;
    AppendInt32(s, v);
    return s;
}

TEST(CSSAFile, LoadsPartsTracksAndTopParts)
{
    ssawriter::Animation a = Tree();
    // This is part 1, shifted by the root in front, and it is read back as m_Parts[1].
    ssawriter::Part& p = a.parts[2];
    p.name = Vexa::Sjis("頭");
    p.left = 10;
    p.top = 20;
    p.right = 42;
    p.bottom = 52;
    p.originX = 5;
    p.originY = -6;
    // The first key sets a curve kind and its four parameters, the second leaves the curve at its
    // defaults.
    p.posx = {{0, 1.5f, {ssawriter::CURVE_BEZIER, 0.25f, -2, 3, 4.125f}}, {10, -7, {}}};
    p.flipH = {{0, 1}, {4, 0}};
    ssawriter::ColorKey ck;
    ck.frame = 3;
    // The count is 2, yet slot 3 is filled as well: the four colour slots are read whatever the
    // count says.
    ck.count = 2;
    ck.operation = 2;
    ck.colors[0] = 0x80FF0000u;
    ck.colors[3] = 0x11223344u;
    p.color = {ck};
    // push_back may move the elements, so the reference p must not be used from here on.
    a.parts.push_back(MakePart(4, -1));

    const Vexa::CSSAFile f = Load(ssawriter::Write(a));
    EXPECT_EQ(f.m_EndFrame, 59);
    EXPECT_EQ(f.m_FrameRate, 30);
    // Six parts are written and five remain, because the root is held separately. Part 4 has
    // parent -1 and so joins part 0 as a top part.
    ASSERT_EQ(f.m_Parts.size(), 5u);
    EXPECT_EQ(f.m_TopParts, (std::vector<int>{0, 4}));
    EXPECT_EQ(f.m_RootPart.type, Vexa::CSSAFile::PARTTYPE_ROOT);
    EXPECT_EQ(Vexa::String::ToSJIS(f.m_RootPart.name), "root");

    const Vexa::CSSAFile::PART& q = f.m_Parts[1];
    // Compared as hex, so that a mismatch shows the Shift-JIS bytes instead of unreadable text.
    EXPECT_EQ(vexatest::ToHex(Vexa::String::ToSJIS(q.name)), vexatest::ToHex(vexatest::Hex("93 AA")));
    EXPECT_EQ(q.type, 0);
    EXPECT_EQ(q.index, 1);
    EXPECT_EQ(q.parent, 0);
    EXPECT_EQ(q.children, std::vector<int>{3});
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 20);
    // The file holds edges and the loaded part holds a size: 42 - 10 = 32 across and 52 - 20 = 32
    // down.
    EXPECT_EQ(q.width, 32);
    EXPECT_EQ(q.height, 32);
    EXPECT_EQ(q.originX, 5);
    EXPECT_EQ(q.originY, -6);
    ASSERT_EQ(q.posx.size(), 2u);
    EXPECT_EQ(q.posx[0].frame, 0);
    EXPECT_FLOAT_EQ(q.posx[0].value, 1.5f);
    EXPECT_EQ(q.posx[0].curve.kind, 3);
    EXPECT_FLOAT_EQ(q.posx[0].curve.p0, 0.25f);
    EXPECT_FLOAT_EQ(q.posx[0].curve.p1, -2.0f);
    EXPECT_FLOAT_EQ(q.posx[0].curve.p2, 3.0f);
    EXPECT_FLOAT_EQ(q.posx[0].curve.p3, 4.125f);
    EXPECT_FLOAT_EQ(q.posx[1].value, -7.0f);
    EXPECT_TRUE(q.posy.empty());
    ASSERT_EQ(q.flipH.size(), 2u);
    EXPECT_EQ(q.flipH[1].frame, 4);
    ASSERT_EQ(q.color.size(), 1u);
    EXPECT_EQ(q.color[0].frame, 3);
    EXPECT_EQ(q.color[0].count, 2);
    EXPECT_EQ(q.color[0].operation, 2);
    EXPECT_EQ(q.color[0].colors[0], 0x80FF0000u);
    EXPECT_EQ(q.color[0].colors[3], 0x11223344u);
    EXPECT_EQ(f.m_Parts[2].type, Vexa::CSSAFile::PARTTYPE_NULL);
}

// A hide track whose first key lies after frame 0 gets a key {0, 1} put in front, so the part
// stays hidden until that key: {5, 0} becomes {0, 1}, {5, 0}. A track that already has a key at
// frame 0 is left as it is.
TEST(CSSAFile, HideTrackGainsAHiddenKeyBeforeItsFirstKey)
{
    ssawriter::Animation a;
    a.parts = {MakePart(0, -1), MakePart(1, -1)};
    a.parts[0].hide = {{5, 0}};
    a.parts[1].hide = {{0, 0}, {5, 1}};
    const Vexa::CSSAFile f = Load(ssawriter::Write(a));
    ASSERT_EQ(f.m_Parts[0].hide.size(), 2u);
    EXPECT_EQ(f.m_Parts[0].hide[0].frame, 0);
    EXPECT_EQ(f.m_Parts[0].hide[0].value, 1);
    EXPECT_EQ(f.m_Parts[0].hide[1].frame, 5);
    EXPECT_EQ(f.m_Parts[1].hide.size(), 2u);
    EXPECT_EQ(f.m_Parts[1].hide[0].value, 0);
}

TEST(CSSAFile, SkipsTrailingBytesAndUnknownChunks)
{
    ssawriter::Animation a;
    a.parts = {MakePart(0, -1)};
    // The header announces two parts, so the second PART chunk below stays within the count.
    std::string bytes = ssawriter::Header(0, 2, 60, 1);
    bytes += ssawriter::PartChunks(a.parts[0], 1);
    AppendChunk(bytes, "UDAT", std::string(7, 'x'));
    // Both payloads are longer than the value they hold; the loader has to go on from the stated
    // chunk size, not from where its reading stopped.
    AppendChunk(bytes, "PART", Int(0) + "extra");
    AppendChunk(bytes, "MYID", Int(1) + std::string(9, '\xFF'));
    // Part 1 lacks every other chunk: it keeps part 0's values for them.
    const Vexa::CSSAFile f = Load(bytes);
    ASSERT_EQ(f.m_Parts.size(), 2u);
    EXPECT_EQ(f.m_Parts[1].index, 1);
    EXPECT_EQ(f.m_Parts[1].width, 16);
    EXPECT_EQ(Vexa::String::ToSJIS(f.m_Parts[1].name), "part0");
    ASSERT_EQ(f.m_Parts[1].scalex.size(), 1u);
    // Part 1 also takes over the parent -1 of part 0, which makes it a top part.
    EXPECT_EQ(f.m_TopParts, (std::vector<int>{0, 1}));
}

TEST(CSSAFile, EmptyTracksAndAFullLengthName)
{
    ssawriter::Animation a;
    a.parts = {MakePart(0, -1)};
    a.parts[0].scalex.clear();
    a.parts[0].name = std::string(31, 'n');
    std::string bytes = ssawriter::Write(a);
    // A name that fills all 32 bytes without a zero ends at the chunk.
    AppendChunk(bytes, "NAME", std::string(32, 'z'));
    const Vexa::CSSAFile f = Load(bytes);
    EXPECT_TRUE(f.m_Parts[0].scalex.empty());
    EXPECT_EQ(Vexa::String::ToSJIS(f.m_Parts[0].name), std::string(32, 'z'));
}

TEST(CSSAFile, FileWithOnlyARootPart)
{
    ssawriter::Animation a;
    a.parts = {Root()};
    const Vexa::CSSAFile f = Load(ssawriter::Write(a));
    EXPECT_TRUE(f.m_Parts.empty());
    EXPECT_TRUE(f.m_TopParts.empty());
    EXPECT_EQ(Vexa::String::ToSJIS(f.m_RootPart.name), "root");
}

// One damaged file. The bytes come from a function, so they are built when the test runs and not
// during static initialisation.
struct Damage
{
    const char* name;
    std::function<std::string()> bytes;
};

// With the default count of -1 the writer states the real number of parts; another value is
// written as it is, even if it contradicts the parts.
std::string WithParts(std::vector<ssawriter::Part> parts, int count = -1)
{
    ssawriter::Animation a;
    a.parts = std::move(parts);
    a.partCount = count;
    return ssawriter::Write(a);
}

// Overwrites four bytes in place, leaving the length unchanged. It is needed for a part count of
// -1, which WithParts would take as a request to count.
std::string Patched(std::string bytes, std::size_t offset, std::int32_t value)
{
    return bytes.replace(offset, 4, Int(value));
}

// A tree with one part per level: part i has parent i - 1 and child i + 1, the first is a top part
// and the last has no child. Length 3 gives 0 -> 1 -> 2.
std::string Chain(int length)
{
    std::vector<ssawriter::Part> parts;
    for (int i = 0; i < length; ++i)
        parts.push_back(MakePart(i, i - 1, i + 1 < length ? std::vector<int>{i + 1} : std::vector<int>{}));
    return WithParts(parts);
}

// Appends a chunk with a correct size to a valid file, so a failure can come only from the
// payload. Entries that need a wrong chunk size add the bytes by hand instead.
std::string OnePartThen(const char* tag, const std::string& payload)
{
    std::string bytes = WithParts({MakePart(0, -1)});
    AppendChunk(bytes, tag, payload);
    return bytes;
}

// Each entry breaks one rule and keeps the rest of the file plausible, so that an earlier check
// does not hide the one meant. The very large counts matter because a count multiplied by a key
// size can overflow 32 bits and then look small enough for the chunk.
const Damage DAMAGES[] = {
    {"empty file", [] { return std::string(); }},
    {"header cut short", [] { return WithParts({MakePart(0, -1)}).substr(0, 31); }},
    {"negative part count", [] { return Patched(WithParts({MakePart(0, -1)}), 20, -1); }},
    {"part count beyond the file", [] { return WithParts({MakePart(0, -1)}, 0x10000000); }},
    {"frame rate 0", [] { return ssawriter::Header(0, 0, 0, 1); }},
    {"divisor 0", [] { return ssawriter::Header(0, 0, 60, 0); }},
    {"chunk header cut short", [] { return WithParts({MakePart(0, -1)}) + "PAR"; }},
    {"chunk size beyond the file", [] { return WithParts({MakePart(0, -1)}) + "UDAT" + Int(100) + "abc"; }},
    {"chunk size pointing backwards",
     [] { return WithParts({MakePart(0, -1)}) + "PART" + Int(-12) + Int(0); }},
    {"own index negative", [] { return WithParts({MakePart(-1, -1)}); }},
    {"own index at the part count",
     [] {
         // With two parts the valid indices are 0 and 1, so 2 is the first one out of range.
         return WithParts({MakePart(0, -1), MakePart(2, -1)});
     }},
    {"parent beyond the part count", [] { return WithParts({MakePart(0, 5)}); }},
    {"parent below -1", [] { return WithParts({MakePart(0, -2)}); }},
    {"child beyond the part count", [] { return WithParts({MakePart(0, -1, {1})}); }},
    {"negative child", [] { return WithParts({MakePart(0, -1, {-1})}); }},
    {"child count beyond the chunk", [] { return OnePartThen("CHID", Int(1000) + Int(0)); }},
    {"negative key count", [] { return OnePartThen("POSX", Int(-1)); }},
    {"key count beyond the chunk",
     [] { return OnePartThen("POSX", Int(0x7FFFFFFF) + std::string(28, '\0')); }},
    {"colour key count beyond the chunk", [] { return OnePartThen("PCOL", Int(2) + std::string(48, '\0')); }},
    {"integer key count beyond the chunk", [] { return OnePartThen("HIDE", Int(0x20000000)); }},
    {"name chunk shorter than a name", [] { return OnePartThen("NAME", "abc"); }},
    {"index chunk shorter than its value", [] { return OnePartThen("MYID", "ab"); }},
    {"part chunk without its type", [] { return OnePartThen("PART", ""); }},
    {"cycle below a top part",
     [] {
         // The walk from part 0 goes 1, 2 and back to 1; without a check it would not end.
         return WithParts({MakePart(0, -1, {1}), MakePart(1, 0, {2}), MakePart(2, 1, {1})});
     }},
    {"part that is its own child", [] { return WithParts({MakePart(0, -1, {0})}); }},
    {"child of two parents",
     [] {
         // Part 2 names part 0 as its parent but is also listed by part 1, so a walk over the
         // children would reach it twice.
         return WithParts({MakePart(0, -1, {2}), MakePart(1, -1, {2}), MakePart(2, 0)});
     }},
    {"part tree nested too deeply", [] { return Chain(Vexa::CSSAFile::MAX_DEPTH + 1); }},
};

TEST(CSSAFile, DamagedFilesThrow)
{
    for (const Damage& d : DAMAGES)
    {
        SCOPED_TRACE(d.name);
        // Built outside EXPECT_THROW, so an exception from a builder cannot pass for the loader's
        // own.
        const std::string bytes = d.bytes();
        EXPECT_THROW(Load(bytes), Vexa::CException);
    }
}

// Counterpart to the table entry with one level more: MAX_DEPTH itself is still accepted.
// Evaluating the frame walks the whole chain and must give one state per part.
TEST(CSSAFile, DeepestAllowedTreeLoads)
{
    const Vexa::CSSAFile f = Load(Chain(Vexa::CSSAFile::MAX_DEPTH));
    EXPECT_EQ(f.m_Parts.size(), static_cast<std::size_t>(Vexa::CSSAFile::MAX_DEPTH));
    EXPECT_EQ(f.m_TopParts, std::vector<int>{0});
    Vexa::SSAPARTSTATELIST list;
    Vexa::EvaluateSSAFrame(f, 0, list, false);
    EXPECT_EQ(list.size(), f.m_Parts.size());
}

TEST(CSSAFile, FailureNamesTheFile)
{
    try
    {
        // A header with frame rate 0 is enough to make the loader throw; FAIL is reached only if
        // it does not.
        Load(ssawriter::Header(0, 0, 0, 1));
        FAIL();
    }
    catch (const Vexa::CException& e)
    {
        EXPECT_NE(Vexa::String::ToSJIS(e.GetMessage()).find("test.ssa"), std::string::npos);
        EXPECT_EQ(Vexa::String::ToSJIS(e.GetSourcePath()), ".\\Graphic\\CSSAFile");
    }
}

} // namespace

TEST(CSSAFile, ExtremeAreasOriginsAndColourOperationsAreBoundedWhereRead)
{
    // Values a damaged file can hold anywhere in int: the part's rectangle, origin and colour key
    // operation come out bounded, so that evaluating and drawing them never overflows.
    constexpr int LIMIT = Vexa::CSSAFile::MAX_COORDINATE;
    // The first row of members is written to the file, the second is expected after loading.
    struct Case
    {
        int left, top, right, bottom, originX, originY, operation;
        int x, y, width, height, expectX, expectY, expectOperation;
    };
    // Edges are bounded before they are subtracted. In the first case left and right become -LIMIT
    // and LIMIT, so the width is 2 * LIMIT, where INT_MAX - INT_MIN would overflow. The second
    // case swaps them and keeps the negative width of -2 * LIMIT. Operations are held between -1
    // and MAX_COLOR_OPERATION. The third case has ordinary values, which must pass unchanged: 19 -
    // 3 = 16 and 12 - 4 = 8.
    const Case cases[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX, -LIMIT, -LIMIT, 2 * LIMIT, 2 * LIMIT,
         -LIMIT, LIMIT, Vexa::CSSAFile::MAX_COLOR_OPERATION},
        {INT_MAX, 0, INT_MIN, 5, INT_MAX, INT_MIN, INT_MIN, LIMIT, 0, -2 * LIMIT, 5, LIMIT, -LIMIT, -1},
        {3, 4, 19, 12, 8, -2, 2, 3, 4, 16, 8, 8, -2, 2},
    };
    for (const Case& c : cases)
    {
        // The left edge differs in the three cases, so it is enough to identify the one that
        // failed.
        SCOPED_TRACE(c.left);
        ssawriter::Animation a;
        a.endFrame = 10;
        a.parts = {MakePart(0, -1)};
        ssawriter::Part& p = a.parts[0];
        p.left = c.left;
        p.top = c.top;
        p.right = c.right;
        p.bottom = c.bottom;
        p.originX = c.originX;
        p.originY = c.originY;
        ssawriter::ColorKey key;
        key.count = 1;
        key.operation = c.operation;
        key.colors[0] = 0xFF102030;
        p.color = {key};
        const Vexa::CSSAFile f = Load(ssawriter::Write(a));
        ASSERT_EQ(f.m_Parts.size(), 1u);
        const Vexa::CSSAFile::PART& part = f.m_Parts[0];
        EXPECT_EQ(part.x, c.x);
        EXPECT_EQ(part.y, c.y);
        EXPECT_EQ(part.width, c.width);
        EXPECT_EQ(part.height, c.height);
        EXPECT_EQ(part.originX, c.expectX);
        EXPECT_EQ(part.originY, c.expectY);
        ASSERT_EQ(part.color.size(), 1u);
        EXPECT_EQ(part.color[0].operation, c.expectOperation);

        // Evaluated, the colour mode is the bounded operation + 1.
        Vexa::SSAPARTSTATELIST list;
        Vexa::EvaluateSSAFrame(f, 0, list, false);
        ASSERT_EQ(list.size(), 1u);
        // The lower bound of -1 therefore gives mode 0, and operation 2 gives mode 3.
        EXPECT_EQ(list.begin()->colorMode, c.expectOperation + 1);
    }
}
