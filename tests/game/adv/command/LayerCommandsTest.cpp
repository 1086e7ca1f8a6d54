// The commands of the layers, the camera, the filter and the scene fade, run in fixture scripts through
// the engine's frame: what each does to its layer, the times turned into frames, the argument counts.

#include "game/adv/engine/EngineRun.h"
#include "support/XmlElement.h"

#include "game/adv/layer/CLayerDrawAnimation.h"
#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/layer/ILayerPicture.h"
#include "game/adv/layer/LayerDrawModels.h"
#include "vexa/Auxiliary/Random.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using enginetest::EngineRun;
using uitest::A;

namespace
{
// With skipUnread set, holding this key makes the engine skip. The skipping runs press it on the
// bench before the script starts.
constexpr unsigned char VK_CONTROL = 17;
// Pi / 180 as a float. Several checks compare angles with EXPECT_EQ, for example against 90 *
// DEGREE, so the constant must lead to the very float the engine computes; another rounding would
// fail them.
constexpr float DEGREE = 0.017453292f;

// A fixture script's engine with the results of its commands kept by code, and pictures listed.
struct LayerRun
{
    std::unique_ptr<EngineRun> run;
    // One entry for each command reported, in the order run: its code and what it returned.
    // Refused commands are entered too, which is how the tests see COMMAND_FEWARGS.
    std::vector<std::pair<int, int>> results;
    std::vector<int> shown;

    // The constructor already runs the script up to its first wait, so a test sees what the
    // commands did as soon as the object exists, and the frames it runs afterwards advance the
    // moves. The appended wait of 100000 ms, which is 6000 frames, keeps the script from ending
    // while a test still counts frames.
    explicit LayerRun(const std::string& script, bool skipping = false)
        : run(std::make_unique<EngineRun>(script + "<Wait 100000>"))
    {
        CAdventureEngine& engine = run->engine;
        // Pictures 1 and 2 have offsets of their own, 3 to 5 have (0, 0). A layer that stands at
        // (0, 600) after LoadModel with 4 or Sprite with 5 therefore shows that these commands do
        // not take over the listed offset.
        engine.m_ImageList[1] = AdvImageInfo{A("bg\\one.png"), 0, 600};
        engine.m_ImageList[2] = AdvImageInfo{A("bg\\two.png"), 450, 350};
        engine.m_ImageList[3] = AdvImageInfo{A("mask\\three.png"), 0, 0};
        engine.m_ImageList[4] = AdvImageInfo{A("model\\four.lwo"), 0, 0};
        engine.m_ImageList[5] = AdvImageInfo{A("sprite\\five.ssa"), 0, 0};
        // Both hooks capture this object's address, so a LayerRun has to stay where it was built:
        // after a move they would still write to the old place.
        engine.m_OnCommand = [this](const CScriptTask&, const CScriptCommand& command, int result)
        { results.emplace_back(command.code, result); };
        engine.m_OnPictureShown = [this](int picture) { shown.push_back(picture); };
        if (skipping)
        {
            // Setting and key have to be in place before Start, because the commands up to the
            // first wait run inside it and turn their times into frames there.
            CAdventureEngine::SETTINGS settings;
            settings.skipUnread = true;
            run->Apply(settings);
            run->bench.Key(VK_CONTROL, true);
            run->bench.Input();
        }
        run->Start();
    }

    // Null when no layer has the name. Looking a layer up does not make it, which the checks that
    // a refused command made no layer rely on.
    boost::shared_ptr<CScriptLayer> Layer(const char* name) const
    {
        return run->engine.m_Layers.Find(A(name));
    }
    // Goes through the layer pointer unchecked, so the layer must exist. The info is taken at the
    // time of the call; after more frames it has to be asked for again.
    LAYERDRAWINFO Info(const char* name) const { return Layer(name)->MakeDrawInfo(); }
    // The result of the last command of the code run so far, -1 when none ran.
    int Result(int code) const
    {
        // The list is walked to its end instead of stopping at the first match, so that a script
        // repeating a command gets the later result: for "<FilterBegin 4><FilterBegin 1>" code 26
        // gives the refusal of the second.
        int last = -1;
        for (const auto& [c, result] : results)
            if (c == code)
                last = result;
        return last;
    }
    std::string Option(const char* name) const
    {
        // The layer needs a drawable here; one made by a property command alone has none. The
        // drawable writes itself as XML within an "option" element, and the tests search that text
        // for file names and fields.
        const boost::shared_ptr<ILayerDraw> drawable = Layer(name)->GetDrawable();
        return vexatest::SaveElement("option", [&](Vexa::CXMLWriter& writer) { drawable->Save(writer); });
    }
};

int Channel(std::uint32_t color, int shift)
{
    // The shift binds tighter than the mask. Shifts 24, 16, 8 and 0 pick alpha, red, green and
    // blue: 0x00FFFF00 gives 0 at shift 24 and 255 at shift 8.
    return static_cast<int>(color >> shift & 0xFF);
}

// An effect that counts its draws, made for every number by the recording maker.
struct RecordedEffect : CLayerDrawEffectBase
{
    // Goes up by one for each capture that includes the effect; the snapshot test reads the count
    // before and after its frames.
    int draws = 0;
    void Update() override {}
    void Draw(Vexa::CGraphic&) override { ++draws; }
    bool IsLoading() override { return false; }
};

// Filled by a free function that has no object to write to, hence a global. Entries would carry
// over into the next test, so RecordingEffects empties it.
std::vector<EFFECTSETUP> g_MadeEffects;

boost::shared_ptr<CLayerDrawEffectBase> RecordingMaker(const EFFECTSETUP& setup)
{
    // The number is recorded without being checked, so a number missing from the list is one the
    // maker was not asked for. The test of effect 9 depends on this.
    g_MadeEffects.push_back(setup);
    return boost::make_shared<RecordedEffect>();
}

// The recording maker for the life of a test.
struct RecordingEffects
{
    // Installing the maker returns the one it replaces, kept here for the destructor to put back.
    // Since a LayerRun runs its commands while it is constructed, a RecordingEffects has to be
    // declared before it; it is then also destroyed after it.
    LayerEffectMaker before = SetLayerEffectMaker(&RecordingMaker);
    RecordingEffects() { g_MadeEffects.clear(); }
    ~RecordingEffects() { SetLayerEffectMaker(before); }
};
} // namespace

