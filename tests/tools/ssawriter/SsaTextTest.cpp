/*
 * Turns a text description into SSA bytes and loads them with the engine's CSSAFile, so that
 * writer and loader are checked against each other. A second test feeds ParseText statements it
 * must refuse.
 */
#include "tools/ssawriter/SsaText.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSSAFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

TEST(SsaText, DescriptionWritesALoadableFile)
{
    const std::string text = "# a balloon\n"
                             "animation 29 30 100\n"
                             "part root 1 -1 -1\n"
                             "part 吹き出し 0 0 -1\n"
                             "children 1\n"
                             "area 0 0 64 32\n"
                             "origin 32 16\n"
                             "POSX 0 1.5 1\n"
                             "POSX 29 10\n"
                             "SCAX 0 2\n"
                             "HIDE 3 0\n"
                             "PCOL 0 1 2 1 0 0 0 0 80FF0000\n"
                             "part tail 0 1 0\n";
    const std::string bytes = ssawriter::Write(ssawriter::ParseText(text));
    Vexa::CSSAFile f;
    f.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), Vexa::Mstr("t.ssa"));
    EXPECT_EQ(f.m_EndFrame, 29);
    EXPECT_EQ(f.m_FrameRate, 30);
    ASSERT_EQ(f.m_Parts.size(), 2u);
    const Vexa::CSSAFile::PART& p = f.m_Parts[0];
    EXPECT_EQ(p.name, Vexa::Mstr("吹き出し"));
    EXPECT_EQ(p.children, std::vector<int>{1});
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.originX, 32);
    ASSERT_EQ(p.posx.size(), 2u);
    EXPECT_FLOAT_EQ(p.posx[0].value, 1.5f);
    EXPECT_EQ(p.posx[0].curve.kind, 1);
    // A key at frame 0 takes the place of the default one, whereas HIDE at frame 3 is added to it
    // and makes two. SCAY is not mentioned and keeps its single default.
    ASSERT_EQ(p.scalex.size(), 1u); // the default key was replaced
    EXPECT_FLOAT_EQ(p.scalex[0].value, 2.0f);
    EXPECT_EQ(p.scaley.size(), 1u);
    EXPECT_EQ(p.hide.size(), 2u);
    ASSERT_EQ(p.color.size(), 1u);
    EXPECT_EQ(p.color[0].colors[3], 0x80FF0000u);
    EXPECT_EQ(f.m_Parts[1].parent, 0);
}

TEST(SsaText, UnreadableStatementsNameTheirLine)
{
    // In order: a frame rate of 0, a part with a number too few, a key before any part, a colour
    // that is not hexadecimal, and an unknown word.
    for (const char* text : {"animation 1 0\n", "animation 1 30\npart a 0 0\n", "POSX 0 1\n",
                             "animation 1 30\npart a 0 0 -1\nPCOL 0 1 0 0 0 0 0 0 zz\n", "bogus\n"})
    {
        EXPECT_THROW(ssawriter::ParseText(text), std::runtime_error) << text;
    }
    try
    {
        ssawriter::ParseText("animation 1 30\n\nfoo\n");
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos);
    }
}

} // namespace
