// The layer drawables' demo files: every frame of every animation sequence under the name the drawable
// asks for, masks of power-of-two sides with a running alpha, and the backgrounds in their formats.

#include "tools/vexa-content/LayerDrawContent.h"
#include "game/adv/layer/CLayerDrawAnimation.h"
#include "platform/text/ShiftJis.h"
#include "tools/imagewriter/ImageWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{

TEST(LayerDrawContentTest, EveryAnimationFrameAndMaskIsThere)
{
    const std::vector<content::ContentFile> files = content::LayerDrawDemoFiles();
    std::map<std::string, const content::ContentFile*> byPath;
    for (const content::ContentFile& f : files)
        byPath[platform::text::Utf8ToSjis(f.path)] = &f;
    int frames = 0;
    for (int row = 0; row < CLayerDrawAnimation::ROW_COUNT; ++row)
    {
        const ANIMATIONROW& r = *CLayerDrawAnimation::GetRow(row);
        for (int f = 0; f < r.frameCount; ++f, ++frames)
        {
            const auto it = byPath.find(CLayerDrawAnimation::FramePath(r, f));
            ASSERT_NE(it, byPath.end()) << row << " " << f;
            // A JPEG stream.
            ASSERT_GE(it->second->bytes.size(), 4u);
            EXPECT_EQ(static_cast<unsigned char>(it->second->bytes[0]), 0xFFu);
            EXPECT_EQ(static_cast<unsigned char>(it->second->bytes[1]), 0xD8u);
        }
    }
    EXPECT_EQ(frames, 458);
    for (const auto& [path, size] :
         {std::pair{"adv\\mask\\radial256.png", 256}, std::pair{"adv\\mask\\linear1024.png", 1024}})
    {
        const auto it = byPath.find(path);
        ASSERT_NE(it, byPath.end()) << path;
        const auto image = imagewriter::DecodePNG(it->second->bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, size);
        EXPECT_EQ(image->height, size);
        std::set<int> alphas;
        for (std::size_t i = 3; i < image->rgba.size(); i += 4)
            alphas.insert(image->rgba[i]);
        EXPECT_GT(alphas.size(), 200u) << path;
    }
    const auto wide = imagewriter::DecodePNG(byPath.at("adv\\bg\\layerdemo_wide.png")->bytes);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 900);
    EXPECT_EQ(wide->height, 700);
    EXPECT_EQ(byPath.at("adv\\bg\\layerdemo_bmp.bmp")->bytes.substr(0, 2), "BM");
}

// A standing picture is clear around its figure, whose feet stand on the pixel its offset rows name.
TEST(LayerDrawContentTest, StandingPicturesStandOnTheirOffsetPixel)
{
    std::map<std::string, std::string> bytes;
    for (const content::ContentFile& f : content::LayerDrawDemoFiles())
        bytes[f.path] = f.bytes;
    for (const content::LayerDemoRow& row : content::LayerDrawImageRows())
    {
        if (row.number < content::LAYERDEMO_STAND_FIRST)
            continue;
        ASSERT_EQ(bytes.count(row.text), 1u) << row.text;
        const auto image = imagewriter::DecodePNG(bytes[row.text]);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, 320);
        ASSERT_EQ(image->height, 560);
        const auto alpha = [&](int x, int y)
        { return image->rgba[(static_cast<std::size_t>(y) * 320 + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0) << row.text;
        EXPECT_EQ(alpha(319, 300), 0) << row.text;
        // The legs reach the bottom row either side of the middle column.
        EXPECT_EQ(alpha(130, 559), 255) << row.text;
        EXPECT_EQ(alpha(190, 559), 255) << row.text;
        EXPECT_EQ(row.y, 560);
    }
}

} // namespace
