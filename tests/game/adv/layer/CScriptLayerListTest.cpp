/*
 * Exercises the list of script layers: its order, lookup by name, loading state, skipping, erasing
 * and saved form. The list runs from front to back and is drawn in reverse, so its first layer
 * ends up on top. Setting a priority moves a layer to its place, while a load appends in document
 * order and sorts nothing. Erases advance in Update, which also removes a layer whose erase has
 * ended, so the tests update first and draw afterwards. The last test carries three layers through
 * saving, loading and further updates, and holds the saved text against a stored document.
 */
#include "LayerStatusGolden.h"
#include "MaskStorage.h"
#include "TestDrawable.h"
#include "support/XmlElement.h"

#include "fixtures/TestSupport.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "support/GoldenFrame.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphic.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <fstream>

namespace
{
using layertest::CTestDraw;
using Vexa::String::FromASCII;

// Writes the list in its own order as one string, each name directly followed by its priority and
// a space: "m-1 a0 " is m at -1 in front of a at 0. One comparison thus checks order, names and
// priorities.
std::string Names(const CScriptLayerList& list)
{
    std::string names;
    for (const auto& layer : list.GetLayers())
        names += Vexa::String::ToSJIS(layer->GetName()) + std::to_string(layer->m_DrawPriority) + " ";
    return names;
}

boost::shared_ptr<CTestDraw> GiveDrawable(CScriptLayerList& list, const char* name, int value = 0)
{
    // The drawable is returned as a shared pointer, so a test can still read its counters after
    // the list has dropped the layer. The layer is created if the name is new.
    auto drawable = boost::make_shared<CTestDraw>(value, 64, 32);
    list.FindOrCreate(FromASCII(name))->SetDrawable(LAYERTYPE_BG, drawable);
    return drawable;
}

TEST(CScriptLayerList, EqualPrioritiesKeepTheirOrderAndTheEarliestIsOnTop)
{
    CScriptLayerList list;
    list.FindOrCreate(FromASCII("a"));
    list.FindOrCreate(FromASCII("b"));
    // Asking for a known name gives back the same layer and adds none.
    EXPECT_EQ(list.FindOrCreate(FromASCII("a")), list.GetLayers().front());
    EXPECT_EQ(Names(list), "a0 b0 ");
    // Setting a priority creates the layer when the name is new.
    list.SetPriority(FromASCII("p"), 5);
    list.SetPriority(FromASCII("q"), 5);
    list.SetPriority(FromASCII("m"), -1);
    EXPECT_EQ(Names(list), "m-1 a0 b0 p5 q5 ");
    // A new name-only layer goes before the first priority above 0.
    list.FindOrCreate(FromASCII("c"));
    EXPECT_EQ(Names(list), "m-1 a0 b0 c0 p5 q5 ");
    // Re-prioritised: taken out and put after the equal ones.
    list.SetPriority(FromASCII("a"), 5);
    EXPECT_EQ(Names(list), "m-1 b0 c0 p5 q5 a5 ");
    // Setting the priority a layer already has is not without effect: q is taken out and goes
    // behind a.
    list.SetPriority(FromASCII("q"), 5);
    EXPECT_EQ(Names(list), "m-1 b0 c0 p5 a5 q5 ");
}

TEST(CScriptLayerList, DrawOrderIsReverseListOrder)
{
    CScriptLayerList list;
    std::vector<std::string> drawn;
    // Notes its name at each draw and then draws as the test drawable does.
    struct CRecorder : CTestDraw
    {
        CRecorder(std::vector<std::string>& out, std::string name) : out(out), name(std::move(name)) {}
        bool Draw(CLayerErase& e, const LAYERDRAWINFO& i, Vexa::CGraphic& g, int f) override
        {
            out.push_back(name);
            return CTestDraw::Draw(e, i, g, f);
        }
        // A reference, so all recorders write to the one vector of the test and their entries show
        // the order between layers.
        std::vector<std::string>& out;
        std::string name;
    };
    for (const char* name : {"a", "b"})
        list.FindOrCreate(FromASCII(name))
            ->SetDrawable(LAYERTYPE_BG, boost::make_shared<CRecorder>(drawn, name));
    list.SetPriority(FromASCII("front"), -2);
    list.FindOrCreate(FromASCII("front"))
        ->SetDrawable(LAYERTYPE_BG, boost::make_shared<CRecorder>(drawn, "front"));
    list.SetPriority(FromASCII("back"), 9);
    list.FindOrCreate(FromASCII("back"))
        ->SetDrawable(LAYERTYPE_BG, boost::make_shared<CRecorder>(drawn, "back"));
    Vexa::CGraphic graphic;
    list.Draw(graphic, 0);
    // The list is front -2, a 0, b 0, back 9; drawn from its end, front comes last and covers the
    // others.
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "b", "a", "front"}));
}

