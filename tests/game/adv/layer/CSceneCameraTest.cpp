/*
 * Checks the scene camera through the engine camera it hands out: where world points land on the
 * screen, how scrolls, rolls and shakes alter the view, and how the state survives saving and
 * loading. Setters such as ScrollTo and RotateTo record a change, Update advances moves and shakes
 * by one frame, and GetCamera rebuilds the eye, target and up vector if something changed. The
 * tests therefore call GetCamera after each step they want to observe. Shake tests seed the shared
 * random generator first, so their draws can be repeated.
 */
#include "support/XmlElement.h"

#include "game/adv/layer/CSceneCamera.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/MatrixMath.h"

#include <gtest/gtest.h>

namespace
{

// Where a world point lands on the 800 x 600 screen through the camera's view and projection, as the
// graphics core builds them (row vectors, view x projection).
Vexa::POINT2DF Screen(CSceneCamera& sceneCamera, float x, float y, float z = 0)
{
    // GetCamera comes first because it performs any pending rebuild; the eye, target, up vector
    // and projection read below are then current.
    Vexa::CCamera& camera = sceneCamera.GetCamera();
    const Vexa::MATRIX4DF view = Vexa::MakeLookAtMatrix(camera.m_Eye, camera.m_Target, camera.m_Up);
    const Vexa::MATRIX4DF vp = Vexa::MultiplyMatrix(view, camera.m_Projection);
    const float in[4] = {x, y, z, 1};
    float out[4];
    Vexa::TransformVector(in, vp, out);
    // Dividing by w gives -1 to 1 on both axes, and y is flipped because the screen counts
    // downward. At rest world (0, 0) gives (-1, -1), which becomes pixel (0, 600).
    return {(out[0] / out[3] + 1) * 400, (1 - out[1] / out[3]) * 300};
}

// In the plane z = 0 both projections must agree, so pictures placed there keep their size
// whichever is chosen. The eye distance follows from half the screen height: 300 / tan(30 degrees)
// = 519.6152.
TEST(CSceneCamera, AtRestAWorldUnitIsAScreenPixel)
{
    for (const unsigned char perspective : {1, 0})
    {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        CSceneCamera camera;
        camera.m_IsPerspective = perspective;
        const Vexa::CCamera& c = camera.GetCamera();
        EXPECT_FLOAT_EQ(c.m_Eye.x, 400);
        EXPECT_FLOAT_EQ(c.m_Eye.y, 300);
        EXPECT_NEAR(c.m_Eye.z, -519.6152f, 1e-3);
        EXPECT_FLOAT_EQ(c.m_Target.z, 0);
        EXPECT_NEAR(c.m_Up.x, 0, 1e-7);
        EXPECT_FLOAT_EQ(c.m_Up.y, 1);
        EXPECT_FALSE(c.m_IsViewValid);
        const float points[][2] = {{0, 0}, {800, 0}, {0, 600}, {800, 600}, {400, 300}, {123, 456}};
        for (const auto& p : points)
        {
            const Vexa::POINT2DF s = Screen(camera, p[0], p[1]);
            EXPECT_NEAR(s.x, p[0], 1e-3) << p[0] << "," << p[1];
            EXPECT_NEAR(s.y, 600 - p[1], 1e-3) << p[0] << "," << p[1];
        }
    }
}

TEST(CSceneCamera, InitializeCentresOnTheScreen)
{
    CSceneCamera camera;
    // Position, roll and shake are all moved off their defaults, so the checks below fail if
    // Initialize leaves one of them behind.
    camera.ScrollTo(10, 20, 30, 0);
    camera.RotateTo(1, 0);
    camera.StartShake(0, 4, 4, 4);
    // The odd height shows that the centre is halved in whole numbers: 481 / 2 gives 240, not
    // 240.5.
    camera.Initialize(640, 481);
    EXPECT_FALSE(camera.IsShaking());
    const Vexa::CCamera& c = camera.GetCamera();
    EXPECT_FLOAT_EQ(c.m_Target.x, 320);
    EXPECT_FLOAT_EQ(c.m_Target.y, 240);
    EXPECT_FLOAT_EQ(c.m_Up.y, 1);
    // half = 240, the distance 240 / tan(30 degrees).
    EXPECT_NEAR(c.m_Eye.z, -415.6922f, 1e-3);
}

TEST(CSceneCamera, RollAndScroll)
{
    CSceneCamera camera;
    // The angle is in radians, 0.017453292 being one degree. A positive roll turns the up vector
    // from (0, 1) to (-1, 0).
    camera.RotateTo(90 * 0.017453292f, 0);
    const Vexa::CCamera& c = camera.GetCamera();
    EXPECT_NEAR(c.m_Up.x, -1, 1e-6);
    EXPECT_NEAR(c.m_Up.y, 0, 1e-6);
    // Rolled a quarter turn the world's left points up the screen: (300, 300) stands 100 pixels above
    // the centre, (400, 400) 100 pixels right of it.
    const Vexa::POINT2DF s = Screen(camera, 300, 300);
    EXPECT_NEAR(s.x, 400, 1e-3);
    EXPECT_NEAR(s.y, 200, 1e-3);
    const Vexa::POINT2DF t = Screen(camera, 400, 400);
    EXPECT_NEAR(t.x, 500, 1e-3);
    EXPECT_NEAR(t.y, 300, 1e-3);

    CSceneCamera scrolled;
    // Builds the view once beforehand, so the checks below also prove that a scroll over 0 frames
    // marks it as changed and takes effect without an Update.
    scrolled.GetCamera();
    scrolled.ScrollTo(100, 50, 0, 0);
    EXPECT_FLOAT_EQ(scrolled.GetCamera().m_Target.x, 100);
    EXPECT_FLOAT_EQ(scrolled.GetCamera().m_Eye.y, 50);

    // Over 4 frames the target moves a quarter of the way a frame, from where it stood.
    scrolled.ScrollTo(500, 50, 0, 4);
    scrolled.Update();
    EXPECT_FLOAT_EQ(scrolled.GetCamera().m_Target.x, 200);
    // This scroll interrupts the previous one at x = 200. Halfway to 0 is 100; starting from the
    // abandoned goal of 500 would give 250.
    scrolled.ScrollTo(0, 50, 0, 2);
    scrolled.Update();
    EXPECT_FLOAT_EQ(scrolled.GetCamera().m_Target.x, 100);
}

TEST(CSceneCamera, TheViewIsRebuiltOnlyAfterAChange)
{
    CSceneCamera camera;
    camera.GetCamera();
    EXPECT_EQ(camera.GetBuildCount(), 1);
    for (int i = 0; i < 5; ++i)
    {
        // An Update with no move or shake running must not count as a change.
        camera.Update();
        camera.GetCamera();
    }
    EXPECT_EQ(camera.GetBuildCount(), 1);
    camera.ScrollTo(410, 300, 0, 3);
    camera.GetCamera();
    EXPECT_EQ(camera.GetBuildCount(), 2);
    // Three move frames rebuild; the frames after the move do not.
    for (int i = 0; i < 6; ++i)
    {
        camera.Update();
        camera.GetCamera();
    }
    EXPECT_EQ(camera.GetBuildCount(), 5);
    EXPECT_FLOAT_EQ(camera.GetCamera().m_Target.x, 410);
    // The engine camera's view is flagged stale on every rebuild, for the graphics core to remake.
    camera.GetCamera().m_IsViewValid = true;
    // The flag was set by hand as if the view had been made. The roll must clear it again at the
    // next GetCamera, which is the sixth build.
    camera.RotateTo(0.5f, 0);
    EXPECT_FALSE(camera.GetCamera().m_IsViewValid);
    // StopShake marks the view as changed even though no shake was running, which accounts for the
    // seventh build.
    camera.StopShake();
    camera.GetCamera();
    EXPECT_EQ(camera.GetBuildCount(), 7);
}

TEST(CSceneCamera, AShakeMovesOnlyItsAxesAndStopsExactly)
{
    Vexa::SeedRandom(1);
    CSceneCamera camera;
    camera.ScrollTo(412.25f, 300, 0, 0);
    // A copy, not a reference: GetCamera hands out the same object each time, and the shake would
    // change these values before the final comparison.
    const Vexa::CCamera before = camera.GetCamera();
    // The arguments are the frames between new offsets, then the sizes in x, y and z. Only x may
    // move here.
    camera.StartShake(3, 5, 0, 0);
    std::vector<float> offsets;
    for (int frame = 0; frame < 30; ++frame)
    {
        camera.Update();
        const Vexa::CCamera& c = camera.GetCamera();
        // 412.25 and the whole-number offsets are exact in a float, so the subtraction leaves no
        // rounding error and the offset can be tested for being whole.
        const float dx = c.m_Target.x - 412.25f;
        EXPECT_GE(dx, -5);
        EXPECT_LE(dx, 5);
        EXPECT_EQ(dx, static_cast<float>(static_cast<int>(dx)));
        EXPECT_EQ(c.m_Target.y, 300);
        EXPECT_EQ(c.m_Target.z, 0);
        offsets.push_back(dx);
    }
    // New offsets on frames 0, 3, 6, ...: the same within each group of three.
    bool changed = false;
    // Two successive draws may happen to be equal, so a change is required at one group boundary
    // at least, not at each of them.
    for (int frame = 0; frame < 30; ++frame)
    {
        if (frame % 3 != 0)
        {
            EXPECT_EQ(offsets[frame], offsets[frame - 1]) << frame;
        }
        else if (frame > 0)
            changed |= offsets[frame] != offsets[frame - 1];
    }
    EXPECT_TRUE(changed);
    // Each axis draws GetRandomRange(size + 1, -size) in the order x, y, z: the draws replayed.
    Vexa::SeedRandom(1);
    const int first = Vexa::GetRandomRange(6, -5);
    // The y and z draws are discarded but must be made: axes of size 0 still call the generator,
    // and the x draw for frame 3 comes after them.
    Vexa::GetRandomRange(1, 0);
    Vexa::GetRandomRange(1, 0);
    const int second = Vexa::GetRandomRange(6, -5);
    EXPECT_EQ(offsets[0], static_cast<float>(first));
    EXPECT_EQ(offsets[3], static_cast<float>(second));

    camera.StopShake();
    const Vexa::CCamera& after = camera.GetCamera();
    // Exact equality holds because the shake offset is kept apart from the scroll position; adding
    // and subtracting it in place could leave a remainder.
    EXPECT_EQ(after.m_Eye.x, before.m_Eye.x);
    EXPECT_EQ(after.m_Eye.y, before.m_Eye.y);
    EXPECT_EQ(after.m_Eye.z, before.m_Eye.z);
    EXPECT_EQ(after.m_Target.x, before.m_Target.x);
}

// A count of 0 means the offsets are drawn once, on the first Update, and then held; it must not
// redraw on each frame.
TEST(CSceneCamera, AShakeWithResetCountZeroKeepsItsFirstOffsets)
{
    Vexa::SeedRandom(7);
    CSceneCamera camera;
    camera.StartShake(0, 50, 50, 0);
    camera.Update();
    const Vexa::VECTOR3DF first = camera.GetShakeOffset();
    for (int i = 0; i < 20; ++i)
        camera.Update();
    EXPECT_EQ(camera.GetShakeOffset().x, first.x);
    EXPECT_EQ(camera.GetShakeOffset().y, first.y);
}

// The exact text saved two frames into a thirty-frame scroll, with no roll and no shake. Positions
// have six decimals and counters are whole numbers; the z counters run although z does not change.
const char* const RESTING_CAMERA = "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n"
                                   "<camerastatus><state>0</state>\n"
                                   "<posxstart>400.000000</posxstart>\n"
                                   "<posxend>100.500000</posxend>\n"
                                   "<posxstep>30</posxstep>\n"
                                   "<posxnowstep>2</posxnowstep>\n"
                                   "<posystart>300.000000</posystart>\n"
                                   "<posyend>-20.000000</posyend>\n"
                                   "<posystep>30</posystep>\n"
                                   "<posynowstep>2</posynowstep>\n"
                                   "<poszstart>0.000000</poszstart>\n"
                                   "<poszend>0.000000</poszend>\n"
                                   "<poszstep>30</poszstep>\n"
                                   "<posznowstep>2</posznowstep>\n"
                                   "<rotstart>0.000000</rotstart>\n"
                                   "<rotend>0.000000</rotend>\n"
                                   "<rotstep>0</rotstep>\n"
                                   "<rotnowstep>0</rotnowstep>\n"
                                   "</camerastatus>\n";

TEST(CSceneCamera, CameraStatusRoundTrips)
{
    CSceneCamera camera;
    camera.ScrollTo(100.5f, -20, 0, 30);
    camera.Update();
    camera.Update();
    const std::string saved = vexatest::SaveElement("camerastatus", [&](auto& w) { camera.Save(w); });
    EXPECT_EQ(saved, RESTING_CAMERA);

    CSceneCamera loaded;
    // The saved text has no shake keys, so loading it must end this shake.
    loaded.StartShake(2, 9, 9, 9);
    vexatest::LoadElement(saved, [&](auto& r) { loaded.Load(r); });
    EXPECT_FALSE(loaded.IsShaking());
    EXPECT_EQ(vexatest::SaveElement("camerastatus", [&](auto& w) { loaded.Save(w); }), saved);
    // Both stand at 400 - 299.5 * 2 / 30, about 380.03, so the loaded camera resumes in the middle
    // of the scroll.
    EXPECT_FLOAT_EQ(loaded.GetCamera().m_Target.x, camera.GetCamera().m_Target.x);

    // While shaking the shake keys follow; they come back in any order, a nowstep above its step is
    // held to it, unknown elements are passed over and missing keys are 0.
    CSceneCamera shaking;
    shaking.StartShake(4, 3, 2, 1);
    const std::string withShake = vexatest::SaveElement("camerastatus", [&](auto& w) { shaking.Save(w); });
    EXPECT_NE(withShake.find("<posxnowstep>0</posxnowstep>\n<posystart>"), std::string::npos);
    EXPECT_NE(withShake.find(
                  "<rotnowstep>0</rotnowstep>\n<shakewidth>3</shakewidth>\n<shakeheight>2</shakeheight>\n"
                  "<shakedepth>1</shakedepth>\n<shakeresetcount>4</shakeresetcount>\n</camerastatus>"),
              std::string::npos);
    CSceneCamera partial;
    // The nowstep of 99 comes before its step of 5, so it can only be limited once both have been
    // read. At 5 of 5 the value is the end, 7.5.
    vexatest::LoadElement("<camerastatus><shakeresetcount>4</shakeresetcount><extra><a>1</a></extra>"
                          "<posxnowstep>99</posxnowstep><posxstep>5</posxstep><posxend>7.5</posxend>"
                          "<state>1</state><shakewidth>3</shakewidth></camerastatus>",
                          [&](auto& r) { partial.Load(r); });
    EXPECT_TRUE(partial.IsShaking());
    EXPECT_EQ(partial.GetX().nowstep, 5);
    EXPECT_EQ(partial.GetX().step, 5);
    EXPECT_FLOAT_EQ(partial.GetX().GetValue(), 7.5f);
    // A missing key gives 0 and does not keep the 300 at which a new camera stands.
    EXPECT_EQ(partial.GetY().end, 0);
    EXPECT_NE(
        vexatest::SaveElement("camerastatus", [&](auto& w) { partial.Save(w); })
            .find("<shakewidth>3</shakewidth>\n<shakeheight>0</shakeheight>\n<shakedepth>0</shakedepth>\n"
                  "<shakeresetcount>4</shakeresetcount>"),
        std::string::npos);
}

} // namespace
