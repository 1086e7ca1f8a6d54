// The filter holder: Begin of each kind, the FilterState rows, releasing an old filter before making a
// new one, and "filterstatus" saved and restored.

#include "game/adv/layer/CScriptFilter.h"
#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/LayerFilters.h"
#include "support/XmlElement.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphic.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{
using namespace Vexa;

// Gives each test its own driver stack, graphic and filter holder. Members are destroyed in
// reverse order, so the holder, with any filter still in it, goes while the graphic and the stack
// still exist; keep it declared last.
class CScriptFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size set here is the source of many expected numbers below: the centre 400, 300 is
        // half of 800 by 600, and so is the glow's small target.
        m_Stack.Attach(m_Graphic);
        m_Holder.SetScreenSize(800, 600);
    }
    // The held filter must be of kind F. On another kind, or with no filter, the cast gives null,
    // which must not be dereferenced, so the restore tests assert the kind first.
    template <class F> F& As() { return *dynamic_cast<F*>(m_Holder.GetFilter()); }
    // Turns a kind into its Begin call so that tables of kinds can drive the holder.
    // FILTERTYPE_NONE calls nothing and leaves the filter that is held; it does not end it.
    void Begin(FILTERTYPE type)
    {
        switch (type)
        {
        case FILTERTYPE_BLUR:
            m_Holder.BeginBlur();
            break;
        case FILTERTYPE_LASTER:
            m_Holder.BeginLaster(0.0f);
            break;
        case FILTERTYPE_WAVE:
            m_Holder.BeginWave();
            break;
        case FILTERTYPE_TVNOISE:
            m_Holder.BeginTVNoise();
            break;
        case FILTERTYPE_MOSAIC:
            m_Holder.BeginMosaic();
            break;
        case FILTERTYPE_FISHEYE:
            m_Holder.BeginFishEye();
            break;
        case FILTERTYPE_GLOW:
            m_Holder.BeginGlow();
            break;
        case FILTERTYPE_NONE:
            break;
        }
    }
    // Returns the saved element as text, so that two states can be compared byte for byte, key
    // order and number format included.
    std::string Saved()
    {
        return vexatest::SaveElement("filterstatus", [&](CXMLWriter& w) { m_Holder.Save(w); });
    }
    void Restore(const std::string& bytes)
    {
        // Ends the held filter first, so whatever the holder has afterwards came from the load.
        // Without this a load that makes no filter could not be told from one that left the old
        // filter in place.
        m_Holder.End();
        vexatest::LoadElement(bytes, [&](CXMLReader& r) { m_Holder.Load(r); });
    }

    vexatest::DriverStack m_Stack{SCREENMODE{2, 800, 600, 60, false, true, true}};
    CGraphic m_Graphic;
    CScriptFilter m_Holder;
};

