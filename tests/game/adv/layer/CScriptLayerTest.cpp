/*
 * Tests how a script layer turns commands into draw values, a world matrix, a fading trail and
 * saved XML. A typical test gives a command a target and a frame count, calls Update() once per
 * frame and reads the values reached through MakeDrawInfo(). A recording drawable, shared between
 * test and layer, counts its updates and keeps its draw calls, so play states and draw order can
 * be read from it. The save tests compare a whole document with expected text, so key order and
 * number format matter as much as the values.
 */
#include "TestDrawable.h"
#include "support/XmlElement.h"

#include "game/adv/layer/CScriptLayer.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/MatrixMath.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using layertest::CTestDraw;

// Layer and test hold the same drawable through the shared pointer, so what Update() and Draw() do
// to it shows in the returned object. Its 7, 64 and 32 come back in saved layers as testvalue,
// testwidth and testheight.
boost::shared_ptr<CTestDraw> GiveDrawable(CScriptLayer& layer, LAYERTYPE type = LAYERTYPE_BG)
{
    auto drawable = boost::make_shared<CTestDraw>(7, 64, 32);
    layer.SetDrawable(type, drawable);
    return drawable;
}

TEST(CScriptLayer, ANewLayersValues)
{
    CScriptLayer layer;
    const LAYERDRAWINFO info = layer.MakeDrawInfo();
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.scaleW, 1);
    EXPECT_EQ(info.scaleD, 1);
    EXPECT_EQ(info.rotateZ, 1);
    EXPECT_EQ(info.defaultRotateZ, 1);
    EXPECT_EQ(info.color, 0xFFFFFFFFu);
    EXPECT_EQ(info.offsetX, 0);
    EXPECT_EQ(info.offsetY, 600);
    EXPECT_FLOAT_EQ(info.lightX, -0.5235988f);
    EXPECT_FLOAT_EQ(info.lightY, 1.3962634f);
    EXPECT_EQ(info.blendState, 0);
    EXPECT_EQ(layer.GetType(), LAYERTYPE_NONE);
    EXPECT_TRUE(layer.IsMovePlay());
    EXPECT_TRUE(layer.IsDrawPlay());
    // Without a drawable a layer never draws and never loads.
    Vexa::CGraphic graphic;
    EXPECT_FALSE(layer.Draw(graphic, 0));
    EXPECT_FALSE(layer.IsLoading());
}

TEST(CScriptLayer, MovesStartFromTheValueReached)
{
    CScriptLayer layer;
    // The last argument is the number of frames: after one Update() of 4, x stands at 100 x 1 / 4
    // = 25.
    layer.SetPosition(100, 0, 4);
    layer.Update();
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().x, 25);
    // Restarted halfway: from 25 to 0 over 5 frames.
    layer.ScrollX(0, 5);
    EXPECT_FLOAT_EQ(layer.GetX().start, 25);
    layer.Update();
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().x, 20);
    // n = 0 takes effect at once; nowstep keeps growing past the step and the value stays.
    layer.ScrollY(-40, 0);
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().y, -40);
    for (int i = 0; i < 10; ++i)
        layer.Update();
    // The restart set the counter to 0; the Update() before and the ten in the loop make 11, well
    // past the 5 steps. x must stay at its end 0 instead of running on to 25 - 25 x 11 / 5 = -30.
    EXPECT_EQ(layer.GetX().nowstep, 11);
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().x, 0);

    CScriptLayer ex;
    ex.ScrollX(10.7f, 0);
    ex.ScrollY(-3.5f, 0);
    // A move relative to the present position, with fractions cut toward 0: 10.7 + 5 gives 15, and
    // -3.5 + 1 gives -2, where rounding down would give -3.
    ex.ScrollEx(5, 1, 0);
    EXPECT_FLOAT_EQ(ex.MakeDrawInfo().x, 15);
    EXPECT_FLOAT_EQ(ex.MakeDrawInfo().y, -2);
}