// Times become frames at 60 to the second with the fraction dropped: 1000 ms are 60 frames, 17 ms
// are 1.02 and so 1, 16 ms are 0.96 and so 0, which sets the value at once. In between the value
// runs in a straight line from its start to its end, and skipping turns a time into 0 frames.
TEST(LayerCommandsTest, PropertyMovesRunOverTheirFramesFromWhereTheyStand)
{
    using CHECK = void (*)(const LAYERDRAWINFO&);
    struct CASE
    {
        const char* script;
        // Frames run after the constructor. With 0 the check sees what the commands themselves
        // left behind.
        int frames;
        bool skipping;
        CHECK check;
    };
    // In the row with two ScrollX commands, the first has brought x to 60 after 30 of its 60
    // frames. The second then takes 30 frames from 60 to 0, and at frame 45 it is halfway, at 30.
    // Had it started from the first one's goal of 120, x would be 60 there.
    const CASE cases[] = {
        {"<Scroll a,100,200>", 0, false,
         [](const LAYERDRAWINFO& i)
         {
             EXPECT_EQ(i.x, 100);
             EXPECT_EQ(i.y, 200);
         }},
        {"<Scroll a,100,200,1000>", 30, false,
         [](const LAYERDRAWINFO& i)
         {
             // 30 of the 60 frames have passed, so both coordinates are halfway from 0.
             EXPECT_EQ(i.x, 50);
             EXPECT_EQ(i.y, 100);
         }},
        {"<Scroll a,100,200,1000>", 59, false, [](const LAYERDRAWINFO& i) { EXPECT_LT(i.x, 100); }},
        {"<Scroll a,100,200,1000>", 60, false,
         [](const LAYERDRAWINFO& i)
         {
             EXPECT_EQ(i.x, 100);
             EXPECT_EQ(i.y, 200);
         }},
        {"<Scroll a,100,200,1000>", 0, true,
         [](const LAYERDRAWINFO& i)
         {
             EXPECT_EQ(i.x, 100);
             EXPECT_EQ(i.y, 200);
         }},
        // 16 ms is no whole frame, 17 ms is one.
        {"<ScrollX a,100,16>", 0, false, [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.x, 100); }},
        {"<ScrollX a,100,17>", 0, false, [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.x, 0); }},
        {"<ScrollX a,100,17>", 1, false, [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.x, 100); }},
        {"<ScrollX a,-60,500>", 15, false,
         [](const LAYERDRAWINFO& i)
         {
             // 500 ms are 30 frames, of which 15 have run. The other coordinate is checked as
             // well, since ScrollX must leave y alone, and ScrollY x.
             EXPECT_EQ(i.x, -30);
             EXPECT_EQ(i.y, 0);
         }},
        {"<ScrollY a,60,500>", 15, false,
         [](const LAYERDRAWINFO& i)
         {
             EXPECT_EQ(i.y, 30);
             EXPECT_EQ(i.x, 0);
         }},
        {"<ScrollZ a,60,500>", 15, false, [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.z, 30); }},
        // A second move goes on from where the first stands.
        {"<ScrollX a,120,1000><Wait 500><ScrollX a,0,500>", 45, false,
         [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.x, 30); }},
        {"<Scroll a,10,20><ScrollEx a,5,-5,100>", 3, false,
         [](const LAYERDRAWINFO& i)
         {
             // 100 ms are 6 frames, so 3 of them cover half of the relative move: 10 + 2.5 and 20
             // - 2.5. Here the numbers given to ScrollEx are distances, not goals.
             EXPECT_EQ(i.x, 12.5f);
             EXPECT_EQ(i.y, 17.5f);
         }},
        // ScrollEx starts from the position reached, truncated: 50.5 + 10 moves to 60.
        {"<ScrollX a,101,1000><Wait 500><ScrollEx a,10,0>", 31, false,
         [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.x, 60); }},
        {"<Scale a,1500,500,1000>", 30, false,
         [](const LAYERDRAWINFO& i)
         {
             // Scales are given in thousandths and start at 1.0. Halfway to 1.5 is 1.25, halfway
             // to 0.5 is 0.75.
             EXPECT_FLOAT_EQ(i.scaleW, 1.25f);
             EXPECT_FLOAT_EQ(i.scaleH, 0.75f);
         }},
        {"<ScaleW a,2000><ScaleH a,250><ScaleD a,3000>", 0, false,
         [](const LAYERDRAWINFO& i)
         {
             EXPECT_FLOAT_EQ(i.scaleW, 2.0f);
             EXPECT_FLOAT_EQ(i.scaleH, 0.25f);
             EXPECT_FLOAT_EQ(i.scaleD, 3.0f);
         }},
        {"<ColorR a,50><ColorG a,20><ColorB a,0>", 0, false,
         [](const LAYERDRAWINFO& i)
         {
             // Colours are given in percent of 255 with the fraction dropped: 50 gives 127.5 and
             // so 127, 20 gives 51. Alpha keeps its 255, as the three commands do not touch it.
             EXPECT_EQ(Channel(i.color, 16), 127);
             EXPECT_EQ(Channel(i.color, 8), 51);
             EXPECT_EQ(Channel(i.color, 0), 0);
             EXPECT_EQ(Channel(i.color, 24), 255);
         }},
        {"<Alpha a,0,1000>", 30, false, [](const LAYERDRAWINFO& i) { EXPECT_EQ(Channel(i.color, 24), 127); }},
        {"<Alpha a,0,1000><ColorB a,0,1000>", 0, true,
         [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.color, 0x00FFFF00u); }},
        // The axis is normalised at once, the angle moves.
        {"<Rotate a,0,3,4,90,1000>", 30, false,
         [](const LAYERDRAWINFO& i)
         {
             // The axis (0, 3, 4) has length 5, which makes it (0, 0.6, 0.8) at full length from
             // the first frame, while the angle has covered 45 of its 90 degrees.
             EXPECT_FLOAT_EQ(i.rotateX, 0.0f);
             EXPECT_FLOAT_EQ(i.rotateY, 0.6f);
             EXPECT_FLOAT_EQ(i.rotateZ, 0.8f);
             EXPECT_NEAR(i.rotateAngle, 45 * DEGREE, 1e-6);
         }},
        {"<Rotate a,0,0,2,-30,1000>", 0, true,
         [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.rotateAngle, -30 * DEGREE); }},
        // The default rotation keeps its axis as given.
        {"<DefaultRotate a,0,3,4,90>", 0, false,
         [](const LAYERDRAWINFO& i)
         {
             EXPECT_EQ(i.defaultRotateY, 3.0f);
             EXPECT_EQ(i.defaultRotateZ, 4.0f);
             EXPECT_EQ(i.defaultRotateAngle, 90 * DEGREE);
         }},
        {"<LightX a,30,1000><LightY a,-45>", 30, false,
         [](const LAYERDRAWINFO& i)
         {
             // Halfway on its way to 30 degrees the light stands at 0, so the move began at -30
             // degrees and not at 0.
             EXPECT_NEAR(i.lightX, 0.0f, 1e-6);
             EXPECT_EQ(i.lightY, -45 * DEGREE);
         }},
        {"<LightX a,30,1000>", 0, true, [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.lightX, 30 * DEGREE); }},
        {"<Offset a,7,-8>", 0, false,
         [](const LAYERDRAWINFO& i)
         {
             EXPECT_EQ(i.offsetX, 7);
             EXPECT_EQ(i.offsetY, -8);
         }},
        // Modes outside 0 to 4 leave the blend state as it was.
        {"<BltMode a,3><BltMode a,5><BltMode a,-1>", 0, false,
         [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.blendState, 3); }},
        {"<BltMode a,4>", 0, false, [](const LAYERDRAWINFO& i) { EXPECT_EQ(i.blendState, 4); }},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.script) + (c.skipping ? " skipping" : "") + " after " +
                     std::to_string(c.frames));
        LayerRun run(c.script, c.skipping);
        run.run->Frames(c.frames);
        // Info goes through the layer pointer, so a missing layer has to end the test here.
        ASSERT_TRUE(run.Layer("a"));
        c.check(run.Info("a"));
        EXPECT_EQ(run.Layer("a")->GetType(), LAYERTYPE_NONE) << "a property makes a layer without a drawable";
    }
}