// Goes through the kinds on one holder with no End in between, so each Begin here also has to
// replace a filter of another kind. The values checked are the ones the later tests fall back on
// when a row or a key is rejected.
TEST_F(CScriptFilterTest, EachBeginMakesItsKindWithTheSetupValues)
{
    EXPECT_EQ(m_Holder.GetFilter(), nullptr);
    EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_NONE);

    m_Holder.BeginBlur();
    EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_BLUR);
    auto& blur = As<CLayerFilterBlur>();
    EXPECT_EQ(blur.m_Alpha.GetValue(), 127);
    EXPECT_EQ(blur.m_EffectType, 0);
    EXPECT_EQ(blur.m_BlendState, 0);
    EXPECT_EQ(blur.m_FrameIndex, 0);
    EXPECT_EQ(blur.m_Targets[1].GetSize().w, 800);
    // The depth surface is not the size of the screen: it is 1024 square, the next power of two
    // above both 800 and 600, while the target checked above keeps the width of 800.
    EXPECT_EQ(blur.m_Depth.GetSize().w, 1024);
    EXPECT_EQ(blur.m_Depth.GetSize().h, 1024);
    EXPECT_EQ(blur.m_Depth.GetFormat(), PIXELFORMAT_D16);

    m_Holder.BeginGlow();
    EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_GLOW);
    EXPECT_EQ(As<CLayerFilterGlow>().m_Divisor, 7);
    EXPECT_EQ(As<CLayerFilterGlow>().m_Strength.GetValue(), 24);
    EXPECT_EQ(As<CLayerFilterGlow>().m_Small.GetSize().w, 400);
    EXPECT_EQ(As<CLayerFilterGlow>().m_Small.GetSize().h, 300);

    m_Holder.BeginMosaic();
    EXPECT_EQ(As<CLayerFilterMosaic>().m_Pixel.GetValue(), 1);
    m_Holder.BeginWave();
    EXPECT_FLOAT_EQ(As<CLayerFilterWave>().m_WaveSpeed, 1.0f);
    EXPECT_FLOAT_EQ(As<CLayerFilterWave>().m_AnimateSpeed, 0.1f);
    EXPECT_FLOAT_EQ(As<CLayerFilterWave>().m_WaveInvPower, 0.996f);
    EXPECT_EQ(As<CLayerFilterWave>().m_Alpha.GetValue(), 0);
    m_Holder.BeginTVNoise();
    EXPECT_EQ(As<CLayerFilterTVNoise>().m_Bure.GetValue(), 0);
    // The vertex count follows the screen height: 12 * 600 = 7200.
    EXPECT_EQ(As<CLayerFilterTVNoise>().m_Vertices.size(), 12u * 600u);
    m_Holder.BeginFishEye();
    EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_FISHEYE);
    EXPECT_EQ(As<CLayerFilterFishEye>().m_DepthCounter.GetValue(), 0.0f);
    m_Holder.BeginLaster(0.0f);
    EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_LASTER);
    EXPECT_EQ(As<CLayerFilterLaster>().m_Line, 10);

    m_Holder.End();
    EXPECT_EQ(m_Holder.GetFilter(), nullptr);
    EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_NONE);
    // End with nothing held must be harmless and leave the kind at FILTERTYPE_NONE.
    m_Holder.End();
    EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_NONE);
}

// Reads the order of work from the messages recorded by the driver stack: it begins a blur twice
// and looks at the position of each delete and registration that the second Begin causes.
TEST_F(CScriptFilterTest, ABeginReleasesTheOldTargetsBeforeCreatingTheNewOnes)
{
    m_Holder.BeginBlur();
    auto& old = As<CLayerFilterBlur>();
    // The names are taken into objects of their own before the second BeginBlur, because that call
    // destroys the filter that the reference old points to. Do not use old after it.
    const mstring oldNames[] = {old.m_Targets[0].GetName(), old.m_Targets[1].GetName(),
                                old.m_Depth.GetName()};
    // Drops the messages of the first Begin; otherwise its registrations would come before the
    // deletes and the order check would fail.
    m_Stack.frame.messages.clear();
    m_Holder.BeginBlur();
    // A fresh blur: no previous frame, setup values.
    EXPECT_EQ(As<CLayerFilterBlur>().m_FrameIndex, 0);
    EXPECT_EQ(As<CLayerFilterBlur>().m_Alpha.GetValue(), 127);

    // An index of -1 means that no such message has been seen yet.
    int deleted = 0, firstRegist = -1, lastDelete = -1;
    const auto& messages = m_Stack.frame.messages;
    for (int i = 0; i < static_cast<int>(messages.size()); ++i)
    {
        const auto type = messages[static_cast<std::size_t>(i)]->type;
        if (type == RenderMessage::MESSAGETYPE_DELETETEXTURE ||
            type == RenderMessage::MESSAGETYPE_DELETESURFACE)
        {
            const auto& name =
                static_cast<const RenderMessage::DeleteTexture&>(*messages[static_cast<std::size_t>(i)]).name;
            // Each match adds 1, so the old names are counted however many other resources are
            // deleted as well.
            for (const mstring& n : oldNames)
                deleted += n == name;
            lastDelete = i;
        }
        // Only the earliest registration is kept, while lastDelete moves on with every delete. If
        // the last delete comes before the first registration, every delete comes before every
        // registration, so one comparison is enough.
        if ((type == RenderMessage::MESSAGETYPE_REGISTRTTEXTURE ||
             type == RenderMessage::MESSAGETYPE_REGISTSURFACE) &&
            firstRegist < 0)
            firstRegist = i;
    }
    // Three names: the two targets and the depth surface.
    EXPECT_EQ(deleted, 3);
    // With no registration the index would still be -1 and the comparison below would say nothing
    // about the order.
    ASSERT_GE(firstRegist, 0);
    EXPECT_LT(lastDelete, firstRegist);
}