TEST(CScriptLayer, CommandValuesBecomeProperties)
{
    struct CASE
    {
        int percent;
        std::uint32_t channel;
    };
    // Percent of 255 by integer division; past 255 or below 0 the colour word holds the ends.
    const CASE cases[] = {{100, 255}, {50, 127}, {0, 0}, {1, 2}, {101, 255}, {150, 255}, {-5, 0}};
    for (const CASE& c : cases)
    {
        CScriptLayer layer;
        layer.SetColorR(c.percent, 0);
        layer.SetColorG(c.percent, 0);
        layer.SetColorB(c.percent, 0);
        layer.SetAlpha(c.percent, 0);
        // The multiplication repeats the channel in all four bytes: 127 becomes 0x7F7F7F7F. Equal
        // bytes cannot show which channel sits where, so the green-only case after the loop checks
        // the place.
        const std::uint32_t word = c.channel * 0x01010101u;
        // The limits apply on the way to the colour word, not when the command is given: 101
        // percent is 257 in the counter and 255 in the word, -5 percent is -12 and 0.
        EXPECT_EQ(layer.MakeDrawInfo().color, word) << c.percent;
        // The counter keeps the value it was given.
        EXPECT_EQ(layer.GetColorR().GetValue(), c.percent * 255 / 100);
    }
    CScriptLayer layer;
    layer.SetColorG(0, 0);
    EXPECT_EQ(layer.MakeDrawInfo().color, 0xFFFF00FFu);
    layer.Scale(1500, 250, 0);
    layer.ScaleD(2000, 0);
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().scaleW, 1.5f);
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().scaleH, 0.25f);
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().scaleD, 2);
    layer.SetLightX(90, 0);
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().lightX, 1.5707963f);
    layer.SetBlendState(3);
    // Neither 5 nor -1 is taken, so the 3 set before stays; loading treats a value outside the
    // modes differently and sets 0.
    layer.SetBlendState(5);
    layer.SetBlendState(-1);
    EXPECT_EQ(layer.GetBlendState(), 3);
}

TEST(CScriptLayer, RotationAxes)
{
    CScriptLayer layer;
    layer.Rotate(0, 3, 4, 90, 0);
    LAYERDRAWINFO info = layer.MakeDrawInfo();
    EXPECT_FLOAT_EQ(info.rotateY, 0.6f);
    EXPECT_FLOAT_EQ(info.rotateZ, 0.8f);
    EXPECT_FLOAT_EQ(info.rotateAngle, 90 * 0.017453292f);
    // The default axis is kept as given until the layer is saved and loaded.
    layer.DefaultRotate(0, 0, 2, 45);
    info = layer.MakeDrawInfo();
    EXPECT_EQ(info.defaultRotateZ, 2);
    EXPECT_FLOAT_EQ(info.defaultRotateAngle, 45 * 0.017453292f);
    const std::string saved = vexatest::SaveElement("layer", [&](auto& w) { layer.Save(w); });
    CScriptLayer loaded;
    vexatest::LoadElement(saved, [&](auto& r) { loaded.Load(r); });
    EXPECT_FLOAT_EQ(loaded.MakeDrawInfo().defaultRotateZ, 1);

    // A zero axis means z: a turn, never a scaling by cos(angle) or NaN.
    CScriptLayer zero;
    // Normalising (0, 0, 0) would divide by a length of 0, so both commands put in (0, 0, 1)
    // instead. Two turns of 30 degrees about the same axis then add up to the 60 checked below.
    zero.Rotate(0, 0, 0, 30, 0);
    zero.DefaultRotate(0, 0, 0, 30);
    info = zero.MakeDrawInfo();
    EXPECT_EQ(info.rotateZ, 1);
    EXPECT_EQ(info.defaultRotateZ, 1);
    const Vexa::MATRIX4DF world = MakeLayerWorldMatrix(info, 0);
    for (const auto& row : world.m)
        for (const float v : row)
            EXPECT_TRUE(std::isfinite(v));
    // Sixty degrees about z with unit scale: the x axis has length 1.
    EXPECT_NEAR(std::hypot(world.m[0][0], world.m[0][1]), 1, 1e-6);
    EXPECT_NEAR(world.m[0][0], 0.5f, 1e-6);
}