// The argument count has to be checked before the layer is looked up, as a command that goes
// through makes a missing layer. Every row names a layer that does not exist yet, so one made too
// early would show up.
TEST(LayerCommandsTest, TooFewArgumentsGiveTwoAndChangeNothing)
{
    struct CASE
    {
        const char* script;
        int code;
    };
    // The number beside each script is the code under which the engine reports that command, and
    // Result looks the refusal up by it.
    const CASE cases[] = {
        {"<DrawPriority a>", 7},
        {"<LoadBG a>", 8},
        {"<LoadAnimation a,1,1>", 10},
        {"<Create a,1,2,3,4>", 11},
        {"<Sprite a,1,2>", 13},
        {"<LoadModel a,4>", 14},
        {"<SetSceneTime a,1,2,3>", 16},
        {"<LightX a>", 17},
        {"<SetBGMask a>", 19},
        {"<ZanzoBegin a,1>", 20},
        {"<EraseAlpha a>", 22},
        {"<EraseDivision a,1,2,3>", 24},
        {"<Effect a>", 25},
        {"<Offset a,1>", 29},
        {"<Scroll a,1>", 30},
        {"<ScrollEx a,1>", 34},
        {"<Scale a,1>", 35},
        {"<Alpha a>", 42},
        {"<Rotate a,0,0,1>", 43},
        {"<DefaultRotate a,0,0,1>", 44},
        {"<BltMode a>", 45},
        {"<LayerSkip a>", 48},
        {"<LayerState a,play>", 49},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.script);
        LayerRun run(c.script);
        EXPECT_EQ(run.Result(c.code), COMMAND_FEWARGS);
        EXPECT_FALSE(run.Layer("a")) << "no layer is made";
    }

    // The camera commands take their times as required: the shorter forms are refused.
    LayerRun camera("<CameraScroll 100,50,10,1000><CameraScroll 1,2,3><CameraRotate 90><Wait 17>"
                    "<CameraEffect 0,1,2,3,4><CameraEffect 0,5,6,7>");
    // The script now stands at its 17 ms wait: the two CameraScroll commands and CameraRotate have
    // run, the two CameraEffect commands have not.
    CSceneCamera& cam = camera.run->engine.m_Camera;
    EXPECT_EQ(camera.results.front(), std::make_pair(50, int(COMMAND_CONTINUE)));
    // Still the 100 of the full CameraScroll; the refused one would have set 1. Likewise the
    // rotation below keeps its goal of 0 after the refused CameraRotate.
    EXPECT_EQ(cam.GetX().end, 100.0f);
    EXPECT_EQ(cam.GetX().step, 60);
    EXPECT_EQ(cam.GetRotation().end, 0.0f);
    // Counted over all results, because Result shows just the last one of a code.
    int fewArgs = 0;
    for (const auto& [code, result] : camera.results)
        fewArgs += result == COMMAND_FEWARGS ? 1 : 0;
    EXPECT_EQ(fewArgs, 2) << "CameraScroll with three and CameraRotate with one argument";
    EXPECT_FALSE(cam.IsShaking());

    // CameraEffect 0 with four arguments leaves a shake running, and a rest resting.
    camera.run->Frames(2);
    // 17 ms are one frame, so after two frames both effect commands have run. The five-argument
    // form started the shake, and the refused form neither stopped nor replaced it with a rest.
    EXPECT_TRUE(cam.IsShaking());
    EXPECT_EQ(camera.Result(52), COMMAND_FEWARGS);
    LayerRun resting("<CameraEffect 0,5,6,7>");
    EXPECT_EQ(resting.Result(52), COMMAND_FEWARGS);
    EXPECT_FALSE(resting.run->engine.m_Camera.IsShaking());
}

