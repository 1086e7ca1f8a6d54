// The layer drawables without the driver: animation timing and its frame files, the effect holder's
// argument routing through a recording maker, its save and load, the model's outline record and light,
// the sprite's saved loop flag, and every drawable's "option" element byte for byte, damaged ones failing
// cleanly.

#include "game/adv/layer/LayerDrawables.h"
#include "game/adv/layer/CLayerDrawAnimation.h"
#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/layer/CScriptLayer.h"
#include "game/adv/layer/LayerDrawCommon.h"
#include "game/adv/layer/LayerDrawModels.h"
#include "game/adv/layer/LayerDrawPictures.h"
#include "support/XmlElement.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Vexa::String::FromASCII;

// Gives two lowercase digits for each byte, so Shift-JIS paths can be compared as plain ASCII. The
// byte 0x89 becomes "89".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Bytes are taken as unsigned char: with a signed char, 0x89 would be negative and so would
    // the index c >> 4.
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// --- animation

// Ticks, play speed and end state against the frame shown (-1: nothing) for row 0 (17 frames at 30 a
// second over the 60-tick clock).
TEST(LayerDrawAnimationTest, FrameOfTicksSpeedAndEndState)
{
    struct CASE
    {
        int ticks, speed, endState, frame;
    };
    // The expected frame is ticks x speed / 1000 / 2 rounded down, as 30 frames a second is half
    // the tick rate: 33 ticks at 1000 give 16, 3 ticks at 500 give 0. From frame 17 on, end state
    // 0 shows nothing, 1 holds frame 16 and 2 wraps, so 36 ticks give 18 % 17 = 1.
    const CASE cases[] = {
        {0, 1000, 0, 0},
        {1, 1000, 0, 0},
        {2, 1000, 0, 1},
        {3, 1000, 0, 1},
        {33, 1000, 0, 16},
        {34, 1000, 0, -1},
        {34, 1000, 1, 16},
        {900, 1000, 1, 16},
        {34, 1000, 2, 0},
        {36, 1000, 2, 1},
        {3, 500, 0, 0},
        {4, 500, 0, 1},
        {8, 500, 0, 2},
        {1000, 0, 0, 0},
        {0, 2000, 0, 0},
        {1, 2000, 0, 1},
        {5, 2000, 0, 5},    // a negative speed stays below frame 0: nothing is shown
        {10, -1000, 2, -1}, // the end state past 2 counts as 0
        {34, 1000, 7, -1},
        {34, 1000, -1, -1},
        // ticks x speed past 32 bits
        {3000000, 1000, 2, 1500000 % 17},
    };
    for (const CASE& c : cases)
    {
        CLayerDrawAnimation animation(0, c.endState, c.speed);
        // At most ten ticks are really stepped. Larger counts are written into the saved text
        // below, so three million ticks cost nothing.
        for (int i = 0; i < 10 && i < c.ticks; ++i)
            animation.Update();
        // Run the rest through a save, which holds the tick counter.
        std::string saved = vexatest::SaveElement("option", [&](Vexa::CXMLWriter& w) { animation.Save(w); });
        // This must match the saved text exactly. For 34 ticks the counter stands at 10 and is
        // rewritten to 34; for counts up to ten the replacement changes nothing.
        const std::string from =
            "<framecount>" + std::to_string(c.ticks < 10 ? c.ticks : 10) + "</framecount>";
        const std::size_t at = saved.find(from);
        ASSERT_NE(at, std::string::npos) << saved;
        saved.replace(at, from.size(), "<framecount>" + std::to_string(c.ticks) + "</framecount>");
        CLayerDrawAnimation loaded;
        vexatest::LoadElement(saved, [&](Vexa::CXMLReader& r) { loaded.Load(r); });
        EXPECT_EQ(loaded.CurrentFrame(), c.frame)
            << "ticks " << c.ticks << " speed " << c.speed << " end state " << c.endState;
        // An end state outside 0 to 2 reads back as 0 after the round trip, so 7 and -1 both
        // become 0.
        EXPECT_EQ(loaded.GetEndState(), c.endState >= 0 && c.endState <= 2 ? c.endState : 0);
    }
}

