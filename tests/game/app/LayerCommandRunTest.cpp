// The layer, camera, filter, scene-fade and effect demo scripts played by the game on the demo archives:
// the pictures of two fixed passes of each against the references looked at once, and a quick save and
// load in the middle of a script, after which the game goes on picture for picture as the run that saved.

#include "AdvTraceApp.h"
#include "support/GoldenFrame.h"

#include <cmath>
#include <sstream>

namespace
{
using namespace gamerun;

#ifdef VEXA_CONTENT_GAME_DIR
struct SCRIPTFRAMES
{
    int script;
    const char* shows;
    int first, second; // game passes
    std::uint64_t firstHash, secondHash;
};

void PrintTo(const SCRIPTFRAMES& run, std::ostream* out)
{
    *out << run.script << " (" << run.shows << ")";
}

// Passes counted from the game's start: the script's first commands run on pass 0, its frames count from
// pass 61 on, and every demo waits 36 frames while the scene fades in.
const SCRIPTFRAMES RUNS[] = {
    {9100, "backgrounds, colour rectangles, priorities", 121, 181, 0xd3f90676d27cbf61ull,
     0x68231473bc0b8f30ull},
    {9101, "moves", 127, 201, 0xd4cef4e3b6808460ull, 0xe3e7d07405453804ull},
    {9102, "scales and rotations", 141, 231, 0x39f499f3a4bdbdf8ull, 0xda76e02fc4b55f84ull},
    {9103, "colours, alpha, blend modes, model and light", 161, 176, 0x12466665018af232ull,
     0xceffadc1455571f9ull},
    {9104, "erases and the background mask", 153, 211, 0x458629a8de2b68daull, 0xaa586df65ee48c0aull},
    {9105, "after-images, animation, layer state and sprite", 131, 251, 0xe7139e34b54017ebull,
     0x5a7e5c4faa08c6f5ull},
    {9106, "snapshot and scene fade", 121, 161, 0x24dfb3f9796a7a73ull, 0xe804cedad0abe4a0ull},
    {9107, "camera scroll, roll and shake", 127, 231, 0xa51f9a3122206a0ull, 0x93c8a3ca162bbe3bull},
    {9110, "blur", 121, 171, 0x36b4c142e5cff58aull, 0xe12126c427102562ull},
    {9111, "raster", 111, 161, 0x39b24e649feb8c98ull, 0x49366673b7a7de85ull},
    {9112, "wave", 131, 151, 0xbf96e3b3b8281447ull, 0xdd34baf3810ee761ull},
    {9113, "TV noise", 111, 151, 0xf1db423b63964567ull, 0x7d1bc88396660d7eull},
    {9114, "mosaic", 111, 151, 0x9672b9f531ae535bull, 0xe42ea1c8aeedcbedull},
    {9115, "fish-eye", 121, 186, 0xc70f8a9ec61b708aull, 0x25202d1f1457b3a6ull},
    {9116, "glow", 111, 176, 0xbc9bd0b20edf29f3ull, 0x960faf186342d59full},
    {9120, "effect 1", 131, 231, 0x8eba7ebb815ee93cull, 0x700dfe210921aca9ull},
    {9121, "effect 2", 141, 201, 0x2a5e31b7eba2df24ull, 0x891b5da06bd00263ull},
    {9122, "effect 3", 121, 181, 0x3ef66e0849b2fe31ull, 0x3ef66e0849b2fe31ull},
    {9123, "effect 4", 121, 181, 0x6bc41c6b8617ad84ull, 0xe9b3f68acb2d6786ull},
    {9124, "effect 5", 141, 261, 0x40ea63edf32c241cull, 0x9e7dd450215062ffull},
    {9125, "effect 6", 181, 221, 0xead2807f6e770604ull, 0x87597e5163e0128aull},
    {9126, "effect 7", 121, 181, 0x3615ac9476741198ull, 0xe7782a730abb1f3cull},
};

class LayerCommandRun : public ::testing::TestWithParam<SCRIPTFRAMES>
{
};

// The engine's state and wait, and every layer's name and position.
std::string LayerLine(CAdventureEngine& engine)
{
    std::ostringstream line;
    line << engine.m_State << " " << engine.m_WaitCount;
    for (const auto& layer : engine.m_Layers.GetLayers())
        line << " " << Vexa::String::ToSJIS(layer->GetName()) << " " << layer->GetX().GetValue() << ","
             << layer->GetY().GetValue();
    return line.str();
}
#endif
} // namespace

#ifdef VEXA_CONTENT_GAME_DIR
TEST_P(LayerCommandRun, TwoPicturesOfTheScriptMatchTheirReferences)
{
    const SCRIPTFRAMES& frames = GetParam();
    GameRun run(VEXA_CONTENT_GAME_DIR);
    run.m_AdvStandIn = false;
    setenv("VEXA_START_SCRIPT", std::to_string(frames.script).c_str(), 1);
    ASSERT_EQ(run.Run(frames.second + 1, {frames.first, frames.second}, "", SCENE_ADV), 0);
    unsetenv("VEXA_START_SCRIPT");
    const std::string name = "layercommands" + std::to_string(frames.script);
    vexatest::ExpectFrame(run.CaptureOf(frames.first), frames.firstHash,
                          name + "-" + std::to_string(frames.first));
    vexatest::ExpectFrame(run.CaptureOf(frames.second), frames.secondHash,
                          name + "-" + std::to_string(frames.second));
}