// The matrix acts in the order default turn, scale, turn, move. The fifth row shows it: (1, 0)
// turned by 90 gives (0, 1), scale (2, 1) leaves that as it is, the second turn gives (-1, 0), and
// the move by (9.5, 20.5) ends at (8.5, 20.5). Rows three and four use the same scale with a turn
// before it and a turn after it, so a swapped order would show: the length stays 1 in the first
// and becomes 2 in the second.
TEST(CScriptLayer, TheWorldMatrixTurnsScalesTurnsAndMoves)
{
    struct CASE
    {
        float defaultAngle, scaleW, scaleH, angle, depth;
        float px, py;  // a point before the matrix
        float x, y, z; // where it goes
    };
    // Layer at (10, 20); both turns about z by the angles (degrees); T moves by (x - 0.5, y + 0.5).
    const CASE cases[] = {
        {0, 1, 1, 0, 0, 3, 4, 12.5f, 24.5f, 0},  {0, 2, 3, 0, 7, 1, 1, 11.5f, 23.5f, 7},
        {90, 2, 1, 0, 0, 1, 0, 9.5f, 21.5f, 0},  {0, 2, 1, 90, 0, 1, 0, 9.5f, 22.5f, 0},
        {90, 2, 1, 90, 0, 1, 0, 8.5f, 20.5f, 0}, {90, 1, 3, 0, 0, 1, 0, 9.5f, 23.5f, 0},
    };
    for (const CASE& c : cases)
    {
        CScriptLayer layer;
        layer.SetPosition(10, 20, 0);
        layer.DefaultRotate(0, 0, 1, c.defaultAngle);
        layer.Rotate(0, 0, 1, c.angle, 0);
        layer.Scale(static_cast<int>(c.scaleW * 1000), static_cast<int>(c.scaleH * 1000), 0);
        const Vexa::MATRIX4DF world = MakeLayerWorldMatrix(layer.MakeDrawInfo(), c.depth);
        // The fourth component 1 lets the move act on the point. The z of 5 differs from both
        // depths used, so it would be noticed if it reached the output.
        const float in[4] = {c.px, c.py, 5, 1};
        float out[4];
        Vexa::TransformVector(in, world, out);
        EXPECT_NEAR(out[0], c.x, 1e-4) << c.defaultAngle << " " << c.angle;
        EXPECT_NEAR(out[1], c.y, 1e-4) << c.defaultAngle << " " << c.angle;
        // Depth collapses: the point's own z is dropped.
        EXPECT_NEAR(out[2], c.z, 1e-4);
    }
}

TEST(CScriptLayer, ResetDrawableKeepsThePropertiesAndEndsTheRest)
{
    CScriptLayer layer;
    layer.SetPosition(10, 20, 0);
    layer.SetOffset(5, 6);
    auto drawable = GiveDrawable(layer);
    EXPECT_EQ(layer.GetType(), LAYERTYPE_BG);
    // These states are moved off their starting values first, so that the reset is visible: a
    // running trail, drawing off, an erase under way and a create frame of 2.
    layer.ZanzoBegin(1, 3);
    layer.SetPlayState(true, false);
    layer.BeginEraseAlpha(10);
    layer.Update();
    layer.Update();
    ASSERT_FALSE(layer.GetZanzo().empty());
    EXPECT_EQ(layer.GetCreateFrame(), 2);
    layer.ResetDrawable();
    EXPECT_EQ(layer.GetType(), LAYERTYPE_NONE);
    EXPECT_FALSE(layer.GetDrawable());
    EXPECT_EQ(layer.GetErase().GetType(), ERASETYPE_NONE);
    EXPECT_EQ(layer.GetCreateFrame(), 0);
    EXPECT_TRUE(layer.IsDrawPlay());
    // The trail stops; what it left fades out.
    EXPECT_FALSE(layer.GetZanzo().empty());
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().x, 10);
    EXPECT_EQ(layer.GetOffset().x, 5);
}