TEST(LayerCommandsTest, CameraMovesRollsAndShakes)
{
    LayerRun run("<CameraScroll 100,50,10,1000><CameraRotate 90,500><Wait 17><CameraEffect 0,4,5,6,0>"
                 "<Calc 10,1><Wait 17><CameraEffect 7><Calc 10,2><Wait 17><CameraEffect -1><Calc 10,3>"
                 "<Wait 17><CameraScroll 0,0,0,1000><CameraRotate 0,1000>");
    CSceneCamera& camera = run.run->engine.m_Camera;
    // These goals have to be read before any frame runs, since the end of the script sends the
    // camera back to 0.
    EXPECT_EQ(camera.GetRotation().end, 90 * DEGREE);
    EXPECT_EQ(camera.GetRotation().step, 30);
    EXPECT_EQ(camera.GetZ().end, 10.0f);
    EXPECT_EQ(camera.GetX().step, 60);
    EXPECT_FALSE(camera.IsShaking());
    // By marker: CameraEffect 0 starts the shake, the unknown kind 7 leaves it running, and -1
    // ends it.
    const bool shaking[] = {true, true, false};
    for (int marker = 1; marker <= 3; ++marker)
    {
        // Each Calc sets its marker right after the effect command, and the wait behind it holds
        // the script there, so the loop stops with just that command done. The limit of 100 frames
        // ends the loop if a marker never comes.
        while (run.run->Int(10) != marker && run.run->frame < 100)
            run.run->Frame();
        EXPECT_EQ(camera.IsShaking(), shaking[marker - 1]) << "after marker " << marker;
    }

    LayerRun skipping("<CameraScroll 100,50,10,1000><CameraRotate 90,500>", true);
    // Skipping gives both moves 0 steps, so they reach their goals at once.
    EXPECT_EQ(skipping.run->engine.m_Camera.GetX().step, 0);
    EXPECT_EQ(skipping.run->engine.m_Camera.GetRotation().step, 0);
}

