// The region table: every rectangle inside its picture, no two overlapping unless the screens' own
// rectangles do, and the rectangles the screens take at the places they take them.

#include "game/app/ContentNames.h"
#include "tools/vexa-content/Pictures.h"
#include "tools/vexa-content/Regions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace
{

using content::PictureSpec;
using content::Rect;
using content::Region;

// Built on the first call and kept for the whole run, so the references and Region pointers the
// tests take from it stay valid, and the tests share one table.
const std::vector<PictureSpec>& Table()
{
    static const std::vector<PictureSpec> table = content::PictureTable();
    return table;
}

// Looks a picture up by its exact path, backslashes and letter case included. An unknown path
// throws instead of returning null, so a misspelt path ends the running test with the path in the
// message, and callers may use the result unchecked.
const PictureSpec& Picture(const std::string& path)
{
    for (const PictureSpec& spec : Table())
        if (spec.path == path)
            return spec;
    throw std::runtime_error("no picture " + path);
}

// Right() and Bottom() are exclusive ends, so the strict comparisons let rectangles touch without
// overlapping: {744, 600, 216, 40} ends at 640, and {744, 640, 216, 40} starting there is disjoint
// from it.
bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

TEST(RegionTable, EveryRegionLiesInsideItsPicture)
{
    for (const PictureSpec& spec : Table())
        for (const Region& r : spec.regions)
        {
            // An empty or negative size could still pass the bounds check below, and MeanColour
            // divides by the area, so both sides must be at least 1.
            EXPECT_GT(r.rect.w, 0) << spec.path << " " << r.name;
            EXPECT_GT(r.rect.h, 0) << spec.path << " " << r.name;
            // The far edges may equal the picture's size because they are exclusive; one pixel
            // more would make the pixel loops further down read past a row or past the buffer.
            EXPECT_TRUE(r.rect.x >= 0 && r.rect.y >= 0 && r.rect.Right() <= spec.width &&
                        r.rect.Bottom() <= spec.height)
                << spec.path << " " << r.name << " " << r.rect.x << "," << r.rect.y << " " << r.rect.w << "x"
                << r.rect.h << " in " << spec.width << "x" << spec.height;
        }
}

TEST(RegionTable, RegionsAreDisjointWhereTheScreensRectanglesAre)
{
    // The inner index starts at i + 1, so each pair is compared once and no region is compared
    // with itself.
    for (const PictureSpec& spec : Table())
        for (std::size_t i = 0; i < spec.regions.size(); ++i)
            for (std::size_t j = i + 1; j < spec.regions.size(); ++j)
            {
                const Region& a = spec.regions[i];
                const Region& b = spec.regions[j];
                // When both regions are marked as sharing area, their overlap may have any size.
                // With one mark the overlap is limited, and with none it is forbidden.
                if (a.sharesArea && b.sharesArea)
                    continue;
                if (a.sharesArea || b.sharesArea)
                {
                    // A shared area is one column or a corner of the screens' own rectangles, never more.
                    if (Overlap(a.rect, b.rect))
                    {
                        // Width and height of the intersection: the smaller far edge minus the
                        // larger near edge. Both are positive here because Overlap has already
                        // held.
                        const int w = std::min(a.rect.Right(), b.rect.Right()) - std::max(a.rect.x, b.rect.x);
                        const int h =
                            std::min(a.rect.Bottom(), b.rect.Bottom()) - std::max(a.rect.y, b.rect.y);
                        // A strip one pixel wide or high may have any length, and a corner may be
                        // up to 24 x 24. So 1 x 400 and 24 x 24 pass, while 25 x 2 fails.
                        EXPECT_TRUE(w <= 1 || h <= 1 || (w <= 24 && h <= 24))
                            << spec.path << ": " << a.name << " and " << b.name << " share " << w << "x" << h;
                    }
                    continue;
                }
                EXPECT_FALSE(Overlap(a.rect, b.rect)) << spec.path << ": " << a.name << " and " << b.name;
            }
}

TEST(RegionTable, NamesArePictureWideUniqueAndPathsAreUnique)
{
    // insert() reports false in its second member for a value already present, which is how a
    // duplicate shows. Picture() returns the first match, so a second entry with the same path
    // would never be reached through it.
    std::set<std::string> paths;
    for (const PictureSpec& spec : Table())
    {
        EXPECT_TRUE(paths.insert(spec.path).second) << spec.path;
        // A fresh set for each picture: two pictures may use the same region name, but one picture
        // may not, since the test of the looks finds a button's normal look by name alone.
        std::set<std::string> names;
        for (const Region& r : spec.regions)
            EXPECT_TRUE(names.insert(r.name).second) << spec.path << " " << r.name;
    }
}

// Rectangles the screens take from their pictures, written out once more from the screens' tables: a
// slip in either transcription shows here.
TEST(RegionTable, ScreensFindTheirRectanglesWithTheRightLabels)
{
    struct Case
    {
        const char* path;
        Rect rect;
        const char* label; // empty: any look
    };
    // Sums such as 40 + 25 * 17 spell out a row's position: title rows are 25 apart and 20 high,
    // so row 17 starts at 465 and row 27 at 715. These are the last rows of the 18 and 28 titles
    // counted in the music title test.
    const Case cases[] = {
        {"system\\tittle\\Parts01.png", {744, 0, 216, 40}, "はじめから"},
        {"system\\tittle\\Parts01.png", {744, 360, 216, 40}, "ゲーム終了"},
        {"system\\tittle\\Parts01.png", {744, 600, 216, 40}, "音楽鑑賞"},
        {"system\\tittle\\Parts01.png", {744, 640, 216, 40}, ""},
        {"system\\tittle\\Parts01.png", {24, 520, 720, 24}, ""},
        {"system\\Menu\\Parts01.png", {0, 0, 160, 50}, "セーブ"},
        {"system\\Menu\\Parts01.png", {480, 50, 160, 50}, "出席簿"},
        {"system\\Menu\\Parts01.png", {160, 100, 110, 50}, "閉じる"},
        {"system\\Menu\\Parts01.png", {273, 150, 199, 50}, "回想終了"},
        {"system\\Menu\\Parts01.png", {273, 100, 509, 50}, ""},
        {"system\\config\\Page01.png", {755, 440, 190, 60}, "テキスト設定"},
        {"system\\config\\Page01.png", {891, 0, 105, 40}, "ボイステスト"},
        {"system\\config\\Page01.png", {462, 540, 100, 40}, "ウィンドウ"},
        {"system\\config\\Page01.png", {908, 240, 23, 29}, ""},
        {"system\\config\\Page02.png", {0, 540, 646, 107}, ""},
        {"system\\config\\Page02.png", {755, 500, 190, 60}, "テキスト設定"},
        {"system\\config\\Page02.png", {785, 0, 30, 45}, ""},
        {"system\\system.png", {347, 48, 74, 32}, "いいえ"},
        {"system\\system.png", {257, 258, 177, 26}, "ゲームを終了しますか？"},
        {"system\\system.png", {257, 195, 150, 26}, "上書きしますか？"},
        {"system\\system.png", {0, 323, 235, 26}, ""},
        {"system\\save\\Parts01.png", {755, 200, 190, 60}, "セーブ"},
        {"system\\Load\\Parts01.png", {755, 200, 190, 60}, "ロード"},
        {"system\\save\\Parts01.png", {955, 150, 50, 50}, "10"},
        {"system\\save\\Parts01.png", {650, 540, 105, 85}, ""},
        {"system\\Meibo\\Parts01.png", {630, 540, 90, 90}, ""},
        {"system\\Meibo\\Parts01.png", {270, 540 + 80 * 4, 90, 80}, ""},
        {"system\\Meibo\\Parts01.png", {755, 140, 115, 110}, ""},
        {"system\\Kaisou\\Parts01.png", {405, 655, 175, 45}, ""},
        {"system\\Kaisou\\Parts01.png", {205, 955, 175, 45}, ""},
        {"system\\Kaisou\\Parts01.png", {870, 90, 40, 40}, "3"},
        {"system\\Kaisou\\Thumbnail.png", {350, 836, 150, 113}, ""},
        {"system\\Kaisou\\Char02.png", {660, 420, 260, 490}, ""},
        {"system\\cg\\Parts01.png", {378, 132, 42, 42}, "10"},
        {"system\\cg\\Parts01.png", {0, 174, 180, 40}, ""},
        {"system\\cg\\thumb01.png", {0, 150, 100, 75}, ""},
        {"system\\cg\\thumb02.png", {0, 0, 100, 75}, ""},
        {"system\\bgm\\Parts01.png", {427, 681, 39, 39}, ""},
        {"system\\bgm\\Parts01.png", {75, 625, 50, 30}, "2/2"},
        {"system\\bgm\\Parts02.png", {480 + 270, 40 + 25 * 17, 260, 20}, ""},
        {"system\\bgm\\Parts02.png", {10, 40 + 25 * 27, 190, 20}, ""},
        {"system\\bgm\\Parts02.png", {512, 12, 16, 16}, ""},
        {"system\\adv\\window01.png", {0, 149, 800, 149}, ""},
        {"system\\adv\\window01.png", {0, 0, 800, 149}, ""},
        {"system\\adv\\window01.png", {226, 322, 24, 24}, ""},
        {"system\\adv\\window01.png", {409, 346, 66, 48}, ""},
        {"system\\adv\\window01.png", {0, 394, 800, 70}, ""},
        {"system\\adv\\backlog.png", {0, 0, 30, 600}, ""},
        {"system\\adv\\backlog.png", {30, 50, 35, 25}, ""},
        {"system\\adv\\CardMenu.png", {0, 150, 223, 275}, ""},
        {"system\\adv\\CardMenu.png", {0, 0, 200, 150}, ""},
    };
    for (const Case& c : cases)
    {
        const PictureSpec& spec = Picture(c.path);
        // The match is on the whole rectangle, position and size, so a region shifted by one pixel
        // counts as missing.
        const Region* found = nullptr;
        for (const Region& r : spec.regions)
            if (r.rect == c.rect)
                found = &r;
        // ASSERT rather than EXPECT, because found is dereferenced below; the first missing
        // rectangle therefore ends the test and later cases are not tried.
        ASSERT_NE(found, nullptr) << c.path << " " << c.rect.x << "," << c.rect.y;
        if (*c.label)
        {
            EXPECT_EQ(found->label, c.label) << c.path << " " << found->name;
        }
    }
}

TEST(RegionTable, MusicTitlesCoverBothPagesAndBothLooks)
{
    const PictureSpec& spec = Picture("system\\bgm\\Parts02.png");
    // Counts by column, keyed by left edge and width. A column without titles reads as 0 through
    // operator[], so it fails its comparison instead of throwing.
    std::map<std::pair<int, int>, int> titles;
    for (const Region& r : spec.regions)
        if (r.name.rfind("title_", 0) == 0)
            ++titles[{r.rect.x, r.rect.w}];
    // 28 titles of page 0 and 18 of page 1, each in its normal look and 270 pixels further right.
    EXPECT_EQ((titles[{10, 190}]), 28);
    // The inner parentheses are needed: the preprocessor does not treat braces or brackets as
    // grouping, so the comma in the key would otherwise split the macro's arguments.
    EXPECT_EQ((titles[{280, 190}]), 28);
    EXPECT_EQ((titles[{480, 260}]), 18);
    EXPECT_EQ((titles[{750, 260}]), 18);
}

TEST(RegionTable, LoadingPartsStayInsideTheirNamedArea)
{
    // The area comes from the game's own constants, so moving it there without moving the parts in
    // the content, or the reverse, fails here.
    const auto& area = ContentNames::LOADING_PARTS;
    const Rect named{area.x, area.y, area.w, area.h};
    for (const Region& part : content::LoadingParts())
    {
        EXPECT_TRUE(part.rect.x >= named.x && part.rect.y >= named.y && part.rect.Right() <= named.Right() &&
                    part.rect.Bottom() <= named.Bottom())
            << part.name;
        // The system picture holds them at the same place.
        bool inPicture = false;
        // Name and rectangle must match in the same region; a part that keeps its name but moves
        // does not count.
        for (const Region& r : Picture("system\\system.png").regions)
            inPicture = inPicture || (r.name == part.name && r.rect == part.rect);
        EXPECT_TRUE(inPicture) << part.name;
    }
}

} // namespace