TEST(CScriptLayer, UpdateRunsOnlyWithMovePlay)
{
    CScriptLayer layer;
    auto drawable = GiveDrawable(layer);
    layer.SetPosition(100, 0, 10);
    layer.ZanzoBegin(1, 4);
    layer.BeginEraseAlpha(10);
    layer.Update();
    EXPECT_EQ(drawable->updates, 1);
    EXPECT_EQ(layer.GetZanzo().size(), 1u);
    layer.SetPlayState(false, true);
    for (int i = 0; i < 5; ++i)
        layer.Update();
    // Picture, erase and trail stand still.
    EXPECT_EQ(drawable->updates, 1);
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().x, 10);
    EXPECT_EQ(layer.GetErase().GetAlpha().nowstep, 1);
    EXPECT_EQ(layer.GetZanzo().size(), 1u);
    EXPECT_EQ(layer.GetZanzo().front().alpha.nowstep, 0);
    EXPECT_EQ(layer.GetCreateFrame(), 1);
    layer.SetPlayState(true, true);
    // After the pause the counters go on from where they stood: the erase goes from 1 to 2.
    layer.Update();
    EXPECT_EQ(drawable->updates, 2);
    EXPECT_EQ(layer.GetErase().GetAlpha().nowstep, 2);
}

// The fade time is interval x (count - 1), for example 2 x 4 = 8 steps. With after-images taken in
// frames 0, 2, 4, 6 and 8, the first must be gone by the time the fifth arrives, so there are at
// most 4. A count of 1 or less takes none.
TEST(CScriptLayer, TheTrailHoldsCountLessOneFadingOverIntervalTimesThat)
{
    struct CASE
    {
        int interval, count;
        std::size_t most;
        int step;
    };
    // Count 1 and below keep none; the value given is kept.
    const CASE cases[] = {{2, 5, 4, 8}, {1, 3, 2, 2}, {3, 2, 1, 3},
                          {2, 1, 0, 0}, {2, 0, 0, 0}, {2, -3, 0, 0}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.interval << " " << c.count);
        CScriptLayer layer;
        auto drawable = GiveDrawable(layer);
        layer.ZanzoBegin(c.interval, c.count);
        EXPECT_EQ(layer.GetZanzoCount(), c.count);
        std::size_t most = 0;
        int taken = 0;
        for (int frame = 0; frame < 40; ++frame)
        {
            layer.Update();
            most = std::max(most, layer.GetZanzo().size());
            // The first after-image comes in frame 0, then one per interval. The test on count
            // keeps back() off an empty trail, where calling it is undefined.
            if (frame % c.interval == 0 && c.count > 1)
            {
                ++taken;
                EXPECT_EQ(layer.GetZanzo().back().alpha.nowstep, 0) << frame;
                EXPECT_EQ(layer.GetZanzo().back().alpha.step, c.step);
            }
        }
        EXPECT_EQ(most, c.most);
        EXPECT_EQ(taken > 0, c.most > 0);
    }
}

TEST(CScriptLayer, AfterImagesFadeAndDrawBeforeTheLayer)
{
    CScriptLayer layer;
    auto drawable = GiveDrawable(layer);
    layer.SetBlendState(2);
    layer.SetColorR(50, 0);
    layer.ZanzoBegin(2, 5);
    layer.SetPosition(80, 0, 8);
    layer.Update(); // an after-image at x 10
    layer.Update();
    layer.Update(); // and one at x 30; the first has faded 2 of 8 steps
    ASSERT_EQ(layer.GetZanzo().size(), 2u);
    Vexa::CGraphic graphic;
    // Draw() goes through the trail from the oldest to the newest and draws the layer itself last.
    // The newest was taken in this same frame, so it shares x 30 and the unfaded colour with the
    // layer.
    layer.Draw(graphic, 3);
    EXPECT_EQ(graphic.m_BlendState, Vexa::CGraphic::BLENDSTATE_SUB);
    ASSERT_EQ(drawable->draws.size(), 3u);
    EXPECT_FLOAT_EQ(drawable->draws[0].info.x, 10);
    EXPECT_FLOAT_EQ(drawable->draws[1].info.x, 30);
    EXPECT_FLOAT_EQ(drawable->draws[2].info.x, 30);
    // 255 and 127 faded a quarter toward 0: 255 x 6 / 8 and 127 x 6 / 8, truncated toward 0.
    EXPECT_EQ(drawable->draws[0].info.color, PackLayerColor(191, 95, 191, 191));
    EXPECT_EQ(drawable->draws[1].info.color, 0xFF7FFFFFu);
    EXPECT_EQ(drawable->draws[2].info.color, 0xFF7FFFFFu);
    EXPECT_EQ(drawable->draws[2].flag, 3);
    for (const auto& call : drawable->draws)
        EXPECT_EQ(call.blendState, 2);
    // ZanzoEnd: no new after-images; the last fade out and go.
    layer.ZanzoEnd();
    // The newest after-image still has its 8 steps to go, so nine updates outlast the whole trail.
    for (int i = 0; i < 9; ++i)
        layer.Update();
    EXPECT_TRUE(layer.GetZanzo().empty());
    // Draw play off: nothing is drawn.
    drawable->draws.clear();
    layer.SetPlayState(true, false);
    EXPECT_FALSE(layer.Draw(graphic, 0));
    EXPECT_TRUE(drawable->draws.empty());
}