TEST(LayerCommandsTest, FiltersBeginByKindAndTheAngleOfLinesIsRequired)
{
    struct CASE
    {
        const char* script;
        FILTERTYPE type;
        int result;
    };
    // An unknown kind changes nothing and still returns COMMAND_CONTINUE; only the missing angle
    // of kind 1 counts as too few arguments. The rows that keep a filter begin with kind 4, so
    // that a wrongly started filter or a cleared one would both be noticed.
    const CASE cases[] = {
        {"<FilterBegin 0>", FILTERTYPE_BLUR, COMMAND_CONTINUE},
        {"<FilterBegin 1,30>", FILTERTYPE_LASTER, COMMAND_CONTINUE},
        {"<FilterBegin 2>", FILTERTYPE_WAVE, COMMAND_CONTINUE},
        {"<FilterBegin 3>", FILTERTYPE_TVNOISE, COMMAND_CONTINUE},
        {"<FilterBegin 4>", FILTERTYPE_MOSAIC, COMMAND_CONTINUE},
        {"<FilterBegin 5>", FILTERTYPE_FISHEYE, COMMAND_CONTINUE},
        {"<FilterBegin 6>", FILTERTYPE_GLOW, COMMAND_CONTINUE},
        // Kind 1 without its angle, and unknown kinds, keep the filter that runs.
        {"<FilterBegin 4><FilterBegin 1>", FILTERTYPE_MOSAIC, COMMAND_FEWARGS},
        {"<FilterBegin 4><FilterBegin 7>", FILTERTYPE_MOSAIC, COMMAND_CONTINUE},
        {"<FilterBegin 4><FilterBegin -1>", FILTERTYPE_MOSAIC, COMMAND_CONTINUE},
        {"<FilterBegin 4><FilterEnd>", FILTERTYPE_NONE, COMMAND_CONTINUE},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.script);
        LayerRun run(c.script);
        EXPECT_EQ(run.run->engine.m_Filter.GetType(), c.type);
        // Code 26 belongs to FilterBegin, so in the row with FilterEnd this is the result of the
        // FilterBegin before it.
        EXPECT_EQ(run.Result(26), c.result);
        // Type and object have to agree: there is a filter object exactly when the type is not
        // FILTERTYPE_NONE.
        EXPECT_EQ(run.run->engine.m_Filter.GetFilter() != nullptr, c.type != FILTERTYPE_NONE);
    }

    // FilterState hands its values over in order, also none.
    LayerRun state("<FilterBegin 0><FilterState><FilterState 1,2,3>");
    EXPECT_EQ(state.Result(28), COMMAND_CONTINUE);
    EXPECT_EQ(state.run->engine.m_Filter.GetType(), FILTERTYPE_BLUR);
}

TEST(LayerCommandsTest, DrawableCommandsMakeTheirKindWithTheListedFiles)
{
    struct CASE
    {
        const char* script;
        LAYERTYPE type;
        int offsetX, offsetY;
        const char* option; // a part of the saved drawable, or null
    };
    // A new layer stands at the offset (0, 600), the same as picture 1 has. The first row
    // therefore moves the layer to (5, 5) beforehand, so that reaching (0, 600) can only come from
    // LoadBG. In the Create row 801 / 2 drops its half and gives 400, and of the colour 300 keeps
    // 300 - 256 = 44 while -1 becomes 255.
    const CASE cases[] = {
        // LoadBG and LoadBG2 take the listed picture's offset (the factory's own is (0, 0)).
        {"<Offset a,5,5><LoadBG a,1>", LAYERTYPE_BG, 0, 600, "bg\\one.png"},
        {"<LoadBG a,2>", LAYERTYPE_BG, 450, 350, "bg\\two.png"},
        {"<LoadBG2 a,2>", LAYERTYPE_BG2, 450, 350, "bg\\two.png"},
        // The colour's channels keep their low bytes; the offset is the centre.
        {"<Create a,801,600,300,-1,65>", LAYERTYPE_COLOR, 400, 300,
         "<colorr>44</colorr>\n<colorg>255</colorg>\n<colorb>65</colorb>"},
        {"<Offset a,5,6><LoadAnimation a,11,1,500>", LAYERTYPE_ANIMATION, 5, 6, "<playno>11</playno>"},
        {"<Sprite a,3,5,1>", LAYERTYPE_SPRITE, 0, 600, "sprite\\five.ssa"},
        {"<Sprite a,3,5,1>", LAYERTYPE_SPRITE, 0, 600, "<isloop>1</isloop>"},
        {"<Sprite a,3,5,2>", LAYERTYPE_SPRITE, 0, 600, "<isloop>0</isloop>"},
        {"<LoadModel a,4,3>", LAYERTYPE_MODEL, 0, 600, "model\\four.lwo"},
        {"<LoadModel a,4,3>", LAYERTYPE_MODEL, 0, 600, "mask\\three.png"},
        {"<LoadScene a,1,2>", LAYERTYPE_NONE, 0, 600, nullptr},
        {"<SetSceneTime a,1,2,3,4>", LAYERTYPE_NONE, 0, 600, nullptr},
        // A later factory replaces the drawable and its kind.
        {"<LoadBG a,1><Create a,10,20,1,2,3>", LAYERTYPE_COLOR, 5, 10, nullptr},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.script);
        LayerRun run(c.script);
        const boost::shared_ptr<CScriptLayer> layer = run.Layer("a");
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetType(), c.type);
        // LoadScene and SetSceneTime make the layer but give it no drawable, so type and pointer
        // are both empty for them.
        EXPECT_EQ(layer->GetDrawable() != nullptr, c.type != LAYERTYPE_NONE);
        EXPECT_EQ(layer->GetOffset().x, c.offsetX);
        EXPECT_EQ(layer->GetOffset().y, c.offsetY);
        // Rows with a null option skip this, as Option needs a drawable to save.
        if (c.option)
        {
            EXPECT_NE(run.Option("a").find(c.option), std::string::npos) << run.Option("a");
        }
    }

    LayerRun pictures("<LoadBG a,1><LoadBG2 b,2><Create c,1,1,1,1,1><LoadBG d,77>");
    // Create shows no listed picture and reports nothing, while 77 is reported although the list
    // has no such picture.
    EXPECT_EQ(pictures.shown, (std::vector<int>{1, 2, 77})) << "each shown picture number is reported";
}