INSTANTIATE_TEST_SUITE_P(Scripts, LayerCommandRun, ::testing::ValuesIn(RUNS),
                         [](const ::testing::TestParamInfo<SCRIPTFRAMES>& info)
                         { return "Script" + std::to_string(info.param.script); });
#endif

#ifdef VEXA_CONTENT_GAME_DIR
// Script 9103 ends on a tone-shaded ball under a moving light, in front of its background: a pass before
// the ball and one with it. The ball covers the middle only; the rest of the screen is the background of
// the pass before, pixel for pixel.
TEST(LayerCommandModelRun, TheToneModelShowsInFrontOfItsBackground)
{
    constexpr int BEFORE = 95, WITH_MODEL = 235;
    GameRun run(VEXA_CONTENT_GAME_DIR);
    run.m_AdvStandIn = false;
    setenv("VEXA_START_SCRIPT", "9103", 1);
    ASSERT_EQ(run.Run(WITH_MODEL + 1, {BEFORE, WITH_MODEL}, "", SCENE_ADV), 0);
    unsetenv("VEXA_START_SCRIPT");
    const auto before = imagewriter::DecodePNG(ReadFile(run.CaptureOf(BEFORE)));
    const auto model = imagewriter::DecodePNG(ReadFile(run.CaptureOf(WITH_MODEL)));
    ASSERT_TRUE(before && model);
    const auto rgb = [](const imagewriter::Image& image, int x, int y)
    {
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
        return std::uint32_t{image.rgba[at]} << 16 | std::uint32_t{image.rgba[at + 1]} << 8 |
               image.rgba[at + 2];
    };
    // Outside a box around the ball (radius 100 at the middle, its outline and its turn) the pictures agree;
    // inside, the ball's pixels are neither the background nor black.
    int differentOutside = 0, blackOutside = 0, ballPixels = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2)
        {
            const bool inBox = std::abs(x - 400) < 130 && std::abs(y - 300) < 130;
            const std::uint32_t m = rgb(*model, x, y), b = rgb(*before, x, y);
            if (!inBox)
            {
                differentOutside += m != b;
                blackOutside += m == 0;
            }
            else if (std::hypot(x - 400, y - 300) < 80)
                ballPixels += m != b && m != 0;
        }
    EXPECT_EQ(blackOutside, 0);
    EXPECT_EQ(differentOutside, 0);
    EXPECT_GT(ballPixels, 4000);
    vexatest::ExpectFrame(*before, 0x8b1571a9547d9032ull, "layercommands9103-before");
    vexatest::ExpectFrame(*model, 0xeab541799cb82949ull, "layercommands9103-model");
}
#endif

#ifdef VEXA_CONTENT_GAME_DIR
TEST(LayerCommandSaveRun, AQuickLoadMidScriptGoesOnPictureForPictureAndTheResumeDataIsTheSaves)
{
    GameRun run(VEXA_CONTENT_GAME_DIR);
    run.m_AdvStandIn = false;
    setenv("VEXA_START_SCRIPT", "9101", 1);

    // The first run saves at pass 120, while the rectangle moves from (100, 100) to (700, 500).
    std::vector<std::string> first;
    ASSERT_EQ(run.Run(boost::make_shared<AdvTraceApp>(first, LayerLine), 460, PassRange(110, 460),
                      "120 keydown F5\n121 keyup F5\n", SCENE_ADV),
              0);
    ASSERT_TRUE(fs::exists(run.SaveFolder() / "resume999.dat"));
    const std::string resume = ReadFile(run.SaveFolder() / "resume999.dat");
    const fs::path golden = fs::path(__FILE__).parent_path() / "golden" / "layer-moves-resume.xml";
    EXPECT_EQ(resume, ReadFile(golden)) << "the resume data of the save; written to "
                                        << (vexatest::ArtifactFolder() / "layer-moves-resume.xml").string();
    if (resume != ReadFile(golden))
        WriteFile(vexatest::ArtifactFolder() / "layer-moves-resume.xml", resume);
    std::map<int, std::string> firstPictures;
    for (int p = 110; p <= 460; ++p)
        firstPictures[p] = ReadFile(run.CaptureOf(p));

    // The second run quick-loads at pass 150; once the load's fades and its banner are over, its passes are
    // the first run's up to the script's end (the cursor hides by the time since the last key).
    constexpr int LAST_SCRIPT_PASS = 430;
    std::vector<std::string> second;
    ASSERT_EQ(run.Run(boost::make_shared<AdvTraceApp>(second, LayerLine), 470, PassRange(380, 470),
                      "150 keydown F6\n151 keyup F6\n", SCENE_ADV),
              0);
    unsetenv("VEXA_START_SCRIPT");
    ASSERT_GT(second.size(), 450u);
    const int from = 380;
    int aligned = -1;
    for (int p = 121; p < static_cast<int>(first.size()); ++p)
        if (first[p] == second[from])
            aligned = p;
    ASSERT_GT(aligned, 121) << second[from];
    const int offset = from - aligned;
    int compared = 0;
    for (int p = from; p <= 470 && p - offset <= LAST_SCRIPT_PASS; ++p)
    {
        ASSERT_EQ(second[p], first[p - offset]) << "pass " << p << " of the second run";
        const std::string picture = ReadFile(run.CaptureOf(p));
        if (picture != firstPictures[p - offset])
        {
            const auto actual = imagewriter::DecodePNG(picture),
                       expected = imagewriter::DecodePNG(firstPictures[p - offset]);
            ASSERT_TRUE(actual && expected) << p;
            vexatest::ExpectFrameEquals(*actual, *expected, "layer-moves-" + std::to_string(p));
            FAIL() << "pass " << p << " against " << p - offset;
        }
        ++compared;
    }
    EXPECT_GT(compared, 60);
}
#endif