TEST(CScriptLayer, ADivisionTakesTheDrawablesPictureSize)
{
    CScriptLayer layer;
    auto drawable = GiveDrawable(layer);
    // Half of the 64 x 32 picture, which puts the offset point in the middle of the single piece.
    layer.SetOffset(32, 16);
    layer.BeginEraseDivision(0, 1000, 1000, 0);
    ASSERT_EQ(layer.GetErase().GetPieces().size(), 1u);
    EXPECT_EQ(layer.GetErase().GetPieces()[0].outline[2].x, 64);
    EXPECT_EQ(layer.GetErase().GetPieces()[0].outline[2].y, 32);
    // The centroid is the offset point: the piece does not move.
    EXPECT_EQ(layer.GetErase().GetPieces()[0].position[0], 0);
    EXPECT_EQ(layer.GetErase().GetPieces()[0].position[1], 0);
}

// Three kinds of layer: no drawable, one without keys of its own, the test drawable with options.
const char* const LAYER_DOCUMENT =
    "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n"
    "<layer><posxstart>0.000000</posxstart>\n<posxend>120.000000</posxend>\n<posxstep>10</posxstep>\n"
    "<posxnowstep>1</posxnowstep>\n<posystart>0.000000</posystart>\n<posyend>-7.250000</posyend>\n"
    "<posystep>0</posystep>\n<posynowstep>1</posynowstep>\n<poszstart>0.000000</poszstart>\n"
    "<poszend>0.000000</poszend>\n<poszstep>0</poszstep>\n<posznowstep>1</posznowstep>\n"
    "<scalewstart>1.000000</scalewstart>\n<scalewend>1.000000</scalewend>\n<scalewstep>0</scalewstep>\n"
    "<scalewnowstep>1</scalewnowstep>\n<scalehstart>1.000000</scalehstart>\n<scalehend>1.000000</scalehend>\n"
    "<scalehstep>0</scalehstep>\n<scalehnowstep>1</scalehnowstep>\n<scaledstart>1.000000</scaledstart>\n"
    "<scaledend>1.000000</scaledend>\n<scaledstep>0</scaledstep>\n<scalednowstep>1</scalednowstep>\n"
    "<rotatex>0.000000</rotatex>\n<rotatey>0.000000</rotatey>\n<rotatez>1.000000</rotatez>\n"
    "<rotatestart>0.000000</rotatestart>\n<rotateend>0.523599</rotateend>\n<rotatestep>0</rotatestep>\n"
    "<rotatenowstep>1</rotatenowstep>\n<defaultrotatex>0.000000</defaultrotatex>\n"
    "<defaultrotatey>0.000000</defaultrotatey>\n<defaultrotatez>2.000000</defaultrotatez>\n"
    "<defaultrotateangle>0.000000</defaultrotateangle>\n<lightxstart>-0.523599</lightxstart>\n"
    "<lightxend>-0.523599</lightxend>\n<lightxstep>0</lightxstep>\n<lightxnowstep>1</lightxnowstep>\n"
    "<lightystart>1.396263</lightystart>\n<lightyend>1.396263</lightyend>\n<lightystep>0</lightystep>\n"
    "<lightynowstep>1</lightynowstep>\n<colorrstart>255</colorrstart>\n<colorrend>255</colorrend>\n"
    "<colorrstep>0</colorrstep>\n<colorrnowstep>1</colorrnowstep>\n<colorbstart>255</colorbstart>\n"
    "<colorbend>127</colorbend>\n<colorbstep>0</colorbstep>\n<colorbnowstep>1</colorbnowstep>\n"
    "<colorgstart>255</colorgstart>\n<colorgend>255</colorgend>\n<colorgstep>0</colorgstep>\n"
    "<colorgnowstep>1</colorgnowstep>\n<alphastart>255</alphastart>\n<alphaend>257</alphaend>\n"
    "<alphastep>0</alphastep>\n<alphanowstep>1</alphanowstep>\n<offsetx>32</offsetx>\n<offsety>16</offsety>\n"
    "<bltstate>1</bltstate>\n<layertype>1</layertype>\n<ismoveplay>1</ismoveplay>\n<isdrawplay>0</"
    "isdrawplay>\n"
    "<createframe>1</createframe>\n<layername>bg</layername>\n<drawpriority>-3</drawpriority>\n"
    "<zanzocreateframe>2</zanzocreateframe>\n<zanzomaxcount>5</zanzomaxcount>\n<zanzoframe>1</zanzoframe>\n"
    "<option><testvalue>7</testvalue>\n<testwidth>64</testwidth>\n<testheight>32</testheight>\n</option>\n"
    "</layer>\n";

class LayerSaveTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so this member is there before the body starts and
    // goes after it ends. In these tests Load() makes a CTestDraw for layer types 1 and 4, but
    // none for type 8.
    layertest::ScopedTestDrawables m_Drawables;
};

TEST_F(LayerSaveTest, ALayerRoundTripsByteForByte)
{
    CScriptLayer layer;
    layer.SetName(Vexa::String::FromASCII("bg"));
    layer.m_DrawPriority = -3;
    GiveDrawable(layer);
    layer.SetOffset(32, 16);
    layer.SetBlendState(1);
    layer.SetPosition(120, 0, 10);
    layer.ScrollY(-7.25f, 0);
    layer.Rotate(0, 0, 1, 30, 0);
    layer.DefaultRotate(0, 0, 2, 0);
    layer.SetColorB(50, 0);
    layer.SetAlpha(101, 0);
    layer.ZanzoBegin(2, 5);
    layer.SetPlayState(true, false);
    // One update puts posxnowstep, createframe and zanzoframe at 1 in the document. It also takes
    // an after-image, which is not saved: the loaded trail is empty.
    layer.Update();
    const std::string saved = vexatest::SaveElement("layer", [&](auto& w) { layer.Save(w); });
    EXPECT_EQ(saved, LAYER_DOCUMENT);

    CScriptLayer loaded;
    vexatest::LoadElement(saved, [&](auto& r) { loaded.Load(r); });
    EXPECT_EQ(loaded.GetType(), LAYERTYPE_BG);
    auto* drawable = dynamic_cast<CTestDraw*>(loaded.GetDrawable().get());
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->value, 7);
    EXPECT_EQ(drawable->updates, 0);
    EXPECT_TRUE(loaded.GetZanzo().empty());
    EXPECT_FALSE(loaded.IsDrawPlay());
    EXPECT_EQ(loaded.m_DrawPriority, -3);
    // The move resumes at the frame it was saved in.
    layer.Update();
    loaded.Update();
    EXPECT_FLOAT_EQ(loaded.MakeDrawInfo().x, layer.MakeDrawInfo().x);
    // Saved again after loading, the unnormalised default axis has become a unit one and every nowstep
    // past its step (all counters but x, which stand still with step 0) is held to it; all else equal.
    std::string expected = LAYER_DOCUMENT;
    const auto replace = [&expected](const std::string& from, const std::string& to)
    {
        const std::size_t at = expected.find(from);
        // A failing ASSERT leaves the lambda only, not the test. It has to come before replace(),
        // which throws std::out_of_range when given npos.
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("<defaultrotatez>2.000000</defaultrotatez>", "<defaultrotatez>1.000000</defaultrotatez>");
    for (const char* stem : {"posy", "posz", "scalew", "scaleh", "scaled", "rotate", "lightx", "lighty",
                             "colorr", "colorb", "colorg", "alpha"})
    {
        const std::string key = std::string(stem) + "nowstep";
        replace("<" + key + ">1</" + key + ">", "<" + key + ">0</" + key + ">");
    }
    CScriptLayer again;
    // Loaded from the text again, because the first copy has already been moved on by an update.
    vexatest::LoadElement(saved, [&](auto& r) { again.Load(r); });
    EXPECT_EQ(vexatest::SaveElement("layer", [&](auto& w) { again.Save(w); }), expected);
}