TEST(LayerDrawAnimationTest, PlayNumbersOutsideTheTableLeaveItEmpty)
{
    // The rows run from 0 to 12, so -1 and 13 are the nearest numbers outside on either side.
    for (int playNo : {-1, 13, 1000000})
    {
        CLayerDrawAnimation animation(playNo, 2, 1000);
        EXPECT_EQ(animation.GetPlayNo(), -1);
        EXPECT_EQ(animation.CurrentFrame(), -1);
        EXPECT_EQ(CLayerDrawAnimation::GetRow(playNo), nullptr);
    }
    // A damaged save with play number 13 loads as an empty drawable.
    CLayerDrawAnimation loaded;
    // This goes through Load instead of the constructor, so the range of the play number has to be
    // checked on that path too.
    vexatest::LoadElement(
        "<option><playno>13</playno><playspeed>1000</playspeed><endstate>2</endstate></option>",
        [&](Vexa::CXMLReader& r) { loaded.Load(r); });
    EXPECT_EQ(loaded.CurrentFrame(), -1);
}

TEST(LayerDrawAnimationTest, FramePathsInShiftJis)
{
    // "sec\殴り\no0003.jpg", "sec\オーラ黒前\no0000029.jpg", "sec\斬り１\no0000.jpg" (a full-width one).
    EXPECT_EQ(Hex(CLayerDrawAnimation::FramePath(*CLayerDrawAnimation::GetRow(0), 3)),
              "7365635c89a382e85c6e6f303030332e6a7067");
    // The digit count belongs to the row: row 11 pads frame 29 to seven digits, while row 0 pads
    // frame 3 to four.
    EXPECT_EQ(Hex(CLayerDrawAnimation::FramePath(*CLayerDrawAnimation::GetRow(11), 29)),
              "7365635c8349815b83898d95914f5c6e6f303030303032392e6a7067");
    EXPECT_EQ(Hex(CLayerDrawAnimation::FramePath(*CLayerDrawAnimation::GetRow(1), 0)),
              "7365635c8e6182e882505c6e6f303030302e6a7067");
    // Indexed by row number up to ROW_COUNT, so a row added to the table needs its frame count
    // added here, in the same position.
    const int counts[] = {17, 20, 41, 43, 14, 14, 16, 59, 114, 30, 30, 30, 30};
    for (int i = 0; i < CLayerDrawAnimation::ROW_COUNT; ++i)
    {
        EXPECT_EQ(CLayerDrawAnimation::GetRow(i)->frameCount, counts[i]);
        EXPECT_EQ(CLayerDrawAnimation::GetRow(i)->fps, 30);
    }
}

TEST(LayerDrawAnimationTest, EachDrawableHasATextureNameOfItsOwn)
{
    // Both animations are alive at once, so the names compared belong to two drawables existing
    // side by side.
    CLayerDrawAnimation front(11, 2, 1000), back(12, 2, 1000);
    EXPECT_NE(front.GetTextureName(), back.GetTextureName());
    // Nothing saved holds the name.
    const std::string saved = vexatest::SaveElement("option", [&](Vexa::CXMLWriter& w) { front.Save(w); });
    EXPECT_EQ(saved.find("CLayerDrawAnimation"), std::string::npos);
}

// --- effect holder

std::vector<EFFECTSETUP>& Made()
{
    // One list shared by all tests, in the order the effects were made. Tests pick a set-up by
    // that order, which is why the fixture empties the list before each of its tests.
    static std::vector<EFFECTSETUP> made;
    return made;
}

// Takes the place of a real effect: it counts the calls passed on by the holder and plays a
// loading that ends after some polls, never ends or fails.
class CRecordedEffect : public CLayerDrawEffectBase
{
public:
    void Update() override { ++updates; }
    void Draw(Vexa::CGraphic&) override { ++draws; }
    bool IsLoading() override
    {
        if (fail)
            throw Vexa::CException("test", FromASCII("the effect's picture is missing"), 1);
        // The counter drops on each call, so 20 answers true twenty times and false on the 21st.
        // At 0 the first answer is already false, unless stuck keeps it true.
        return loadingPolls-- > 0 || stuck;
    }
    int updates = 0, draws = 0, loadingPolls = 0;
    bool stuck = false, fail = false;
};