// One case of the state table: a filter of the kind is begun, gets the values through SetState,
// runs for 30 frames and is then handed to the check.
struct STATEROW
{
    FILTERTYPE type;
    // The first value picks what to set on the filter and the rest are its arguments, so the same
    // first value means different things for different kinds.
    std::vector<int> values;
    // Checks the filter after the row and 30 frame steps (fades that take time have ended by then
    // when they last at most 30 frames; the check gets the frames stepped).
    std::function<void(ILayerFilter&)> check;
    // Shown with each failure of the row, since the checks themselves do not say which row they
    // belong to.
    const char* what;
};

// Casts a reference, so a filter of the wrong kind throws std::bad_cast and fails the test instead
// of giving a null pointer.
template <class F> F& Cast(ILayerFilter& f)
{
    return dynamic_cast<F&>(f);
}

// Rows that are too short or name nothing must leave the setup value, which their checks look for.
// What counts as too short differs: without a time the blur's alpha, the raster's height and the
// glow's strength change at once, while the wave's alpha, the noise's bure and the mosaic's block
// ignore the row. A time of 0 is accepted for the bure and acts at once.
TEST_F(CScriptFilterTest, FilterStateRowsShortRowsAndRowsThatNameNothing)
{
    using Blur = CLayerFilterBlur;
    // Scales, speeds and damping are given in thousandths: 1500 is 1.5 and 50 is 0.05. Times are
    // milliseconds at 60 frames a second, so 500 is 30 frames and 1000 is 60; the wave's alpha is
    // the exception and counts frames. The blur's alpha keeps only its low byte: 300 - 256 = 44.
    // The fish eye's depth is taken as it stands, so 20 is 20.0.
    const std::vector<STATEROW> rows = {
        {FILTERTYPE_BLUR, {0, 3}, [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_BlendState, 3); }, "blend"},
        {FILTERTYPE_BLUR,
         {0, 5},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_BlendState, 0); },
         "blend 5"},
        {FILTERTYPE_BLUR,
         {0, -1},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_BlendState, 0); },
         "blend -1"},
        {FILTERTYPE_BLUR,
         {0},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_BlendState, 0); },
         "blend short"},
        {FILTERTYPE_BLUR,
         {1, 1, 1500, 1500},
         [](ILayerFilter& f)
         {
             // With four values no centre is given and the middle of the screen is used: 800 / 2 =
             // 400 and 600 / 2 = 300.
             auto& b = Cast<Blur>(f);
             EXPECT_EQ(b.m_EffectType, 1);
             EXPECT_FLOAT_EQ(b.m_ScaleWidth, 1.5f);
             EXPECT_FLOAT_EQ(b.m_ScaleHeight, 1.5f);
             EXPECT_EQ(b.m_CenterX, 400);
             EXPECT_EQ(b.m_CenterY, 300);
         },
         "zoom about the centre"},
        {FILTERTYPE_BLUR,
         {1, 2, 1500, 1020, 100, 50},
         [](ILayerFilter& f)
         {
             // The centre is taken only when both coordinates are there, as here with six values.
             // The next row has five, and its lone 100 is ignored in favour of 400.
             auto& b = Cast<Blur>(f);
             EXPECT_EQ(b.m_EffectType, 2);
             EXPECT_FLOAT_EQ(b.m_ScaleHeight, 1.02f);
             EXPECT_EQ(b.m_CenterX, 100);
             EXPECT_EQ(b.m_CenterY, 50);
         },
         "shaken zoom about a point"},
        {FILTERTYPE_BLUR,
         {1, 1, 1500, 1500, 100},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_CenterX, 400); },
         "five values: the screen centre"},
        {FILTERTYPE_BLUR,
         {1, 1, 1500},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_EffectType, 0); },
         "short"},
        {FILTERTYPE_BLUR,
         {1, 3, 1500, 1500},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_EffectType, 0); },
         "kind 3"},
        {FILTERTYPE_BLUR, {1, 0}, [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_EffectType, 0); }, "plain"},
        {FILTERTYPE_BLUR,
         {2, 300, 500},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_Alpha.GetValue(), 44); },
         "alpha as a byte after 30 frames"},
        {FILTERTYPE_BLUR,
         {2, 0},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_Alpha.step, 0); },
         "alpha now"},
        {FILTERTYPE_BLUR,
         {7, 1},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<Blur>(f).m_Alpha.GetValue(), 127); },
         "no row"},
        {FILTERTYPE_LASTER,
         {0, 500, 1000},
         [](ILayerFilter& f)
         {
             // 1000 ms is 60 steps, so after 30 frames the speed is halfway from 0 to 500 / 1000:
             // 0.25.
             auto& l = Cast<CLayerFilterLaster>(f);
             EXPECT_EQ(l.m_Speed.step, 60);
             EXPECT_FLOAT_EQ(l.m_Speed.end, 0.5f);
             EXPECT_FLOAT_EQ(l.m_Speed.GetValue(), 0.25f);
         },
         "raster speed"},
        {FILTERTYPE_LASTER,
         {1, 20000},
         [](ILayerFilter& f)
         { EXPECT_FLOAT_EQ(Cast<CLayerFilterLaster>(f).m_HeightCounter.GetValue(), 20.0f); },
         "raster height at once"},
        {FILTERTYPE_LASTER,
         {1},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterLaster>(f).m_HeightCounter.end, 0); },
         "raster short"},
        {FILTERTYPE_WAVE,
         {0, 400, 300, 5000},
         [](ILayerFilter& f) { EXPECT_NE(Cast<CLayerFilterWave>(f).Height(20, 15), 0.0f); },
         "impulse"},
        {FILTERTYPE_WAVE,
         {0, 400, 300},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterWave>(f).Height(20, 15), 0.0f); },
         "impulse short"},
        {FILTERTYPE_WAVE,
         {1, 2500},
         [](ILayerFilter& f) { EXPECT_FLOAT_EQ(Cast<CLayerFilterWave>(f).m_WaveSpeed, 2.5f); },
         "speed"},
        {FILTERTYPE_WAVE,
         {2, 50},
         [](ILayerFilter& f) { EXPECT_FLOAT_EQ(Cast<CLayerFilterWave>(f).m_AnimateSpeed, 0.05f); },
         "time step"},
        {FILTERTYPE_WAVE,
         {3, 900},
         [](ILayerFilter& f) { EXPECT_FLOAT_EQ(Cast<CLayerFilterWave>(f).m_WaveInvPower, 0.9f); },
         "damping"},
        {FILTERTYPE_WAVE,
         {4, 255, 30},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterWave>(f).m_Alpha.GetValue(), 255); },
         "alpha over 30 frames"},
        {FILTERTYPE_WAVE,
         {4, 255},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterWave>(f).m_Alpha.GetValue(), 0); },
         "alpha short"},
        {FILTERTYPE_TVNOISE,
         {0, 4, 0},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterTVNoise>(f).m_Bure.GetValue(), 4); },
         "bure"},
        {FILTERTYPE_TVNOISE,
         {0},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterTVNoise>(f).m_Bure.GetValue(), 0); },
         "bure short"},
        {FILTERTYPE_TVNOISE,
         {0, 4},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterTVNoise>(f).m_Bure.GetValue(), 0); },
         "bure without its time"},
        {FILTERTYPE_MOSAIC,
         {0, 20, 500},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterMosaic>(f).m_Pixel.GetValue(), 20); },
         "block after 30 frames"},
        {FILTERTYPE_MOSAIC,
         {0, 20},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterMosaic>(f).m_Pixel.GetValue(), 1); },
         "block short"},
        {FILTERTYPE_FISHEYE,
         {0, 20, 500},
         [](ILayerFilter& f)
         { EXPECT_FLOAT_EQ(Cast<CLayerFilterFishEye>(f).m_DepthCounter.GetValue(), 20.0f); },
         "depth after 30 frames"},
        {FILTERTYPE_FISHEYE,
         {1, 20, 500},
         [](ILayerFilter& f)
         { EXPECT_FLOAT_EQ(Cast<CLayerFilterFishEye>(f).m_DepthCounter.GetValue(), 0.0f); },
         "no row"},
        {FILTERTYPE_GLOW,
         {0, 1},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterGlow>(f).m_Divisor, 1); },
         "divisor"},
        {FILTERTYPE_GLOW,
         {0},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterGlow>(f).m_Divisor, 7); },
         "divisor short"},
        {FILTERTYPE_GLOW,
         {1, 50, 1000},
         [](ILayerFilter& f)
         {
             // The strength is given in percent of 255: 50 gives 127.5, cut to 127. After 30 of
             // the 60 steps it has gone half of the way from the setup's 24, in whole numbers 24 +
             // 103 / 2 = 24 + 51 = 75.
             auto& g = Cast<CLayerFilterGlow>(f);
             EXPECT_EQ(g.m_Strength.end, 127);
             EXPECT_EQ(g.m_Strength.step, 60);
             EXPECT_EQ(g.m_Strength.GetValue(), 24 + (127 - 24) / 2);
         },
         "strength over 60 frames"},
        {FILTERTYPE_GLOW,
         {1, 50},
         [](ILayerFilter& f) { EXPECT_EQ(Cast<CLayerFilterGlow>(f).m_Strength.GetValue(), 127); },
         "strength at once"},
    };
    for (const STATEROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new filter for each row, so nothing set by an earlier row can reach this one, even
        // when both have the same kind.
        Begin(row.type);
        m_Holder.SetState(row.values);
        // Thirty frames are exactly the 500 ms used by several rows. The filter is updated
        // directly; the holder takes no part in the stepping.
        for (int i = 0; i < 30; ++i)
            m_Holder.GetFilter()->Update();
        row.check(*m_Holder.GetFilter());
    }
    // Mosaic: the block size has not reached 20 after 29 frames but has after 30.
    m_Holder.BeginMosaic();
    // The table looks only after 30 frames and would also pass if the fade ended early. Stopping
    // one frame short pins down its length.
    m_Holder.SetState({0, 20, 500});
    for (int i = 0; i < 29; ++i)
        m_Holder.GetFilter()->Update();
    EXPECT_LT(As<CLayerFilterMosaic>().m_Pixel.GetValue(), 20);

    // With no filter and with no values nothing happens.
    m_Holder.End();
    m_Holder.SetState({0, 5});
    // An empty list has no first value to choose by, so it must be turned away before that value
    // is read.
    m_Holder.SetState({});
    EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_NONE);
}