TEST(CScriptLayerList, NamesAreLookedUpCaseSensitivelyFirstMatchFirst)
{
    CScriptLayerList list;
    auto upper = list.FindOrCreate(FromASCII("Bg"));
    auto lower = list.FindOrCreate(FromASCII("bg"));
    EXPECT_NE(upper, lower);
    // Differs from both names in case only, so nothing is removed; removing an unknown name is no
    // error.
    list.Remove(FromASCII("BG"));
    EXPECT_EQ(list.GetLayers().size(), 2u);
    list.Remove(FromASCII("Bg"));
    EXPECT_EQ(Names(list), "bg0 ");
    // An unknown name counts as not loading, and so does a layer that has no drawable yet.
    EXPECT_FALSE(list.IsLoading(FromASCII("none")));
    EXPECT_FALSE(list.IsLoading(FromASCII("bg")));
    auto drawable = GiveDrawable(list, "bg");
    drawable->loading = true;
    EXPECT_TRUE(list.IsLoading(FromASCII("bg")));
    EXPECT_TRUE(list.IsAnyLoading());
    drawable->loading = false;
    // A layer without a drawable must not upset the question asked of the whole list.
    list.FindOrCreate(FromASCII("empty"));
    EXPECT_FALSE(list.IsAnyLoading());
    list.Clear();
    EXPECT_TRUE(list.GetLayers().empty());
}

TEST(CScriptLayerList, AMaskStillLoadingIsLoading)
{
    layertest::MaskStorage storage;
    CScriptLayerList list;
    GiveDrawable(list, "bg");
    // The drawable's own loading flag is not set here, so the answer comes from the mask, which
    // the storage holds back until Release.
    list.FindOrCreate(FromASCII("bg"))->BeginEraseMask(FromASCII("mask.png"), 100);
    EXPECT_TRUE(list.IsLoading(FromASCII("bg")));
    EXPECT_TRUE(list.IsAnyLoading());
    // Without a drawable the mask does not count.
    list.FindOrCreate(FromASCII("bare"))->BeginEraseMask(FromASCII("mask2.png"), 100);
    EXPECT_FALSE(list.IsLoading(FromASCII("bare")));
    storage.Release();
    // The mask arrives on its own time, so the test polls. The loop is bounded to 10000 sleeps of
    // a millisecond or more: a mask that never arrives fails the check below instead of hanging
    // the test.
    for (int i = 0; i < 10000 && list.IsAnyLoading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(list.IsLoading(FromASCII("bg")));
}

// Two layers of one name exist only through a load, which appends without looking names up.
void LoadTwins(CScriptLayerList& list)
{
    // The first x has no priority and gets 0. The element between the layers is unknown and must
    // not end the load. With -4 and -9 after it, the list would come out reversed if the load
    // sorted.
    vexatest::LoadElement(
        "<layerstatus><layer><layername>x</layername><ismoveplay>1</ismoveplay></layer>"
        "<note>skipped</note>"
        "<layer><layername>x</layername><drawpriority>-4</drawpriority></layer>"
        "<layer><layername>y</layername><drawpriority>-9</drawpriority></layer></layerstatus>",
        [&](auto& r) { list.Load(r); });
}

TEST(CScriptLayerList, SkipAndPlayStateReachEveryLayerOfTheName)
{
    CScriptLayerList list;
    LoadTwins(list);
    // Appended in document order, priorities not sorted again.
    EXPECT_EQ(Names(list), "x0 x-4 y-9 ");
    // A skip of 0 frames steps nothing.
    list.Skip(FromASCII("x"), 0);
    for (const auto& layer : list.GetLayers())
        EXPECT_EQ(layer->GetCreateFrame(), 0);
    list.Skip(FromASCII("x"), 3);
    std::vector<int> frames;
    for (const auto& layer : list.GetLayers())
        frames.push_back(layer->GetCreateFrame());
    // Both layers named x have advanced, the one behind the first match too; y has not.
    EXPECT_EQ(frames, (std::vector<int>{3, 3, 0}));
    // The first flag is move play, the second draw play. Only move play goes off, and only for x.
    list.SetPlayState(FromASCII("x"), false, true);
    list.Skip(FromASCII("x"), 3);
    for (const auto& layer : list.GetLayers())
    {
        EXPECT_EQ(layer->IsMovePlay(), layer->GetName() != FromASCII("x"));
        EXPECT_TRUE(layer->IsDrawPlay());
    }
    // Still 3 and not 6: the second skip does not step a layer whose move play is off.
    EXPECT_EQ(list.GetLayers().front()->GetCreateFrame(), 3);
    // Removing takes the first of the name only.
    list.Remove(FromASCII("x"));
    EXPECT_EQ(Names(list), "x-4 y-9 ");
}

TEST(CScriptLayerList, AnEndlessSkipIsCappedWithAWarning)
{
    vexatest::CapturedWarnings warnings;
    CScriptLayerList list;
    list.FindOrCreate(FromASCII("a"));
    // Fits an int, whose largest value is 2147483647 where it has 32 bits, so it is the cap that
    // stops the skip and not an overflow.
    list.Skip(FromASCII("a"), 2000000000);
    EXPECT_EQ(list.GetLayers().front()->GetCreateFrame(), CScriptLayerList::MAX_SKIP);
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("100000"), std::string::npos);
}

