/*
 * Tests the picture checks largely by making them fail on purpose. The fixture points
 * VEXA_TEST_ARTIFACTS at a temporary folder, and Failures collects what a check reports as texts
 * instead of letting it fail the running test. A test can then look at the wording of the message
 * and at the picture files left in the folder. The pictures are tiny ones made by Flat and changed
 * by SetPixel, so that the expected counts, positions and colours can be worked out by hand.
 */
#include "support/GoldenFrame.h"

#include "fixtures/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{
using vexatest::Image;

// A 4 x 3 picture of one colour.
Image Flat(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Image image;
    image.width = 4;
    image.height = 3;
    for (int i = 0; i < 12; ++i)
        image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return image;
}

void SetPixel(Image& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Rows follow each other with four bytes a pixel: (2, 1) in a picture 4 wide is pixel 6, at
    // byte 24. The position must lie inside the picture; alpha is left as it is.
    std::uint8_t* p = &image.rgba[static_cast<std::size_t>(y * image.width + x) * 4];
    p[0] = r, p[1] = g, p[2] = b;
}

// Runs the check with the artifact folder set to a fresh temporary folder; the failure texts it gave.
class GoldenFrameTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so m_Folder starts empty each time.
    void SetUp() override { setenv("VEXA_TEST_ARTIFACTS", m_Folder.Path().c_str(), 1); }
    void TearDown() override { unsetenv("VEXA_TEST_ARTIFACTS"); }

    // While the reporter is in scope it takes the place of the framework's own, for this thread
    // only. A failure raised by check on another thread would not be collected. The texts are read
    // once normal reporting is back.
    template <class CHECK> std::vector<std::string> Failures(CHECK check)
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            check();
        }
        std::vector<std::string> texts;
        for (int i = 0; i < results.size(); ++i)
            texts.push_back(results.GetTestPartResult(i).message());
        return texts;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_Folder / name); }

    vexatest::TempDir m_Folder;
};

TEST_F(GoldenFrameTest, MatchingPictureLeavesNothing)
{
    const Image image = Flat(10, 20, 30);
    EXPECT_TRUE(Failures([&] { vexatest::ExpectFrame(image, vexatest::PixelHash(image), "same"); }).empty());
    EXPECT_TRUE(Failures([&] { vexatest::ExpectFrameEquals(image, Flat(10, 20, 30), "same"); }).empty());
    // The folder started empty, so this shows that neither check wrote a picture.
    EXPECT_TRUE(std::filesystem::is_empty(m_Folder.Path()));
}

TEST_F(GoldenFrameTest, HashCoversEveryChannelAndPosition)
{
    const Image base = Flat(10, 20, 30);
    Image alpha = base, swapped = base, moved = base, turned = base;
    alpha.rgba[3] = 254;
    // The same values in another order, which a plain sum of the bytes could not tell apart.
    std::swap(swapped.rgba[0], swapped.rgba[1]);
    // The last pixel of the picture, so the hash has to read to the end.
    SetPixel(moved, 3, 2, 11, 20, 30);
    turned.width = 3, turned.height = 4; // the same bytes in another shape
    for (const Image* other : {&alpha, &swapped, &moved, &turned})
        EXPECT_NE(vexatest::PixelHash(*other), vexatest::PixelHash(base));
}

TEST_F(GoldenFrameTest, MismatchAgainstAReferenceNamesTheFirstDifferingPixel)
{
    const Image expected = Flat(1, 2, 3);
    Image actual = expected;
    // This pixel comes first when the picture is read row by row, although the next one has the
    // smaller x. The message must therefore name (2, 1).
    SetPixel(actual, 2, 1, 9, 9, 9);
    SetPixel(actual, 0, 2, 9, 9, 9);
    const auto failures =
        Failures([&] { vexatest::ExpectFrame(actual, vexatest::PixelHash(expected), "two", expected); });
    // Stops the test here if there is no failure, before failures[0] would read past an empty
    // vector.
    ASSERT_EQ(failures.size(), 1u);
    const std::string& text = failures[0];
    EXPECT_NE(text.find("frame \"two\""), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "2 pixels differ; the first at (2, 1): actual RGBA (9, 9, 9, 255), expected (1, 2, 3, 255)"),
        std::string::npos)
        << text;
    // Both files must exist before the results of ReadPng are dereferenced below.
    ASSERT_TRUE(Exists("two.actual.png"));
    ASSERT_TRUE(Exists("two.diff.png"));
    EXPECT_EQ(vexatest::ReadPng(m_Folder / "two.actual.png")->rgba, actual.rgba);
    // The difference picture: the differing pixels magenta, the rest a quarter of their colour.
    Image diff = Flat(0, 0, 0);
    // A quarter of 1, 2 or 3 is 0 in whole numbers, so the unchanged pixels are black.
    SetPixel(diff, 2, 1, 255, 0, 255);
    SetPixel(diff, 0, 2, 255, 0, 255);
    EXPECT_EQ(vexatest::ReadPng(m_Folder / "two.diff.png")->rgba, diff.rgba);

    // The same two pictures through the other check must name the same pixel.
    const auto equals = Failures([&] { vexatest::ExpectFrameEquals(actual, expected, "eq"); });
    ASSERT_EQ(equals.size(), 1u);
    EXPECT_NE(equals[0].find("the first at (2, 1)"), std::string::npos) << equals[0];
}