// Read by Record when an effect is made and copied into it, so they must be set before Create or
// Load; a later change does not reach an effect that already exists.
int g_LoadingPolls = 0;
bool g_Stuck = false, g_Fail = false;

boost::shared_ptr<CLayerDrawEffectBase> Record(const EFFECTSETUP& setup)
{
    // Stores a copy, so the set-up can still be examined after the caller's own one is gone.
    Made().push_back(setup);
    auto effect = boost::make_shared<CRecordedEffect>();
    effect->loadingPolls = g_LoadingPolls;
    effect->stuck = g_Stuck;
    effect->fail = g_Fail;
    return effect;
}

class LayerDrawEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Made().clear();
        g_LoadingPolls = 0;
        g_Stuck = g_Fail = false;
        // Setting a maker returns the one it replaces, which is kept so that TearDown can put it
        // back.
        m_Before = SetLayerEffectMaker(&Record);
    }
    void TearDown() override
    {
        SetLayerEffectMaker(m_Before);
        // The timeout is static and so shared by all holders; the test that shortens it would
        // otherwise affect later ones.
        CLayerDrawEffect::s_LoadTimeoutMs = 30000;
    }
    // Consecutive integers from first, so by default each value equals its position counted from 1
    // and shows which argument landed where. A count of 0 gives an empty tag.
    static Vexa::CDataTag Numbers(int count, int first = 1)
    {
        Vexa::CDataTag tag;
        for (int i = 0; i < count; ++i)
            tag.AddInt(first + i);
        return tag;
    }
    LayerEffectMaker m_Before = nullptr;
};

TEST_F(LayerDrawEffectTest, RoutesArgumentCountsToTheEffect)
{
    struct CASE
    {
        int number, count;
        bool made;
        std::size_t values, keys;
    };
    // Effect 1 is made from 1 argument or from 12 and more, with what follows the 13th dropped.
    // Effect 2 turns 15 arguments into 13 values because three of them form one vector. Effect 5
    // groups by four and rounds up, so 9 arguments give 3 keys and 8 give 2. Effects 3 and 4 are
    // made without any values, and numbers 8, 0 and -1 make nothing.
    const CASE cases[] = {
        {1, 1, true, 1, 0},   {1, 5, false, 0, 0},  {1, 11, false, 0, 0}, {1, 12, true, 12, 0},
        {1, 13, true, 13, 0}, {1, 20, true, 13, 0}, {2, 1, true, 1, 0},   {2, 14, false, 0, 0},
        {2, 15, true, 13, 0}, {2, 0, false, 0, 0},  {3, 4, true, 0, 0},   {4, 0, true, 0, 0},
        {5, 9, true, 0, 3},   {5, 8, true, 0, 2},   {6, 3, true, 1, 0},   {7, 3, true, 3, 0},
        {8, 3, false, 0, 0},  {0, 1, false, 0, 0},  {-1, 1, false, 0, 0},
    };
    for (const CASE& c : cases)
    {
        Made().clear();
        CLayerDrawEffect holder;
        holder.Create(c.number, Numbers(c.count));
        EXPECT_EQ(holder.GetEffect() != nullptr, c.made) << c.number << " with " << c.count;
        // The number and the full argument list stay in the holder even if no effect is made or
        // some arguments are dropped: with 20 arguments the count is 20, though the effect gets 13
        // values.
        EXPECT_EQ(holder.GetNumber(), c.number);
        EXPECT_EQ(holder.GetArguments().GetCount(), c.count);
        // Has to stop the test on a mismatch, since the checks below read element 0.
        ASSERT_EQ(Made().size(), c.made ? 1u : 0u);
        if (c.made)
        {
            EXPECT_EQ(Made()[0].number, c.number);
            EXPECT_EQ(Made()[0].values.size(), c.values) << c.number << " with " << c.count;
            EXPECT_EQ(Made()[0].keys.size(), c.keys);
        }
    }
}