TEST(CScriptLayerList, ALayerLeavesInTheUpdateItsEraseEnds)
{
    struct CASE
    {
        const char* what;
        int updates; // updates until the layer is gone
    };
    // The number of cuts does not change how long a division erase lasts: 2 and 64 both take 300
    // updates.
    const CASE cases[] = {
        {"alpha 0", 1}, {"alpha 5", 5}, {"mask 0", 1}, {"division", 300}, {"division, 64 cuts", 300}};
    // Not released in this test, so the mask erase of 0 frames has to end without waiting for its
    // mask.
    layertest::MaskStorage storage;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        CScriptLayerList list;
        auto drawable = GiveDrawable(list, "gone");
        GiveDrawable(list, "stays");
        auto layer = list.FindOrCreate(FromASCII("gone"));
        const std::string what = c.what;
        if (what == "alpha 0")
            layer->BeginEraseAlpha(0);
        else if (what == "alpha 5")
            layer->BeginEraseAlpha(5);
        else if (what == "mask 0")
            layer->BeginEraseMask(FromASCII("mask.png"), 0);
        else
            layer->BeginEraseDivision(what == "division" ? 2 : 64, 1000, 3000, 10);
        // Gives up the test's own hold, so that only the list keeps the layer, as in normal use.
        layer.reset();
        Vexa::CGraphic graphic;
        for (int update = 1; update <= c.updates; ++update)
        {
            list.Update();
            list.Draw(graphic, 0);
        }
        // Update takes the layer out before the draw that follows it. An erase of 5 is therefore
        // drawn 4 times, and one of 0 not at all.
        EXPECT_EQ(Names(list), "stays0 ");
        // Drawn after every update but the last: the fully erased picture is never shown.
        EXPECT_EQ(drawable->draws.size(), static_cast<std::size_t>(c.updates - 1));
        for (const auto& call : drawable->draws)
            EXPECT_NE(call.erase, ERASETYPE_NONE);
    }
    // An erase of 0 frames ends even while the layer's move play is off.
    CScriptLayerList list;
    auto layer = list.FindOrCreate(FromASCII("paused"));
    layer->SetPlayState(false, true);
    layer->BeginEraseAlpha(0);
    list.Update();
    EXPECT_TRUE(list.GetLayers().empty());
}

TEST(CScriptLayerList, ALayerInAnEraseIsNotSaved)
{
    CScriptLayerList list;
    list.FindOrCreate(FromASCII("a"));
    // The erase has 30 frames to go and the layer is still in the list; it is left out of the save
    // because it is on its way out.
    list.FindOrCreate(FromASCII("b"))->BeginEraseAlpha(30);
    list.FindOrCreate(FromASCII("c"));
    const std::string saved = vexatest::SaveElement("layerstatus", [&](auto& w) { list.Save(w); });
    CScriptLayerList loaded;
    vexatest::LoadElement(saved, [&](auto& r) { loaded.Load(r); });
    EXPECT_EQ(Names(loaded), "a0 c0 ");
}