TEST(LayerCommandsTest, TheBackgroundMaskIsSetAndReleasedOnBackgroundsOnly)
{
    LayerRun run("<LoadBG a,1><SetBGMask a,3><LoadBG b,1><SetBGMask b,3><SetBGMask b,-1>"
                 "<Create c,1,1,1,1,1><SetBGMask c,3><SetBGMask d,3>");
    // The mask is given by its number in the picture list and saved under the file name found
    // there. Layer b had the same mask until -1 took it off again.
    EXPECT_NE(run.Option("a").find("<maskname>mask\\three.png</maskname>"), std::string::npos)
        << run.Option("a");
    EXPECT_EQ(run.Option("b").find("mask\\three.png"), std::string::npos) << run.Option("b");
    EXPECT_EQ(run.Layer("c")->GetType(), LAYERTYPE_COLOR);
    // A colour layer ignores the mask and keeps its kind.
    EXPECT_EQ(run.Option("c").find("three"), std::string::npos);
    ASSERT_TRUE(run.Layer("d")) << "the layer is made";
    EXPECT_EQ(run.Layer("d")->GetType(), LAYERTYPE_NONE);
}

TEST(LayerCommandsTest, ListCommandsTouchOnlyLayersThatExist)
{
    LayerRun run("<DrawPriority b,5><DrawPriority a,1><DrawPriority c,9><LayerReset x><LayerSkip y,3>"
                 "<LayerState z,play,play><LayerReset c>"
                 "<ScrollX a,100,1000><LayerSkip a,30><LayerState b,PLAY,stop><LayerState a,Stop,Play>");
    const CScriptLayerList::LayerList& layers = run.run->engine.m_Layers.GetLayers();
    // Of the six names used, x, y and z were never made by the commands that only act on existing
    // layers, and c was reset. What stays is ordered by priority and not by creation: a with 1
    // comes before b with 5, although b was made first.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(Vexa::String::ToSJIS(layers.front()->GetName()), "a");
    EXPECT_EQ(Vexa::String::ToSJIS(layers.back()->GetName()), "b");
    EXPECT_EQ(layers.back()->m_DrawPriority, 5);
    // 30 of the 60 steps towards 100 give 50 without a single frame having run.
    EXPECT_EQ(run.Info("a").x, 50) << "LayerSkip ran 30 updates at once";
    EXPECT_TRUE(run.Layer("b")->IsMovePlay()) << "the flags are compared in lower case";
    EXPECT_FALSE(run.Layer("b")->IsDrawPlay());
    EXPECT_FALSE(run.Layer("a")->IsMovePlay());
    EXPECT_TRUE(run.Layer("a")->IsDrawPlay());
    // With move play stopped, the 30 steps left of the scroll must not go on.
    run.run->Frames(10);
    EXPECT_EQ(run.Info("a").x, 50) << "a layer not in move play stands";

    LayerRun all("<DrawPriority b,5><LoadBG a,1><LayerResetAll><Calc 10,1>");
    EXPECT_TRUE(all.run->engine.m_Layers.GetLayers().empty());
    // The marker shows that the script went on after LayerResetAll.
    EXPECT_EQ(all.run->Int(10), 1);
}

TEST(LayerCommandsTest, TrailsAndErases)
{
    LayerRun run("<ZanzoBegin a,4,3><ZanzoBegin b,4,3><ZanzoEnd b>"
                 "<EraseAlpha c,1000><EraseMask d,3><EraseMask e,3,500><EraseAlpha f,1000>");
    // The last value of ZanzoBegin is the number of trail images.
    EXPECT_EQ(run.Layer("a")->GetZanzoCount(), 3);
    EXPECT_EQ(run.Layer("c")->GetErase().GetType(), ERASETYPE_ALPHA);
    EXPECT_EQ(run.Layer("c")->GetErase().GetAlpha().step, 60);
    EXPECT_EQ(run.Layer("d")->GetErase().GetType(), ERASETYPE_MASK);
    EXPECT_EQ(run.Layer("d")->GetErase().GetMask().step, 0) << "no time: at once";
    EXPECT_EQ(run.Layer("e")->GetErase().GetMask().step, 30);

    LayerRun skipping("<EraseAlpha c,1000><EraseMask e,3,500>", true);
    // While skipping, the 60 and 30 steps seen above become 0.
    EXPECT_EQ(skipping.Layer("c")->GetErase().GetAlpha().step, 0);
    EXPECT_EQ(skipping.Layer("e")->GetErase().GetMask().step, 0);
}