TEST_F(LayerDrawEffectTest, ConvertsTheValuesAsEachEffectTakesThem)
{
    // Effect 1 with 13: six integers, three scaled floats, three integers, a percentage of 255.
    CLayerDrawEffect one;
    Vexa::CDataTag a;
    for (int v : {1, 2, 3, 4, 5, 6, 1500, 90, -250, 10, 11, 12, 50})
        a.AddInt(v);
    one.Create(1, a);
    ASSERT_EQ(Made().size(), 1u);
    // A reference into the list Made() returns, to be used only until the next Create: that adds
    // an element and may move the others. The same goes for w and k below.
    const std::vector<EFFECTVALUE>& v = Made()[0].values;
    EXPECT_EQ(v[5].kind, EFFECTVALUE::KIND_INT);
    EXPECT_EQ(v[5].i, 6);
    EXPECT_EQ(v[6].kind, EFFECTVALUE::KIND_FLOAT);
    EXPECT_FLOAT_EQ(v[6].f, 1.5f);
    // Degrees become radians by the factor pi / 180, so 90 gives about 1.5708. The values on
    // either side are thousandths: 1500 is 1.5 and -250 is -0.25.
    EXPECT_FLOAT_EQ(v[7].f, 90 * 0.017453292f);
    EXPECT_FLOAT_EQ(v[8].f, -0.25f);
    EXPECT_EQ(v[11].i, 12);
    // 50 percent of 255 is 127.5, and the fraction is cut off rather than rounded up.
    EXPECT_EQ(v[12].i, 127);

    // Effect 2 with 15: eight integers, a vector of three, four integers.
    CLayerDrawEffect two;
    // The arguments 1 to 8 become values 0 to 7, then 9, 10 and 11 form the vector at index 8, and
    // 12 to 15 fill indexes 9 to 12.
    two.Create(2, Numbers(15));
    const std::vector<EFFECTVALUE>& w = Made()[1].values;
    EXPECT_EQ(w[7].i, 8);
    EXPECT_EQ(w[8].kind, EFFECTVALUE::KIND_VECTOR);
    EXPECT_FLOAT_EQ(w[8].v.x, 9);
    EXPECT_FLOAT_EQ(w[8].v.z, 11);
    EXPECT_EQ(w[12].i, 15);

    // Effect 5: keys of four, the last group of one filled with 0.
    CLayerDrawEffect five;
    // The groups are 1 2 3 4, then 5 6 7 8, then 9 0 0 0. The first number of a group is x, the
    // second y and the fourth the time.
    five.Create(5, Numbers(9));
    const std::vector<PATHKEY>& k = Made()[2].keys;
    EXPECT_FLOAT_EQ(k[1].x, 5);
    EXPECT_EQ(k[1].time, 8);
    EXPECT_FLOAT_EQ(k[2].x, 9);
    EXPECT_FLOAT_EQ(k[2].y, 0);
    EXPECT_EQ(k[2].time, 0);

    // Effect 6 the first value; effect 7 every value as its text.
    CLayerDrawEffect six;
    six.Create(6, Numbers(3, 40));
    EXPECT_EQ(Made()[3].values[0].i, 40);
    CLayerDrawEffect seven;
    Vexa::CDataTag names;
    names.AddString(Vexa::Mstr("カード１"));
    names.AddInt(-3);
    seven.Create(7, names);
    EXPECT_EQ(Made()[4].values[0].s, Vexa::Mstr("カード１"));
    EXPECT_EQ(Made()[4].values[1].s, FromASCII("-3"));
}

TEST_F(LayerDrawEffectTest, EffectsOneAndTwoAreLeftOutOfAFlaggedDraw)
{
    CLayerErase erase;
    Vexa::CGraphicEx graphic; // not initialised: whatever it is given is dropped
    for (int number : {1, 2, 6})
    {
        CLayerDrawEffect holder;
        holder.Create(number, Numbers(1));
        // The cast holds because the fixture's maker makes only this type. The holder keeps
        // ownership, so the pointer is good only while the holder lives.
        auto* effect = static_cast<CRecordedEffect*>(holder.GetEffect().get());
        holder.Update();
        // One plain draw and one flagged draw: effects 1 and 2 see only one of them, effect 6 sees
        // both.
        holder.Draw(erase, LAYERDRAWINFO(), graphic, 0);
        holder.Draw(erase, LAYERDRAWINFO(), graphic, 1);
        EXPECT_EQ(effect->updates, 1);
        EXPECT_EQ(effect->draws, number == 6 ? 2 : 1) << number;
    }
}

