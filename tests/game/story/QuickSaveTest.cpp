/*
 * Runs the story routine inside a whole application to check that a quick save brings a game back.
 * The first test builds a game with cards, party and counts, saves it to slot 999, starts a
 * different game and loads the slot again. It then damages the file and checks that a refused load
 * leaves the running game alone. The second test reads cards and story variables through the
 * interface that the system screens use.
 */
#include "StoryFixture.h"

#include "fixtures/RoutineAppFixture.h"
#include "game/app/scene/SceneId.h"

#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>

using Vexa::POINT2DI;

namespace storytest
{
namespace
{

class RoutineApp : public vexatest::RoutineGameApp
{
public:
    RoutineApp() : RoutineGameApp(16) {}
};

class QuickSaveTest : public StoryTest
{
protected:
    // What a load gives back.
    struct STATE
    {
        std::vector<unsigned char> record;
        std::vector<int> npcs;
        std::vector<std::uint8_t> counts;
        int started;
        // Compares member by member, so two states are equal only if the bytes, the characters,
        // the counts and the started flag agree.
        bool operator==(const STATE&) const = default;
    };
    // Takes copies, so the result stays as it was while the routine goes on. The character ids and
    // occupancy counts are read from the live objects next to the record, which shows whether a
    // load rebuilt them too.
    static STATE State(CGameRoutineImpl& r)
    {
        STATE s{r.ToBytes(), {}, {}, r.m_IsStarted};
        for (const CCharaNpc& npc : r.m_NpcList)
            s.npcs.push_back(npc.m_Info.m_CharaId);
        const CQuarterMap& map = r.m_HitMap;
        s.counts.assign(map.GetCounts(), map.GetCounts() + map.GetWidth() * map.GetHeight());
        return s;
    }
};

TEST_F(QuickSaveTest, AQuickSaveWritesTheGameFileAndAQuickLoadGivesTheStateBack)
{
    RoutineApp app;
    app.m_Routine.NewGame(&app.GetSystemData());
    EXPECT_EQ(g_pGameRoutine, &app.m_Routine);
    CGameRoutineImpl& r = app.m_Routine.GetImpl();
    EXPECT_EQ(r.m_pSystemData, &app.GetSystemData());
    r.m_StoryVariables[0] = 410;
    r.m_StoryVariables[205] = 2;
    r.m_PlayCounts[100] = 1;
    r.m_PlayCounts[404] = 250;
    r.AddCard(3);
    r.AddCard(9);
    r.PlaceHero(1, POINT2DI{1100, 1000}, 3);
    r.m_Hero.AddPartyMember(12);
    r.m_Hero.AddPartyMember(5);
    r.m_ExitsEnabled = 1;
    app.m_Manager.ReplaceTopScene(SCENE_FIELDMAP, nullptr);
    ASSERT_TRUE(app.m_Manager.SaveGame(999, Vexa::String::FromASCII("quick")));
    EXPECT_EQ(vexatest::ReadFile(m_Save / "game999.dat").size(), 5944u);
    ASSERT_TRUE(HasQuickSave(app.GetSaveIndex()));
    EXPECT_EQ(app.GetSaveIndex()[999].episode, 4);
    const STATE saved = State(r);
    EXPECT_EQ(r.m_LastSceneId, SCENE_FIELDMAP);

    // The game goes on elsewhere, then the quick save is loaded.
    app.m_Routine.NewGame(&app.GetSystemData());
    r.PlaceHeroAtEntry(16);
    // Guards the comparison after the load: if the new game happened to equal the saved one, a
    // load that did nothing would pass.
    ASSERT_FALSE(State(r) == saved);
    ASSERT_TRUE(app.m_Manager.LoadGame(999));
    // Loading sets the started flag, which the saved state (after a new game) did not have yet.
    STATE expected = saved;
    expected.started = 1;
    EXPECT_TRUE(State(r) == expected);
    EXPECT_EQ(r.m_Cards, (std::vector<int>{3, 9}));
    // The front yard's six of clock 410 stand again.
    EXPECT_EQ(r.m_NpcList.size(), 6u);
    EXPECT_EQ(r.m_Hero.GetParty().size(), 2u);
    // The position is expected at the centre of its cell. For 1100 the remainder is 4, so 1100 - 4
    // + 4 gives 1100 again.
    EXPECT_EQ(r.m_Hero.m_Info.GetPoint().x, 1100 - 1100 % 8 + 4);

    // A damaged quick save is refused and the game keeps its state.
    std::string damaged = vexatest::ReadFile(m_Save / "game999.dat");
    damaged[0] = 42;
    vexatest::WriteFile(m_Save / "game999.dat", damaged);
    // The clock now differs from the one in the file, so a refused load that had already copied
    // part of the record would be noticed.
    r.m_StoryVariables[0] = 1010;
    const STATE before = State(r);
    std::vector<CHARAINFO*> drawn, after;
    app.m_Routine.GetCharaList(drawn);
    EXPECT_FALSE(app.m_Manager.LoadGame(999));
    EXPECT_TRUE(State(r) == before);
    // The characters a scene draws are the same objects as before.
    app.m_Routine.GetCharaList(after);
    // Compares pointers, not contents. A load that rebuilt equal characters before refusing would
    // leave a scene holding pointers to objects that no longer exist.
    EXPECT_EQ(after, drawn);
}

TEST_F(QuickSaveTest, TheSystemScreensReadTheCardsAndTheCompanionStatesThroughTheApplication)
{
    RoutineApp app;
    app.m_Routine.NewGame(&app.GetSystemData());
    CGameRoutineImpl& r = app.m_Routine.GetImpl();
    r.AddCard(17);
    r.AddCard(2);
    r.m_StoryVariables[200] = 1;
    r.m_StoryVariables[219] = 2;
    const IGameRoutine& routine = app.GetGameRoutine();
    // The cards come back in the order they were added, not sorted by number.
    EXPECT_EQ(routine.GetCards(), (std::vector<int>{17, 2}));
    const struct
    {
        int n, value;
    } cases[] = {{200, 1}, {219, 2}, {201, 0}, {-1, 0}, {400, 0}};
    // Indexes -1 and 400 answer 0, just like variable 201, which was not set, so a caller cannot
    // tell the two situations apart.
    for (const auto& c : cases)
        EXPECT_EQ(routine.GetStoryVariable(c.n), c.value) << c.n;
}

} // namespace
} // namespace storytest