#ifdef VEXA_CONTENT_GAME_DIR
// Script 9108 keeps a small snapshot in the top right corner and effect 5's travelling model. The first run
// quick-saves at pass 120, the second quick-loads at pass 150. Once the load's fade is over the loaded game
// shows the first run's pictures, the model on the same spot of its path (the effect is made again and
// stepped to its age), except where the snapshot was: a loaded snapshot is empty, so the background shows
// there as before the snapshot was taken. The quick-load banner and the pointer are left out.
TEST(LayerCommandSaveRun, AfterAQuickLoadTheSnapshotIsEmptyAndTheEffectGoesOnWhereItWas)
{
    constexpr int BACKGROUND_ONLY = 95, FIRST_LAST = 320, FROM = 215, TO = 300;
    GameRun run(VEXA_CONTENT_GAME_DIR);
    run.m_AdvStandIn = false;
    setenv("VEXA_START_SCRIPT", "9108", 1);
    std::vector<std::string> first, second;
    ASSERT_EQ(run.Run(boost::make_shared<AdvTraceApp>(first, LayerLine), FIRST_LAST + 1,
                      PassRange(BACKGROUND_ONLY, FIRST_LAST), "120 keydown F5\n121 keyup F5\n", SCENE_ADV),
              0);
    std::map<int, std::string> firstPictures;
    for (int p = BACKGROUND_ONLY; p <= FIRST_LAST; ++p)
        firstPictures[p] = ReadFile(run.CaptureOf(p));
    ASSERT_EQ(run.Run(boost::make_shared<AdvTraceApp>(second, LayerLine), TO + 1, PassRange(FROM, TO),
                      "150 keydown F6\n151 keyup F6\n", SCENE_ADV),
              0);
    unsetenv("VEXA_START_SCRIPT");
    ASSERT_GT(static_cast<int>(second.size()), TO);
    const auto background = imagewriter::DecodePNG(firstPictures[BACKGROUND_ONLY]);
    ASSERT_TRUE(background);
    const auto pixel = [](const imagewriter::Image& image, int x, int y)
    {
        std::uint32_t v;
        std::memcpy(&v, &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4], 4);
        return v;
    };
    int compared = 0;
    for (int p = FROM; p <= TO; ++p)
    {
        // The first run's pass in the same state (the wait count tells the passes apart).
        int q = -1;
        for (int i = BACKGROUND_ONLY + 1; i < static_cast<int>(first.size()); ++i)
            if (first[i] == second[p])
                q = i;
        ASSERT_GT(q, BACKGROUND_ONLY) << "pass " << p << ": " << second[p];
        ASSERT_NE(second[p].find(" shot 690,525"), std::string::npos) << second[p];
        const auto loaded = imagewriter::DecodePNG(ReadFile(run.CaptureOf(p)));
        const auto saved = imagewriter::DecodePNG(firstPictures[q]);
        ASSERT_TRUE(loaded && saved) << p;
        int differentOutside = 0, notBackgroundInside = 0, snapshotInside = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
            {
                if ((x < 32 && y < 32) || (x >= 600 && y >= 565))
                    continue; // the pointer and the banner
                const std::uint32_t l = pixel(*loaded, x, y);
                if (x >= 580 && y < 160)
                {
                    notBackgroundInside += l != pixel(*background, x, y);
                    snapshotInside += pixel(*saved, x, y) != pixel(*background, x, y);
                }
                else
                    differentOutside += l != pixel(*saved, x, y);
            }
        EXPECT_EQ(differentOutside, 0) << "pass " << p << " against " << q;
        EXPECT_EQ(notBackgroundInside, 0) << "pass " << p;
        EXPECT_GT(snapshotInside, 10000) << "pass " << q << " of the first run shows the snapshot";
        if (::testing::Test::HasFailure())
        {
            vexatest::ExpectFrameEquals(*loaded, *saved, "layer-snapshot-effect-" + std::to_string(p));
            break;
        }
        ++compared;
    }
    EXPECT_EQ(compared, TO - FROM + 1);
    vexatest::ExpectFrame(run.CaptureOf(TO), 0x696b145892c3cb8eull, "layer-snapshot-effect-loaded");
}
#endif