TEST_F(LayerDrawEffectTest, SavesNumbersAndNamesAndLoadsThemBack)
{
    CLayerDrawEffect holder;
    Vexa::CDataTag a;
    a.AddString(Vexa::Mstr("card\\カード01.png"));
    a.AddInt(-12);
    a.AddString(FromASCII("back"));
    holder.Create(7, a);
    const std::string saved = vexatest::SaveElement("option", [&](Vexa::CXMLWriter& w) { holder.Save(w); });
    CLayerDrawEffect loaded;
    vexatest::LoadElement(saved, [&](Vexa::CXMLReader& r) { loaded.Load(r); });
    ASSERT_EQ(loaded.GetArguments().GetCount(), 3);
    EXPECT_EQ(loaded.GetArguments().GetString(0, {}), Vexa::Mstr("card\\カード01.png"));
    EXPECT_EQ(loaded.GetArguments().GetInt(1), -12);
    EXPECT_EQ(loaded.GetArguments().GetString(2, {}), FromASCII("back"));
    // Comparing the text of a second save also catches a change in how an argument is stored that
    // the getters above would not show.
    EXPECT_EQ(vexatest::SaveElement("option", [&](Vexa::CXMLWriter& w) { loaded.Save(w); }), saved);
    // Create and Load each go through the maker, so entry 1 is the effect rebuilt from the save.
    ASSERT_EQ(Made().size(), 2u);
    EXPECT_EQ(Made()[1].values[0].s, Vexa::Mstr("card\\カード01.png"));

    // A save of integers only, as older saves are, loads as before.
    CLayerDrawEffect old;
    vexatest::LoadElement("<option><effectno>1</effectno><effectarg>7</effectarg></option>",
                          [&](Vexa::CXMLReader& r) { old.Load(r); });
    EXPECT_EQ(old.GetNumber(), 1);
    EXPECT_EQ(old.GetArguments().GetInt(0), 7);
    EXPECT_NE(old.GetEffect(), nullptr);
}

TEST_F(LayerDrawEffectTest, LoadWaitsForTheEffectThrowsItsFailureAndGivesUp)
{
    const std::string doc = "<option><effectno>7</effectno><effectarg>card\\missing.png</effectarg></option>";
    // Load has to use up all twenty polls itself. If it returned early, the IsLoading call after
    // it would still answer true.
    g_LoadingPolls = 20;
    CLayerDrawEffect waited;
    vexatest::LoadElement(doc, [&](Vexa::CXMLReader& r) { waited.Load(r); });
    EXPECT_FALSE(waited.IsLoading());

    g_LoadingPolls = 0;
    g_Fail = true;
    CLayerDrawEffect failed;
    // The exception comes from IsLoading, polled during the load, and has to get out through Load
    // instead of being swallowed.
    EXPECT_THROW(vexatest::LoadElement(doc, [&](Vexa::CXMLReader& r) { failed.Load(r); }), Vexa::CException);

    g_Fail = false;
    g_Stuck = true;
    // Fifty milliseconds instead of the usual thirty seconds, as this effect never finishes and
    // the test has to sit out the whole wait.
    CLayerDrawEffect::s_LoadTimeoutMs = 50;
    CLayerDrawEffect stuck;
    try
    {
        vexatest::LoadElement(doc, [&](Vexa::CXMLReader& r) { stuck.Load(r); });
        ADD_FAILURE() << "a load that never ends did not throw";
    }
    catch (const Vexa::CException& e)
    {
        // The message has to name the argument that could not be loaded. It is converted to a byte
        // string first so that it can be searched.
        EXPECT_NE(Vexa::String::ToSJIS(e.GetMessage()).find("card\\missing.png"), std::string::npos);
    }
}

// --- model and sprite