// The blur, the wave and the glow are compared with literal text, which fixes key names, order and
// the six decimals. The other kinds are checked only for saving, loading and saving again to the
// same bytes.
TEST_F(CScriptFilterTest, EachKindSavesItsKeysInOrderAndRestores)
{
    m_Holder.BeginBlur();
    // The three calls add up on one filter, as the saved text shows: each sets its own part and
    // leaves the others alone.
    m_Holder.SetState({0, 1});
    m_Holder.SetState({1, 2, 1020, 1020, 100, 200});
    m_Holder.SetState({2, 200, 1000});
    // Stops the alpha in the middle of its fade: 1000 ms is 60 steps and 30 are done. The start
    // written is the setup's 127, not the value reached by now.
    for (int i = 0; i < 30; ++i)
        m_Holder.GetFilter()->Update();
    const std::string blur = Saved();
    EXPECT_EQ(blur, "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n"
                    "<filterstatus><filtertype>1</filtertype>\n"
                    "<option><bltstate>1</bltstate>\n"
                    "<effecttype>2</effecttype>\n"
                    "<scalewidth>1.020000</scalewidth>\n"
                    "<scaleheight>1.020000</scaleheight>\n"
                    "<offsetx>100</offsetx>\n"
                    "<offsety>200</offsety>\n"
                    "<alphastart>127</alphastart>\n"
                    "<alphaend>200</alphaend>\n"
                    "<alphastep>60</alphastep>\n"
                    "<alphanowstep>30</alphanowstep>\n"
                    "</option>\n"
                    "</filterstatus>\n");
    Restore(blur);
    ASSERT_EQ(m_Holder.GetType(), FILTERTYPE_BLUR);
    // The fade goes on from step 30 after a load instead of starting again.
    EXPECT_EQ(As<CLayerFilterBlur>().m_Alpha.nowstep, 30);
    // The saved text has no key for the frame index, so the restored blur starts without a
    // previous frame.
    EXPECT_EQ(As<CLayerFilterBlur>().m_FrameIndex, 0);
    EXPECT_EQ(Saved(), blur);

    m_Holder.BeginWave();
    // This time is in frames, so the saved step is 30 and not a converted value; the five updates
    // below give the 5 in alphanow.
    m_Holder.SetState({4, 255, 30});
    m_Holder.SetState({3, 990});
    // Disturbs the surface so that the flatness checked after the restore means something: the
    // heights have no key in the saved text.
    m_Holder.SetState({0, 400, 300, 5000});
    for (int i = 0; i < 5; ++i)
        m_Holder.GetFilter()->Update();
    const std::string wave = Saved();
    EXPECT_EQ(wave, "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n"
                    "<filterstatus><filtertype>3</filtertype>\n"
                    "<option><wavespeed>1.000000</wavespeed>\n"
                    "<animatespeed>0.100000</animatespeed>\n"
                    "<waveinvpower>0.990000</waveinvpower>\n"
                    "<alphabegin>0</alphabegin>\n"
                    "<alphaend>255</alphaend>\n"
                    "<alphastep>30</alphastep>\n"
                    "<alphanow>5</alphanow>\n"
                    "</option>\n"
                    "</filterstatus>\n");
    Restore(wave);
    ASSERT_EQ(m_Holder.GetType(), FILTERTYPE_WAVE);
    // A restored wave is flat.
    EXPECT_EQ(As<CLayerFilterWave>().Height(20, 15), 0.0f);
    EXPECT_EQ(Saved(), wave);

    m_Holder.BeginGlow();
    // Moves the divisor away from its setup value of 7. The glow saves an empty option, so this 3
    // is lost and the restored filter has 7 again.
    m_Holder.SetState({0, 3});
    const std::string glow = Saved();
    EXPECT_EQ(glow, "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n"
                    "<filterstatus><filtertype>7</filtertype>\n"
                    "<option></option>\n"
                    "</filterstatus>\n");
    Restore(glow);
    ASSERT_EQ(m_Holder.GetType(), FILTERTYPE_GLOW);
    EXPECT_EQ(As<CLayerFilterGlow>().m_Divisor, 7);
    EXPECT_EQ(As<CLayerFilterGlow>().m_Strength.GetValue(), 24);

    // The other kinds: what is saved loads back to the same bytes.
    const std::vector<std::pair<FILTERTYPE, std::vector<std::vector<int>>>> others = {
        {FILTERTYPE_LASTER, {{0, 250, 1000}, {1, 20000, 500}}},
        {FILTERTYPE_TVNOISE, {{0, 4, 1000}}},
        {FILTERTYPE_MOSAIC, {{0, 8, 500}}},
        {FILTERTYPE_FISHEYE, {{0, -100, 1000}}},
    };
    for (const auto& [type, states] : others)
    {
        SCOPED_TRACE(type);
        Begin(type);
        for (const auto& s : states)
            m_Holder.SetState(s);
        // The shortest time above, 500 ms, is 30 frames, so ten updates leave every fade
        // unfinished and its current step has to survive the save.
        for (int i = 0; i < 10; ++i)
            m_Holder.GetFilter()->Update();
        const std::string bytes = Saved();
        Restore(bytes);
        ASSERT_EQ(m_Holder.GetType(), type);
        EXPECT_EQ(Saved(), bytes);
    }
}