TEST_F(LayerSaveTest, LoadReadsKeysInAnyOrderAndLeavesMissingOnesZero)
{
    CScriptLayer layer;
    // The nowstep of 50 comes before the step of 4, so it can be held to 4 only once both are
    // read. The unknown element is passed over and the keys after it still count.
    vexatest::LoadElement(
        "<layer><option><testvalue>9</testvalue></option><unknown><posxend>5</posxend></unknown>"
        "<posxnowstep>50</posxnowstep><posxstep>4</posxstep><posxend>8.5</posxend>"
        "<layertype>1</layertype><bltstate>6</bltstate><rotatex>0</rotatex>"
        "<layername>a</layername></layer>",
        [&](auto& r) { layer.Load(r); });
    // "option" before "layertype": no kind yet, so no drawable.
    EXPECT_FALSE(layer.GetDrawable());
    EXPECT_EQ(layer.GetType(), LAYERTYPE_BG);
    EXPECT_EQ(layer.GetX().nowstep, 4);
    EXPECT_FLOAT_EQ(layer.MakeDrawInfo().x, 8.5f);
    // Missing ends are 0: scale 0, alpha 0.
    EXPECT_EQ(layer.MakeDrawInfo().scaleW, 0);
    EXPECT_EQ(layer.MakeDrawInfo().color, 0u);
    // A missing key does not leave a new layer's value standing: there offsetY is 600.
    EXPECT_EQ(layer.GetOffset().y, 0);
    // A blend state outside the modes indexes no shader set: it becomes 0.
    EXPECT_EQ(layer.GetBlendState(), 0);
    // Zero axes read as z.
    EXPECT_EQ(layer.GetRotationAxis().z, 1);
    EXPECT_EQ(layer.GetDefaultRotationAxis().z, 1);
    // Unlike the numbers, a missing ismoveplay leaves the layer moving.
    EXPECT_TRUE(layer.IsMovePlay());
    EXPECT_EQ(layer.GetName(), Vexa::String::FromASCII("a"));

    // A kind without a registered drawable skips its option.
    CScriptLayer model;
    // Here the kind comes before the option, so the drawable is missing because of the kind and
    // not the order.
    vexatest::LoadElement("<layer><layertype>8</layertype><option><testvalue>9</testvalue></option></layer>",
                          [&](auto& r) { model.Load(r); });
    EXPECT_FALSE(model.GetDrawable());
}

// An effect layer catches up at load: its new drawable is updated once per frame of createframe,
// but no more than 300 times, so 17 gives 17 updates and 1000 gives 300.
TEST_F(LayerSaveTest, AnEffectLayerResumesAtMostThreeHundredSteps)
{
    struct CASE
    {
        int createFrame, steps;
    };
    const CASE cases[] = {{0, 0}, {17, 17}, {300, 300}, {1000, 300}};
    for (const CASE& c : cases)
    {
        CScriptLayer layer;
        vexatest::LoadElement("<layer><layertype>4</layertype><createframe>" + std::to_string(c.createFrame) +
                                  "</createframe><option></option></layer>",
                              [&](auto& r) { layer.Load(r); });
        auto* drawable = dynamic_cast<CTestDraw*>(layer.GetDrawable().get());
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(drawable->updates, c.steps) << c.createFrame;
        // The limit holds for the updates alone; the create frame stays at 1000.
        EXPECT_EQ(layer.GetCreateFrame(), c.createFrame);
    }
    // Other kinds are not stepped.
    CScriptLayer bg;
    vexatest::LoadElement(
        "<layer><layertype>1</layertype><createframe>50</createframe><option></option></layer>",
        [&](auto& r) { bg.Load(r); });
    EXPECT_EQ(dynamic_cast<CTestDraw*>(bg.GetDrawable().get())->updates, 0);
}

} // namespace