TEST(LayerCommandsTest, DivisionCentresOnTheOffsetWithFiveArgumentsAndOnTheGivenPointWithMore)
{
    // A snapshot layer has a picture of the screen's size without loading anything. With no cut the one
    // piece, the whole picture, stands at its centre less the division's centre (y counted up).
    struct CASE
    {
        const char* script;
        float cx, cy;
        float gravity;
    };
    // With five arguments, the layer's name included, the centre comes from the offset (100, 200)
    // and the last value is the gravity in thousandths, 250 being 0.25. From six on the centre is
    // given, here (700, 50), and a seventh sets the gravity, which is 0 without it.
    const CASE cases[] = {
        {"<SnapShot a><Offset a,100,200><EraseDivision a,0,1000,1000,250>", 100, 200, 0.25f},
        {"<SnapShot a><Offset a,100,200><EraseDivision a,0,700,50,1000,1000>", 700, 50, 0.0f},
        {"<SnapShot a><Offset a,100,200><EraseDivision a,0,700,50,1000,1000,-500>", 700, 50, -0.5f},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.script);
        // Seeded before the run is built, since the division is set up by the script inside the
        // constructor and would otherwise depend on what earlier tests drew.
        Vexa::SeedRandom(1);
        LayerRun run(c.script);
        const CLayerErase& erase = run.Layer("a")->GetErase();
        ASSERT_EQ(erase.GetType(), ERASETYPE_DIVISION);
        ASSERT_EQ(erase.GetPieces().size(), 1u);
        // For the centre (100, 200) the piece stands at x 400 - 100 = 300 and y 300 - (600 - 200)
        // = -100; for (700, 50) at -300 and -250. The inner subtraction turns the screen's
        // downward y into one counted upwards.
        EXPECT_EQ(erase.GetPieces()[0].position[0], 400 - c.cx);
        EXPECT_EQ(erase.GetPieces()[0].position[1], 300 - (600 - c.cy));
        EXPECT_EQ(erase.GetPieces()[0].speed, 1.0f);
        EXPECT_EQ(erase.GetGravity(), c.gravity);
    }
}

TEST(LayerCommandsTest, EffectArgumentsReachTheEffectWithVariable220AndTheHeldCards)
{
    RecordingEffects recording;
    LayerRun run("<Calc 220,3><Effect six,6,42><Effect one,1,5><Effect plain,6>"
                 "<CardAdd 3><CardAdd 12><Effect seven,7><Effect none,9,1,2>");
    // A null pointer here means the layer holds another kind of drawable. The pointer stays good
    // while the layer in the run keeps that drawable.
    const CLayerDrawEffect* six =
        dynamic_cast<const CLayerDrawEffect*>(run.Layer("six")->GetDrawable().get());
    ASSERT_TRUE(six);
    EXPECT_EQ(run.Layer("six")->GetType(), LAYERTYPE_EFFECT);
    EXPECT_EQ(six->GetNumber(), 6);
    ASSERT_EQ(six->GetArguments().GetCount(), 2);
    EXPECT_EQ(six->GetArguments().GetInt(0), 42);
    EXPECT_EQ(six->GetArguments().GetInt(1), 3) << "variable 220 after the values";

    const CLayerDrawEffect* seven =
        dynamic_cast<const CLayerDrawEffect*>(run.Layer("seven")->GetDrawable().get());
    ASSERT_TRUE(seven);
    ASSERT_EQ(seven->GetArguments().GetCount(), 2);
    // The held cards come in the order they were added, each number padded to three digits in its
    // file name.
    EXPECT_EQ(Vexa::String::ToSJIS(seven->GetArguments().GetString(0, {})), "system\\Card\\no003.png");
    EXPECT_EQ(Vexa::String::ToSJIS(seven->GetArguments().GetString(1, {})), "system\\Card\\no012.png");

    // What the maker saw: effect 6 takes its first value, the plain one variable 220 alone; effect 7 the
    // names as strings; effect 9 is none the effects know.
    ASSERT_EQ(g_MadeEffects.size(), 4u);
    EXPECT_EQ(g_MadeEffects[0].number, 6);
    // The layer's drawable holds 42 and 3, yet the maker gets 42 alone: variable 220 is appended
    // after the script's values, and effect 6 reads just the first. Without a value of its own, as
    // in "plain", variable 220 moves to the front and is used.
    ASSERT_EQ(g_MadeEffects[0].values.size(), 1u);
    EXPECT_EQ(g_MadeEffects[0].values[0].i, 42);
    EXPECT_EQ(g_MadeEffects[1].number, 1);
    EXPECT_EQ(g_MadeEffects[2].number, 6);
    ASSERT_EQ(g_MadeEffects[2].values.size(), 1u);
    EXPECT_EQ(g_MadeEffects[2].values[0].i, 3);
    EXPECT_EQ(g_MadeEffects[3].number, 7);
    ASSERT_EQ(g_MadeEffects[3].values.size(), 2u);
    EXPECT_EQ(g_MadeEffects[3].values[1].kind, EFFECTVALUE::KIND_STRING);
    EXPECT_EQ(Vexa::String::ToSJIS(g_MadeEffects[3].values[1].s), "system\\Card\\no012.png");
    EXPECT_EQ(run.Layer("none")->GetType(), LAYERTYPE_EFFECT);
    // The layer and its drawable exist for the unknown number 9, but the drawable holds no effect,
    // so code using GetEffect has to allow for null.
    EXPECT_FALSE(dynamic_cast<const CLayerDrawEffect&>(*run.Layer("none")->GetDrawable()).GetEffect());
}