// Wraps the inner text in the same header and root element that Saved returns. The text goes in
// unescaped, so a test can write any elements in any order, including ones that a save would not
// produce.
std::string Status(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n<filterstatus>" + inner + "</filterstatus>\n";
}

// Loads hand-written states: kinds out of range, keys in the wrong order, missing keys and values
// outside their limits. The values used for missing keys are those of the load, which can differ
// from what the Begin calls set.
TEST_F(CScriptFilterTest, RestoringDamagedAndPartialStates)
{
    // A kind outside 1 to 7 gives no filter and its option is skipped.
    for (const char* type : {"0", "8", "-1"})
    {
        Restore(Status(std::string("<filtertype>") + type +
                       "</filtertype><option><bltstate>1</bltstate></option>"));
        EXPECT_EQ(m_Holder.GetType(), FILTERTYPE_NONE) << type;
        EXPECT_EQ(m_Holder.GetFilter(), nullptr);
    }
    // An option before its kind is skipped too; a missing option leaves the setup values.
    Restore(Status("<option><pixelend>8</pixelend></option><filtertype>5</filtertype>"));
    ASSERT_EQ(m_Holder.GetType(), FILTERTYPE_MOSAIC);
    EXPECT_EQ(As<CLayerFilterMosaic>().m_Pixel.GetValue(), 1);

    // The blur's load defaults: alpha 255 (not the setup's 127), centre at the screen's middle; a blend
    // state outside 0 to 4 becomes 0.
    Restore(Status(
        "<filtertype>1</filtertype><option><bltstate>9</bltstate><effecttype>1</effecttype></option>"));
    ASSERT_EQ(m_Holder.GetType(), FILTERTYPE_BLUR);
    auto& blur = As<CLayerFilterBlur>();
    EXPECT_EQ(blur.m_BlendState, 0);
    EXPECT_EQ(blur.m_EffectType, 1);
    EXPECT_EQ(blur.m_Alpha.GetValue(), 255);
    EXPECT_EQ(blur.m_CenterX, 400);
    EXPECT_EQ(blur.m_CenterY, 300);
    // A missing scale loads as 0, unlike the centre, which falls back to the middle of the screen.
    EXPECT_EQ(blur.m_ScaleWidth, 0.0f);

    // Nowsteps are capped at their steps.
    Restore(Status("<filtertype>4</filtertype><option><burestart>0</burestart><bureend>6</bureend>"
                   "<burestep>10</burestep><burenowstep>99</burenowstep></option>"));
    EXPECT_EQ(As<CLayerFilterTVNoise>().m_Bure.nowstep, 10);
    EXPECT_EQ(As<CLayerFilterTVNoise>().m_Bure.GetValue(), 6);
    // One step too many is enough to be capped: 31 of 30 becomes 30.
    Restore(Status("<filtertype>3</filtertype><option><alphabegin>0</alphabegin><alphaend>255</alphaend>"
                   "<alphastep>30</alphastep><alphanow>31</alphanow></option>"));
    EXPECT_EQ(As<CLayerFilterWave>().m_Alpha.nowstep, 30);
    // A missing wave key is 0, not its setup value.
    EXPECT_EQ(As<CLayerFilterWave>().m_WaveSpeed, 0.0f);
    EXPECT_EQ(As<CLayerFilterWave>().m_WaveInvPower, 0.0f);

    // A raster without "line" would divide by zero: lines 10 apart.
    Restore(Status("<filtertype>2</filtertype><option><rotate>0.5236</rotate></option>"));
    ASSERT_EQ(m_Holder.GetType(), FILTERTYPE_LASTER);
    EXPECT_EQ(As<CLayerFilterLaster>().m_Line, 10);
    // The raster's points exist right after the load, before any update.
    EXPECT_FALSE(As<CLayerFilterLaster>().m_Points.empty());
    // An angle no folding can bring into range does not hang the load.
    Restore(Status("<filtertype>2</filtertype><option><rotate>1e30</rotate><line>10</line></option>"));
    EXPECT_GE(As<CLayerFilterLaster>().m_Angle, 0.0f);
    EXPECT_LT(As<CLayerFilterLaster>().m_Angle, 3.1415927f);
}

} // namespace