namespace
{

// The mean colour of a rectangle, transparent pixels counting as black.
std::array<double, 3> MeanColour(const content::Image& image, const Rect& r)
{
    std::array<double, 3> sum{0, 0, 0};
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
        {
            // One row after another, four bytes a pixel with alpha last. The cast makes the index
            // arithmetic unsigned and wide before the multiplication.
            const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            // Each channel is weighted by its alpha: 200 at alpha 128 adds about 100.4.
            for (int c = 0; c < 3; ++c)
                sum[static_cast<std::size_t>(c)] += p[c] * p[3] / 255.0;
        }
    // The sum is divided by the full area, not by the covered part, so a look that differs only in
    // how much it covers also changes the mean.
    for (double& s : sum)
        s /= static_cast<double>(r.w) * r.h;
    return sum;
}

// Straight-line distance between two colours, from 0 to about 442 for black against white. With
// the limit of 40 used below, a grey shift of 24 in all three channels (41.6) passes and one of 23
// (39.8) does not.
double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// A player tells a button's looks apart at a glance: every highlighted, checked or disabled look differs
// plainly in colour from the normal look of the same name.
TEST(RegionTable, TheLooksOfOneButtonDifferPlainly)
{
    for (const char* path :
         {"system\\tittle\\Parts01.png", "system\\Menu\\Parts01.png", "system\\config\\Page01.png",
          "system\\system.png", "system\\save\\Parts01.png", "system\\bgm\\Parts01.png",
          "system\\cg\\Parts01.png", "system\\adv\\window01.png", "system\\adv\\backlog.png"})
    {
        const PictureSpec& spec = Picture(path);
        const content::Image image = content::Paint(spec);
        // Filled completely before any pair is sought, so a normal look is found even if it comes
        // after its variant in the table.
        std::map<std::string, const Region*> byName;
        for (const Region& r : spec.regions)
            byName[r.name] = &r;
        // Guards against a test that compares nothing: if a renaming left no suffixed name with
        // its normal look, the loop would otherwise pass silently.
        int pairs = 0;
        for (const Region& r : spec.regions)
            for (const char* suffix : {"_hi", "_on", "_off"})
            {
                const std::string name = r.name;
                const std::string s = suffix;
                // The length test comes first because the subtraction after it is unsigned and
                // would wrap for a shorter name. It also drops a name that is nothing but the
                // suffix.
                if (name.size() <= s.size() || name.compare(name.size() - s.size(), s.size(), s) != 0)
                    continue;
                const auto normal = byName.find(name.substr(0, name.size() - s.size()));
                // A suffixed region without a normal look has nothing to be compared with and is
                // passed over.
                if (normal == byName.end())
                    continue;
                ++pairs;
                EXPECT_GT(Distance(MeanColour(image, r.rect), MeanColour(image, normal->second->rect)), 40.0)
                    << path << ": " << name;
            }
        EXPECT_GT(pairs, 0) << path;
    }
}

// Labels are drawn: every text region holds opaque pixels.
TEST(RegionTable, EveryLabelIsDrawn)
{
    for (const PictureSpec& spec : Table())
    {
        // Looks through the regions first so that pictures without text are not painted at all.
        bool hasText = false;
        for (const Region& r : spec.regions)
            hasText = hasText || r.look == content::Look::Text || r.look == content::Look::InkText;
        if (!hasText)
            continue;
        const content::Image image = content::Paint(spec);
        for (const Region& r : spec.regions)
        {
            if (r.look != content::Look::Text && r.look != content::Look::InkText)
                continue;
            int opaque = 0;
            for (int y = r.rect.y; y < r.rect.Bottom(); ++y)
                for (int x = r.rect.x; x < r.rect.Right(); ++x)
                    opaque +=
                        image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] > 200 ? 1 : 0;
            // More than a twentieth of the rectangle must have alpha above 200. For 216 x 40 that
            // is 8640 / 20 = 432, so at least 433 pixels; in a rectangle under 20 pixels the limit
            // rounds down to 0 and one pixel is enough.
            EXPECT_GT(opaque, r.rect.w * r.rect.h / 20)
                << spec.path << ": " << r.name << " \"" << r.label << "\"";
        }
    }
}

} // namespace