TEST_F(GoldenFrameTest, HashOnlyMismatchPrintsTheActualHashAndKeepsThePicture)
{
    const Image actual = Flat(200, 100, 0);
    const auto failures = Failures([&] { vexatest::ExpectFrame(actual, 0x1234, "lone"); });
    ASSERT_EQ(failures.size(), 1u);
    std::ostringstream hash;
    hash << "pixel hash 0x" << std::hex << vexatest::PixelHash(actual) << ", expected 0x1234";
    EXPECT_NE(failures[0].find(hash.str()), std::string::npos) << failures[0];
    EXPECT_TRUE(Exists("lone.actual.png"));
    // A hash alone gives no second picture to compare with, so there is no difference picture.
    EXPECT_FALSE(Exists("lone.diff.png"));
}

TEST_F(GoldenFrameTest, FilesAreComparedByTheirPixels)
{
    // The same pixels as an RGB and as an RGBA file: different bytes, one hash.
    const Image image = Flat(5, 6, 7);
    vexatest::WriteFile(m_Folder / "rgb.png", imagewriter::EncodePNG(image, false));
    vexatest::WriteFile(m_Folder / "rgba.png", imagewriter::EncodePNG(image, true));
    // Despite its name this file is also 4 x 3; its blue is 8 instead of 7, so all 12 pixels
    // differ and the first is (0, 0).
    vexatest::WriteFile(m_Folder / "bigger.png", imagewriter::EncodePNG(Flat(5, 6, 8), true));
    // Guards the setup: if the two files were equal byte for byte, their matching hashes would
    // prove nothing about pixels.
    EXPECT_NE(vexatest::ReadFile(m_Folder / "rgb.png"), vexatest::ReadFile(m_Folder / "rgba.png"));
    for (const char* file : {"rgb.png", "rgba.png"})
        EXPECT_TRUE(
            Failures([&] { vexatest::ExpectFrame(m_Folder / file, vexatest::PixelHash(image), "file"); })
                .empty());

    const auto against = Failures(
        [&] {
            // The reference is the RGB file, whose absent alpha must read as 255 for the text
            // below to match.
            vexatest::ExpectFrame(m_Folder / "bigger.png", vexatest::PixelHash(image), "f",
                                  m_Folder / "rgb.png");
        });
    ASSERT_EQ(against.size(), 1u);
    EXPECT_NE(
        against[0].find(
            "12 pixels differ; the first at (0, 0): actual RGBA (5, 6, 8, 255), expected (5, 6, 7, 255)"),
        std::string::npos)
        << against[0];

    // A file that cannot be read has to give exactly one failure, not an exception or a silent
    // pass.
    const auto missing = Failures([&] { vexatest::ExpectFrame(m_Folder / "none.png", 1, "none"); });
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("cannot read"), std::string::npos);
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 30 bytes end inside that chunk
    // and hold no pixel data.
    vexatest::WriteFile(m_Folder / "cut.png", vexatest::ReadFile(m_Folder / "rgb.png").substr(0, 30));
    EXPECT_EQ(Failures([&] { vexatest::ExpectFrame(m_Folder / "cut.png", 1, "cut"); }).size(), 1u);
}

TEST_F(GoldenFrameTest, PicturesOfAnotherSizeSaySo)
{
    Image wide = Flat(1, 1, 1);
    // 6 x 2 and 4 x 3 are both 12 pixels of one colour, so the bytes are equal and only the width
    // and height tell the pictures apart.
    wide.width = 6, wide.height = 2;
    const auto failures = Failures([&] { vexatest::ExpectFrameEquals(wide, Flat(1, 1, 1), "size"); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("the picture is 6 x 2, the expected one 4 x 3"), std::string::npos)
        << failures[0];
}

TEST_F(GoldenFrameTest, ConversionsFromTheTestsPixelForms)
{
    // The top byte of a word, FF in one and 00 in the other, is ignored and alpha becomes 255; the
    // rest is red, green and blue from high to low.
    const Image fromWords = vexatest::ImageFromXrgb({0xFF102030u, 0x00405060u}, 2, 1);
    EXPECT_EQ(fromWords.rgba, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255}));
    const std::uint8_t bgrx[] = {3, 2, 1, 77, 6, 5, 4, 88};
    // With 4 bytes a pixel the fourth, here 77 and 88, is skipped.
    EXPECT_EQ(vexatest::ImageFromBgr(bgrx, 2, 1, 4).rgba,
              (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    // With 3 bytes a pixel the second row starts at 77, which is now its blue: (77, 6, 5) turns
    // into red 5, green 6, blue 77. Rows follow without padding, and the last two bytes are not
    // used.
    EXPECT_EQ(vexatest::ImageFromBgr(bgrx, 1, 2, 3).rgba,
              (std::vector<std::uint8_t>{1, 2, 3, 255, 5, 6, 77, 255}));
}

} // namespace
