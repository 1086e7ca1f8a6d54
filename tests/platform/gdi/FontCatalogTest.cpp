/*
 * Checks how font face names in Shift-JIS are turned into installed font files, and which faces
 * are listed. Each catalogue is built from a fontconfig file that names its directories, so a test
 * decides whether Japanese fonts can be found. Most tests share one catalogue, while those for
 * missing fonts build their own. The lists come from Enumerate, and ListTextFaces then filters
 * them.
 */
#include "platform/gdi/FontCatalog.h"

#include "FontConfigFixture.h"
#include "vexa/Auxiliary/Literal.h"

#include <algorithm>
#include <gtest/gtest.h>

using platform::gdi::EnumeratedFont;
using platform::gdi::FontCatalog;

namespace
{
// Without a slash rfind gives npos, and npos + 1 is 0, so the whole string is returned. An empty
// path stays empty.
std::string FileName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

const FontCatalog& JapaneseCatalog()
{
    // The file is constructed before the catalogue and so destroyed after it. The Latin directory
    // is included so that the tests can show its fonts being passed over.
    static gditest::FontConfigFile file({gditest::kGothicDir, gditest::kMinchoDir, gditest::kLatinDir});
    static FontCatalog catalog(file.Path());
    return catalog;
}
} // namespace

TEST(FontCatalogTest, FaceNamesResolveToTheInstalledJapaneseFonts)
{
    struct Case
    {
        const char* face;
        const char* file;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "ipag.ttf"}, {"ＭＳ 明朝", "ipam.ttf"},      {"IPAGothic", "ipag.ttf"},
        {"IPA明朝", "ipam.ttf"},       {"IPA Pゴシック", "ipagp.ttf"}, {"IPAPMincho", "ipamp.ttf"},
    };
    for (const Case& c : cases)
    {
        const auto face = JapaneseCatalog().Resolve(Vexa::Sjis(c.face), false, false);
        EXPECT_EQ(FileName(face.file), c.file) << c.face;
        EXPECT_FALSE(face.bold);
        EXPECT_FALSE(face.italic);
    }
}

TEST(FontCatalogTest, AnUnknownFaceFallsBackToAJapaneseFont)
{
    // A face that is not installed, a Latin face that is installed and an empty name must all end
    // at a Japanese font, here with bold and italic asked for as well.
    for (const std::string& face :
         {Vexa::Sjis("ＭＳ ＵＩ ゴシック"), std::string("DejaVu Sans"), std::string()})
    {
        const std::string file = FileName(JapaneseCatalog().Resolve(face, true, true).file);
        EXPECT_TRUE(file == "ipag.ttf" || file == "ipam.ttf" || file == "ipagp.ttf" || file == "ipamp.ttf")
            << file;
    }
}

TEST(FontCatalogTest, WithoutAJapaneseFontNothingResolves)
{
    gditest::FontConfigFile latinOnly({gditest::kLatinDir});
    FontCatalog catalog(latinOnly.Path());
    // An empty file name is how Resolve says that it found nothing; it does not fall back to a
    // Latin font.
    EXPECT_TRUE(catalog.Resolve(Vexa::Sjis("ＭＳ ゴシック"), false, false).file.empty());
    EXPECT_TRUE(catalog.Enumerate().empty());

    gditest::FontConfigFile none({});
    EXPECT_TRUE(FontCatalog(none.Path()).Resolve("IPAGothic", false, false).file.empty());
}

TEST(FontCatalogTest, EnumerationListsEachJapaneseFaceOnceWithItsPitch)
{
    const std::vector<EnumeratedFont> fonts = JapaneseCatalog().Enumerate();
    std::vector<std::pair<std::string, bool>> got;
    for (const EnumeratedFont& f : fonts)
        got.emplace_back(f.fullName, f.variablePitch);
    std::vector<std::pair<std::string, bool>> expected = {
        {Vexa::Sjis("IPAゴシック"), false},
        {Vexa::Sjis("IPA明朝"), false},
        {Vexa::Sjis("IPA Pゴシック"), true},
        {Vexa::Sjis("IPA P明朝"), true},
    };
    // Only the expected list is sorted, so Enumerate itself must deliver its faces in the order of
    // their Shift-JIS bytes.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);

    // The listed names resolve back to their own fonts.
    EXPECT_EQ(FileName(JapaneseCatalog().Resolve(Vexa::Sjis("IPAゴシック"), false, false).file), "ipag.ttf");
}

TEST(FontCatalogTest, TextFacesSkipVariablePitchVerticalAndTerminal)
{
    const std::vector<EnumeratedFont> fonts = {
        {Vexa::Sjis("ＭＳ ゴシック"), false},
        {Vexa::Sjis("@ＭＳ ゴシック"), false},
        {"Terminal", false},
        {"TERMINAL", false},
        {"Terminal2", false},
        {Vexa::Sjis("ＭＳ Ｐゴシック"), true},
        {Vexa::Sjis("ＭＳ 明朝"), false},
    };
    // The input order is kept. "Terminal" is dropped in either case but only as a whole name, so
    // "Terminal2" remains, and a leading @ marks a vertical face.
    const std::vector<std::string> expected = {Vexa::Sjis("ＭＳ ゴシック"), "Terminal2",
                                               Vexa::Sjis("ＭＳ 明朝")};
    EXPECT_EQ(platform::gdi::ListTextFaces(fonts), expected);
    EXPECT_EQ(platform::gdi::ListTextFaces(JapaneseCatalog().Enumerate()),
              (std::vector<std::string>{Vexa::Sjis("IPAゴシック"), Vexa::Sjis("IPA明朝")}));
}