TEST(LayerDrawModelTest, OutlineIsWhiteOfWidthTwoBeforeAndAfterAReload)
{
    CLayerDrawModel model;
    // Empty names load no file, but the call still sets the outline to white and width 2.
    model.LoadFiles({}, {});
    EXPECT_EQ(model.GetLineColor(), 0xFFFFFFFFu);
    EXPECT_EQ(model.GetLineBold(), 2);
    const std::string saved = vexatest::SaveElement("option", [&](Vexa::CXMLWriter& w) { model.Save(w); });
    EXPECT_NE(saved.find("<modelfileName"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<shadowfileName"), std::string::npos);
    // A model loaded without outline keys gets colour 0 and width 1, so the white and the 2
    // checked here can only have come from the save.
    CLayerDrawModel loaded;
    vexatest::LoadElement(saved, [&](Vexa::CXMLReader& r) { loaded.Load(r); });
    EXPECT_EQ(loaded.GetLineColor(), 0xFFFFFFFFu);
    EXPECT_EQ(loaded.GetLineBold(), 2);
    const Vexa::LIGHTINFO light = loaded.MakeLight(LAYERDRAWINFO());
    for (float c : light.reserved)
        EXPECT_FLOAT_EQ(c, 1);
    // An empty model name is nothing to load.
    EXPECT_FALSE(loaded.IsLoading());

    // Missing keys: colour 0 and width 1; the colour packs the low bytes.
    CLayerDrawModel bare;
    // 257 is 0x101, of which the low byte 0x01 goes into bits 16 to 23; alpha 128 is 0x80 in the
    // top byte. Green and blue are missing and count as 0, which gives 0x80010000.
    vexatest::LoadElement("<option><linecolorr>257</linecolorr><linecolora>128</linecolora></option>",
                          [&](Vexa::CXMLReader& r) { bare.Load(r); });
    EXPECT_EQ(bare.GetLineColor(), 0x80010000u);
    EXPECT_EQ(bare.GetLineBold(), 1);
}

TEST(LayerDrawModelTest, LightDirectionFromTheAngles)
{
    CLayerDrawModel model;
    model.LoadFiles({}, {});
    struct CASE
    {
        float lightX, lightY;
    };
    for (const CASE& c : {CASE{0, 0}, CASE{90, 0}, CASE{30, 45}, CASE{-60, 200}, CASE{90, 90}})
    {
        LAYERDRAWINFO info;
        info.lightX = c.lightX;
        info.lightY = c.lightY;
        const Vexa::VECTOR3DF d = model.MakeLight(info).direction;
        const float lx = c.lightX * 0.017453292f, ly = c.lightY * 0.017453292f;
        const float x = std::cos(ly), y = std::sin(lx), z = std::cos(lx) * std::sin(ly);
        // The raw vector is not of unit length: angles 90 and 0 give (1, 1, 0), so x and y become
        // about 0.7071. The length cannot be 0, because x and y both vanish only where z is 1 or
        // -1.
        const float n = std::sqrt(x * x + y * y + z * z);
        EXPECT_NEAR(d.x, x / n, 1e-6f);
        EXPECT_NEAR(d.y, y / n, 1e-6f);
        EXPECT_NEAR(d.z, z / n, 1e-6f);
        EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1, 1e-5f);
    }
}

TEST(LayerDrawSpriteTest, OnlyASavedOneMakesItLoop)
{
    // 2 and -1 are there because a plain test for non-zero would make them loop.
    for (int saved : {0, 1, 2, -1})
    {
        CLayerDrawSprite sprite;
        const std::string doc =
            "<option><frame>17</frame><isloop>" + std::to_string(saved) + "</isloop></option>";
        vexatest::LoadElement(doc, [&](Vexa::CXMLReader& r) { sprite.Load(r); });
        EXPECT_EQ(sprite.IsLoop(), saved == 1) << saved;
        EXPECT_EQ(sprite.GetTicks(), 17);
    }
}

// --- saved options

// A layer of each drawable kind saved, restored through the registered constructors and saved again gives
// the same bytes. Empty file names keep the storage out of it.
TEST(LayerDrawOptionsTest, EveryKindRoundTripsByteForByte)
{
    // A loaded layer builds its drawable through the constructor registered for its type, so this
    // has to come before the first Load.
    RegisterLayerDrawables();
    g_LoadingPolls = 0;
    g_Stuck = g_Fail = false;
    // This test does not use the effect fixture, so it sets the recording maker and the loading
    // flags itself and puts the old maker back at the end.
    const LayerEffectMaker before = SetLayerEffectMaker(&Record);
    std::vector<std::pair<LAYERTYPE, boost::shared_ptr<ILayerDraw>>> kinds;
    kinds.emplace_back(LAYERTYPE_BG, boost::make_shared<CLayerDrawBG>(Vexa::mstring()));
    kinds.emplace_back(LAYERTYPE_BG2, boost::make_shared<CLayerDrawBG2>(Vexa::mstring()));
    kinds.emplace_back(LAYERTYPE_COLOR, boost::make_shared<CLayerDrawColor>(255, 128, 3, 800, 600));
    kinds.emplace_back(LAYERTYPE_SNAPSHOT, boost::make_shared<CLayerDrawSnapShot>());
    kinds.emplace_back(LAYERTYPE_ANIMATION, boost::make_shared<CLayerDrawAnimation>(11, 2, 750));
    auto model = boost::make_shared<CLayerDrawModel>();
    model->LoadFiles({}, {});
    kinds.emplace_back(LAYERTYPE_MODEL, model);
    kinds.emplace_back(LAYERTYPE_SPRITE,
                       boost::make_shared<CLayerDrawSprite>(Vexa::mstring(), Vexa::mstring(), true));
    auto effect = boost::make_shared<CLayerDrawEffect>();
    Vexa::CDataTag names;
    names.AddString(Vexa::Mstr("カード"));
    names.AddInt(3);
    effect->Create(7, names);
    kinds.emplace_back(LAYERTYPE_EFFECT, effect);
    for (auto& [type, drawable] : kinds)
    {
        CScriptLayer layer;
        layer.SetName(FromASCII("layer"));
        layer.SetDrawable(type, drawable);
        const std::string saved = vexatest::SaveElement("layer", [&](Vexa::CXMLWriter& w) { layer.Save(w); });
        EXPECT_NE(saved.find("<option>"), std::string::npos) << type;
        CScriptLayer restored;
        vexatest::LoadElement(saved, [&](Vexa::CXMLReader& r) { restored.Load(r); });
        // The saved type picks the constructor, so a wrong type here would also mean the wrong
        // kind of drawable.
        EXPECT_EQ(restored.GetType(), type);
        ASSERT_NE(restored.GetDrawable(), nullptr) << type;
        EXPECT_EQ(vexatest::SaveElement("layer", [&](Vexa::CXMLWriter& w) { restored.Save(w); }), saved)
            << type;
    }
    // The set-ups recorded here stay in the shared list until the effect fixture next clears it.
    SetLayerEffectMaker(before);
}

TEST(LayerDrawOptionsTest, KeysAreSavedInTheirOrder)
{
    const auto keys = [](ILayerDraw& drawable)
    {
        const std::string saved =
            vexatest::SaveElement("option", [&](Vexa::CXMLWriter& w) { drawable.Save(w); });
        std::string names;
        // Starts behind the "<option>" tag and goes from one "<" to the next. Closing tags are
        // skipped, and a name ends at ">", "/" or a space, so "<frame>17</frame>" adds "frame "
        // with its trailing space.
        for (std::size_t at = saved.find('<', saved.find("<option>") + 1); at != std::string::npos;
             at = saved.find('<', at + 1))
            if (saved[at + 1] != '/')
                names += saved.substr(at + 1, saved.find_first_of(">/ ", at) - at - 1) + " ";
        return names;
    };
    CLayerDrawColor colour(1, 2, 3, 4, 5);
    EXPECT_EQ(keys(colour), "colorr colorg colorb sizew sizeh ");
    CLayerDrawAnimation animation(3, 1, 1000);
    EXPECT_EQ(keys(animation), "playno beginframe playspeed endstate framecount ");
    CLayerDrawModel model;
    model.LoadFiles({}, {});
    EXPECT_EQ(keys(model),
              "modelfileName shadowfileName linecolorr linecolorg linecolorb linecolora linebold ");
    CLayerDrawSprite sprite({}, {}, false);
    EXPECT_EQ(keys(sprite), "imagename ssaname frame isloop ");
    // The braces matter: with empty parentheses after mstring the line would declare a function
    // instead of an object.
    CLayerDrawBG bg(Vexa::mstring{});
    EXPECT_EQ(keys(bg), "imagename maskname ");
}

TEST(LayerDrawOptionsTest, HostileNamesFailTheLoadAsDamaged)
{
    // Covers steps to a parent folder with either separator, absolute, server and drive paths, a
    // control character and a bare "..".
    const char* hostile[] = {"..\\..\\etc\\passwd", "bg\\..\\..\\x.png", "/etc/passwd", "\\\\server\\x.png",
                             "c:\\windows\\x.png",  "bg\\a\x01.png",     "..",          "a/../b.png"};
    for (const char* name : hostile)
    {
        EXPECT_THROW(layerdraw::CheckSavedName(FromASCII(name), "imagename"), Vexa::CException) << name;
        const std::string doc = std::string("<option><imagename>") + name + "</imagename></option>";
        // New drawables are made for every name, so what a failed load leaves behind cannot
        // influence the next one.
        CLayerDrawBG bg;
        EXPECT_THROW(vexatest::LoadElement(doc, [&](Vexa::CXMLReader& r) { bg.Load(r); }), Vexa::CException)
            << name;
        CLayerDrawSprite sprite;
        const std::string ssa = std::string("<option><ssaname>") + name + "</ssaname></option>";
        EXPECT_THROW(vexatest::LoadElement(ssa, [&](Vexa::CXMLReader& r) { sprite.Load(r); }),
                     Vexa::CException);
        CLayerDrawEffect effect;
        const std::string arg =
            std::string("<option><effectno>7</effectno><effectarg>") + name + "</effectarg></option>";
        EXPECT_THROW(vexatest::LoadElement(arg, [&](Vexa::CXMLReader& r) { effect.Load(r); }),
                     Vexa::CException);
    }
    // Two dots count only as a whole part of the path, so "b..c.png" and "..a.png" pass. The empty
    // name passes as well, since it stands for no picture.
    for (const char* name : {"bg\\a.png", "bg/b..c.png", "sec\\x\\no0001.jpg", "", "..a.png"})
        EXPECT_NO_THROW(layerdraw::CheckSavedName(FromASCII(name), "imagename")) << name;
}

TEST(LayerDrawOptionsTest, UnknownTypesMakeNoDrawable)
{
    RegisterLayerDrawables();
    for (int type : {0, 9, -3, 1000})
    {
        // The option element is filled in so that the load also has to get past content that no
        // drawable will take.
        const std::string doc = "<layer><layertype>" + std::to_string(type) +
                                "</layertype><option><imagename>bg\\a.png</imagename></option></layer>";
        CScriptLayer layer;
        EXPECT_NO_THROW(vexatest::LoadElement(doc, [&](Vexa::CXMLReader& r) { layer.Load(r); })) << type;
        EXPECT_EQ(layer.GetDrawable(), nullptr);
    }
}

// Empty names: nothing loads and nothing is drawn (no graphic is touched).
TEST(LayerDrawOptionsTest, EmptyNamesAreNotLoading)
{
    CLayerDrawBG bg(Vexa::mstring{});
    bg.SetMask({});
    CLayerDrawBG2 bg2(Vexa::mstring{});
    CLayerDrawSprite sprite({}, {}, true);
    CLayerDrawModel model;
    model.LoadFiles({}, {});
    CLayerDrawSnapShot snapshot;
    CLayerErase erase;
    Vexa::CGraphicEx graphic;
    // The list type is spelled out because the pointers have different types, from which the loop
    // could not deduce a common one.
    for (ILayerDraw* d : std::initializer_list<ILayerDraw*>{&bg, &bg2, &sprite, &model, &snapshot})
    {
        EXPECT_FALSE(d->IsLoading());
        // Draw reports false when it has drawn nothing.
        EXPECT_FALSE(d->Draw(erase, LAYERDRAWINFO(), graphic, 0));
    }
    EXPECT_EQ(bg.GetPictureSize().w, 0);
}

} // namespace