// Three layers: a background with the test drawable's options, moving and trailing; a bare layer
// in front; an effect layer behind, paused.
CScriptLayerList ThreeLayers()
{
    CScriptLayerList list;
    auto bg = list.FindOrCreate(FromASCII("bg"));
    bg->SetDrawable(LAYERTYPE_BG, boost::make_shared<CTestDraw>(11, 800, 600));
    bg->SetPosition(400, 300, 60);
    bg->Scale(1250, 800, 30);
    bg->Rotate(0, 1, 0, 45, 20);
    bg->ZanzoBegin(3, 4);
    // Creates the layer in its place at the front, so the lookup that follows finds it.
    list.SetPriority(FromASCII("chara1"), -5);
    auto chara = list.FindOrCreate(FromASCII("chara1"));
    chara->SetOffset(120, 300);
    chara->SetColorG(40, 10);
    chara->SetAlpha(75, 0);
    chara->SetBlendState(4);
    chara->DefaultRotate(1, 1, 0, 10);
    list.SetPriority(FromASCII("fx"), 20);
    auto fx = list.FindOrCreate(FromASCII("fx"));
    fx->SetDrawable(LAYERTYPE_EFFECT, boost::make_shared<CTestDraw>(-2, 16, 16));
    fx->ScrollZ(-12.5f, 5);
    fx->SetLightY(-45, 15);
    for (int i = 0; i < 7; ++i)
        list.Update();
    // Pausing after seven updates and then updating once more sets the effect layer's frame count
    // apart from the others: 7 against 8.
    fx->SetPlayState(false, false);
    list.Update();
    return list;
}

class LayerStatusTest : public ::testing::Test
{
protected:
    // Lasts for the whole test, so that the loads in it produce the test's own drawables, which
    // the casts further down rely on.
    layertest::ScopedTestDrawables m_Drawables;
};

TEST_F(LayerStatusTest, ThreeLayersRoundTripByteForByte)
{
    CScriptLayerList list = ThreeLayers();
    const std::string live = vexatest::SaveElement("layerstatus", [&](auto& w) { list.Save(w); });
    CScriptLayerList loaded;
    vexatest::LoadElement(live, [&](auto& r) { loaded.Load(r); });
    // The order comes out sorted only because it was saved sorted: -5, 0, 20.
    EXPECT_EQ(Names(loaded), "chara1-5 bg0 fx20 ");
    // Loaded, every nowstep past its step is held to it; saved again the document is the golden one,
    // and that one loads and saves to the same bytes.
    const std::string saved = vexatest::SaveElement("layerstatus", [&](auto& w) { loaded.Save(w); });
    EXPECT_EQ(saved, layertest::LAYERSTATUS_THREE_LAYERS);
    // On a difference the actual bytes are written to the artifact folder, in binary so that line
    // ends stay as they are, ready to be compared with the stored document.
    if (saved != layertest::LAYERSTATUS_THREE_LAYERS)
        std::ofstream(vexatest::ArtifactFolder() / "layerstatus.actual.xml", std::ios::binary) << saved;
    CScriptLayerList again;
    vexatest::LoadElement(layertest::LAYERSTATUS_THREE_LAYERS, [&](auto& r) { again.Load(r); });
    EXPECT_EQ(vexatest::SaveElement("layerstatus", [&](auto& w) { again.Save(w); }),
              layertest::LAYERSTATUS_THREE_LAYERS);
    // The effect layer was stepped to its create frame again; the background was not.
    auto* fx = dynamic_cast<CTestDraw*>(loaded.Find(FromASCII("fx"))->GetDrawable().get());
    ASSERT_NE(fx, nullptr);
    // The list had eight updates, but the effect was paused before the last one, so its drawable
    // is brought back to frame 7.
    EXPECT_EQ(fx->updates, 7);
    EXPECT_EQ(fx->value, -2);
    EXPECT_EQ(dynamic_cast<CTestDraw*>(loaded.Find(FromASCII("bg"))->GetDrawable().get())->updates, 0);
    // Both lists go on alike.
    for (int i = 0; i < 30; ++i)
    {
        // Running on shows differences that the saved text cannot, such as a movement restored at
        // the wrong step.
        list.Update();
        loaded.Update();
    }
    for (const char* name : {"bg", "chara1", "fx"})
    {
        const LAYERDRAWINFO a = list.Find(FromASCII(name))->MakeDrawInfo();
        const LAYERDRAWINFO b = loaded.Find(FromASCII(name))->MakeDrawInfo();
        // The numbers went through decimal text, so floats are compared with a tolerance, wider
        // for the position because it is the largest of them; the colour must match exactly.
        EXPECT_NEAR(a.x, b.x, 1e-3) << name;
        EXPECT_NEAR(a.scaleW, b.scaleW, 1e-5) << name;
        EXPECT_NEAR(a.rotateAngle, b.rotateAngle, 1e-5) << name;
        EXPECT_EQ(a.color, b.color) << name;
        EXPECT_NEAR(a.lightY, b.lightY, 1e-5) << name;
    }
}

} // namespace