TEST(LayerCommandsTest, SnapShotIsPlacedCentredAndDrawsTheLayersWithItsFlag)
{
    RecordingEffects recording;
    LayerRun run("<Effect fx,1,0><Scroll shot,10,20><SnapShot shot,1><SnapShot other><Wait 17>"
                 "<SnapShot shot>");
    // The static cast holds because the recording maker made every effect of this run. The
    // reference lasts as long as the layer "fx" keeps its drawable.
    auto& effect = static_cast<RecordedEffect&>(
        *dynamic_cast<const CLayerDrawEffect&>(*run.Layer("fx")->GetDrawable()).GetEffect());
    EXPECT_EQ(effect.draws, 1) << "the flagged snapshot leaves effect 1 out, the plain one draws it";
    const boost::shared_ptr<CScriptLayer> shot = run.Layer("shot");
    EXPECT_EQ(shot->GetType(), LAYERTYPE_SNAPSHOT);
    // Half of the 800 x 600 screen. The position below is also (400, 300), so the snapshot has
    // replaced the (10, 20) set by Scroll.
    EXPECT_EQ(shot->GetOffset().x, 400);
    EXPECT_EQ(shot->GetOffset().y, 300);
    EXPECT_EQ(run.Info("shot").x, 400);
    EXPECT_EQ(run.Info("shot").y, 300);
    EXPECT_EQ(dynamic_cast<ILayerPicture&>(*shot->GetDrawable()).GetPictureSize().w, 800);

    const int before = effect.draws;
    // The first frame ends the 17 ms wait and lets the last SnapShot run. Just one more draw is
    // expected, so the frames themselves must not draw the effect here.
    run.run->Frames(2);
    EXPECT_EQ(effect.draws, before + 1) << "the second capture of shot, taken without the flag";
}

TEST(LayerCommandsTest, SceneFadeCopiesTheListAndAKeptLayerMovesAtSingleSpeed)
{
    struct CASE
    {
        const char* script;
        bool skipping;
        bool fades;
    };
    // A time of 0 makes no fade, and neither does skipping, even with 1000 ms given. The command
    // returns COMMAND_CONTINUE in either case.
    const CASE cases[] = {
        {"<SceneFade 0,0>", false, false},
        {"<SceneFade 5,16>", false, true},
        {"<SceneFade 0,1000>", true, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.script);
        LayerRun run(std::string("<LoadBG old,1>") + c.script, c.skipping);
        EXPECT_EQ(run.Result(53), COMMAND_CONTINUE);
        EXPECT_EQ(run.run->engine.m_SceneFade != nullptr, c.fades);
    }

    // The kept layer "a" moves 600 over 60 frames in both lists; "old" only in the fade's.
    LayerRun run("<Scroll a,0,0><Scroll old,0,0><SceneFade 0,1000><LayerReset old>"
                 "<ScrollX a,600,1000><Wait 17><ScrollX old,-1,0>");
    const auto fade = run.run->engine.m_SceneFade;
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->alpha.start, 255);
    EXPECT_EQ(fade->alpha.end, 0);
    EXPECT_EQ(fade->alpha.step, 60);
    // The fade took its list before LayerReset, so "old" is still in it. The lists are separate
    // but share their layers, which is why "a" moves in both.
    EXPECT_EQ(fade->layers.GetLayers().size(), 2u);
    const boost::shared_ptr<CScriptLayer> old = fade->layers.Find(A("old"));
    ASSERT_TRUE(old);
    run.run->Frames(10);
    // 600 over 60 frames is 10 a frame, so 100 after ten. If the engine's list and the fade's list
    // both updated the shared layer, it would be at 200.
    EXPECT_EQ(run.Info("a").x, 100) << "once a frame, not twice";
    // ScrollX after the wait names "old" again, and as the engine's list no longer has it, a new
    // layer is made there.
    EXPECT_NE(old, run.Layer("old")) << "a new layer of the name, the old one kept by the fade";
    EXPECT_EQ(fade->alpha.nowstep, 10);
    run.run->Frames(50);
    EXPECT_EQ(run.Info("a").x, 600);
    // After 60 frames the move has reached its goal; the fade is let go in the frame after that,
    // the 61st.
    run.run->Frames(1);
    EXPECT_FALSE(run.run->engine.m_SceneFade) << "the fade ends with its counter";
}
