// The hero: his trail and party slots, walks to a point and up to a character frame by frame, the arrow
// keys, and his save record.

#include "FakeField.h"
#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/CException.h"

#include <gtest/gtest.h>

namespace
{

using charatest::FakeField;

// Runs the hero on a FakeField, whose Frame updates him first and the NPCs after him, and checks
// his point, path, trail and party between frames. A cell is 8 units wide with its centre at 8n +
// 4, and directions 0, 1, 2, 3 are left, up, right, down. Tests that walk set him up with
// PlaceHero, because Place alone does not register him on the fake's map. Loops that wait for the
// idle mode also have a frame limit, so a walk that does not end cannot hang the run. Points are
// compared as text so that a failure prints both coordinates.
std::string Show(Vexa::POINT2DI p)
{
    std::string text = "(";
    return text.append(std::to_string(p.x)).append(",").append(std::to_string(p.y)).append(")");
}

TEST(CCharaHeroTest, PlaceLaysTheTrailBehindHimAndMembersStandOnTheirSlots)
{
    FakeField field(300, 300);
    CCharaHero& hero = field.hero;
    // Facing left, he gets a trail that runs off to the right, one entry per 8 units. Entry n lies
    // at 1312 + 8 * (n + 1), so entry 0 is at 1320 and entry 59 at 1792.
    hero.Place({1312, 720}, 0);
    ASSERT_EQ(hero.GetTrail().size(), 60u);
    EXPECT_EQ(hero.GetTrail().front().x, 1320);
    EXPECT_EQ(hero.GetTrail().back().x, 1792);
    for (const TRAILINFO& entry : hero.GetTrail())
    {
        EXPECT_EQ(entry.y, 720);
        EXPECT_EQ(entry.direction, 0);
    }
    hero.AddPartyMember(11);
    hero.AddPartyMember(12);
    hero.AddPartyMember(13);
    ASSERT_EQ(hero.GetParty().size(), 3u);
    // Member k stands on trail entry 6k + 5: entry 5 is 1320 + 40 = 1360 and entry 11 is 1320 + 88
    // = 1408.
    EXPECT_EQ(Show(hero.GetParty()[0].m_Info.GetPoint()), "(1360,720)");
    EXPECT_EQ(Show(hero.GetParty()[1].m_Info.GetPoint()), "(1408,720)");
    EXPECT_EQ(hero.GetParty()[1].m_Info.m_CharaId, 12);

    // Removing an id not in the party puts everyone back on the slots; removing the first closes the gap.
    hero.GetParty()[1].m_Info.SetPoint({1, 1});
    hero.RemovePartyMember(99);
    ASSERT_EQ(hero.GetParty().size(), 3u);
    EXPECT_EQ(Show(hero.GetParty()[1].m_Info.GetPoint()), "(1408,720)");
    hero.RemovePartyMember(11);
    ASSERT_EQ(hero.GetParty().size(), 2u);
    EXPECT_EQ(hero.GetParty()[0].m_Info.m_CharaId, 12);
    EXPECT_EQ(Show(hero.GetParty()[0].m_Info.GetPoint()), "(1360,720)");
    EXPECT_EQ(Show(hero.GetParty()[1].m_Info.GetPoint()), "(1408,720)");
    // Closing the gap puts the members straight onto their slots; no motion is started for them.
    EXPECT_FALSE(hero.GetParty()[0].m_Info.IsMoving());

    // An eleventh member has no slot.
    vexatest::CapturedWarnings warnings;
    // Two members are left, so ids 20 to 27 fill the party to ten. The tenth stands on entry 6 * 9
    // + 5 = 59, the last of the trail; an eleventh would need entry 65.
    for (int id = 20; id < 28; ++id)
        hero.AddPartyMember(id);
    EXPECT_EQ(hero.GetParty().size(), 10u);
    EXPECT_TRUE(warnings.Lines().empty());
    hero.AddPartyMember(40);
    EXPECT_EQ(hero.GetParty().size(), 10u);
    EXPECT_EQ(warnings.Lines().size(), 1u);

    // A direction other than 0 to 3 acts as 0.
    hero.Place({1312, 720}, 7);
    EXPECT_EQ(hero.m_Info.m_Direction, 0);
    EXPECT_EQ(hero.GetTrail().front().x, 1320);
    // Placing the hero also dismisses the party, which still had ten members here.
    EXPECT_TRUE(hero.GetParty().empty());
}

TEST(CCharaHeroTest, SetWalkPatternRunsAtTwoFramesACell)
{
    FakeField field(40, 40);
    CCharaHero& hero = field.hero;
    field.PlaceHero({100, 100});
    hero.AddPartyMember(5);
    hero.m_Info.m_FramesPerCell = 2;
    // At 2 frames a cell a request for pattern 1 becomes 2, for the members as well as for him. At
    // 4 frames a cell the same request stays 1.
    hero.SetWalkPattern(1);
    EXPECT_EQ(hero.m_Info.m_Pattern, 2);
    EXPECT_EQ(hero.GetParty()[0].m_Info.m_Pattern, 2);
    hero.m_Info.m_FramesPerCell = 4;
    hero.SetWalkPattern(1);
    EXPECT_EQ(hero.m_Info.m_Pattern, 1);
}

TEST(CCharaHeroTest, AClickWalkTakesACellEveryFramesPerCellWithoutAPauseAndThePartyFollows)
{
    // One cell of 8 units takes `frames` updates, so he moves 2 units a frame at 4 and 4 units a
    // frame at 2.
    for (int frames : {4, 2})
    {
        FakeField field(100, 40);
        CCharaHero& hero = field.hero;
        // He starts out facing left with his trail on the right, the side he is about to walk to,
        // so the checks at the end only hold if the walk has replaced the old entries.
        field.PlaceHero({100, 100}, 0);
        hero.m_Info.m_FramesPerCell = frames;
        hero.AddPartyMember(31);
        hero.AddPartyMember(32);
        hero.AddPartyMember(33);
        // From 100 to 300 is 25 cells, enough to rewrite entries 0 to 24 and with them the three
        // slots in use, the furthest being entry 17.
        hero.WalkTo({300, 100});
        ASSERT_EQ(hero.GetWalkMode(), CCharaHero::WALKMODE_POINT);
        EXPECT_EQ(hero.m_Info.m_Pattern, frames == 4 ? 1 : 2);
        std::vector<int> xs;
        for (int frame = 0; frame < 8; ++frame)
        {
            field.Frame();
            xs.push_back(hero.m_Info.GetPoint().x);
        }
        // The first frame takes the first cell; then a cell every `frames` frames, no pause.
        if (frames == 4)
            EXPECT_EQ(xs, std::vector<int>({100, 102, 104, 106, 108, 110, 112, 114}));
        else
            EXPECT_EQ(xs, std::vector<int>({100, 104, 108, 112, 116, 120, 124, 128}));
        for (int frame = 0; frame < 200 && hero.GetWalkMode() != CCharaHero::WALKMODE_IDLE; ++frame)
            field.Frame();
        EXPECT_EQ(Show(hero.m_Info.GetPoint()), "(300,100)");
        EXPECT_EQ(hero.m_Info.m_Pattern, 0);
        // The members stand on entries 5, 11 and 17 of the trail he walked.
        const auto& trail = hero.GetTrail();
        // The newest entry is the cell he left last, one short of where he stands: 300 - 8 = 292.
        EXPECT_EQ(trail[0].x, 292);
        for (std::size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(hero.GetParty()[k].m_Info.GetPoint().x, trail[6 * k + 5].x) << k;
            // Entry n is n + 1 cells behind him, so the members end at 252, 204 and 156.
            EXPECT_EQ(hero.GetParty()[k].m_Info.GetPoint().x, 300 - 8 * static_cast<int>(6 * k + 6)) << k;
            EXPECT_EQ(hero.GetParty()[k].m_Info.m_Direction, 2) << k;
        }
    }
}

TEST(CCharaHeroTest, HeWalksRoundACharacterThatStepsIntoHisWay)
{
    FakeField field(60, 60);
    CCharaHero& hero = field.hero;
    field.PlaceHero({20, 204}, 2);
    // The route is planned while the row is still free, so the detour has to come from a new plan
    // made on the way.
    hero.WalkTo({380, 204});
    // Once he has set off, a character steps onto his straight line ahead.
    field.Frame();
    field.AddNpc({196, 204}, 50);
    bool leftTheLine = false;
    for (int frame = 0; frame < 400 && hero.GetWalkMode() != CCharaHero::WALKMODE_IDLE; ++frame)
    {
        field.Frame();
        // Sampled in each frame, because he is back on y = 204 at the end and the final point
        // alone would not show the detour.
        leftTheLine = leftTheLine || hero.m_Info.GetPoint().y != 204;
    }
    EXPECT_TRUE(leftTheLine);
    EXPECT_EQ(Show(hero.m_Info.GetPoint()), "(380,204)");
}

TEST(CCharaHeroTest, WalkingUpToACharacterStopsBelowTheTalkDistanceAndAsksForItsScript)
{
    FakeField field(80, 40);
    CCharaHero& hero = field.hero;
    field.PlaceHero({20, 100}, 1);
    // The NPC faces up and the hero was placed facing up too, so both directions checked at the
    // end must come from the meeting itself.
    CCharaNpc& npc = field.AddNpc({260, 100}, 77, 1, 4, 1);
    field.talkScripts[77] = 1234;
    hero.WalkToNpc(npc);
    ASSERT_EQ(hero.GetWalkMode(), CCharaHero::WALKMODE_CHARA);
    int distance = 0;
    for (int frame = 0; frame < 400 && hero.GetWalkMode() != CCharaHero::WALKMODE_IDLE; ++frame)
    {
        field.Frame();
        distance = std::abs(npc.m_Info.GetPoint().x - hero.m_Info.GetPoint().x);
    }
    // Cells are 8 apart: he stops at 32 (below 40) and not at 40.
    EXPECT_EQ(distance, 32);
    EXPECT_EQ(hero.m_Info.m_Direction, 2);
    EXPECT_EQ(npc.m_Info.m_Direction, 0); // turned to face him
    EXPECT_EQ(hero.m_Info.m_Pattern, 0);
    // Comparing the whole list also proves that the script was requested just once.
    EXPECT_EQ(field.nextScenes, std::vector<int>({1234}));
}

TEST(CCharaHeroTest, ArrivalAtTheEdgeOfTheTalkDistance)
{
    // Distances 39 and 40 in one step of the frame: hero standing, target placed off the grid of cells.
    for (const auto& [offset, arrives] : {std::pair{39, true}, std::pair{40, false}})
    {
        FakeField field(80, 40);
        CCharaHero& hero = field.hero;
        field.PlaceHero({100, 100}, 2);
        // 139 and 140 both fall in cell 17, so only the distance in units can tell the two cases
        // apart.
        CCharaNpc& npc = field.AddNpc({100 + offset, 100}, 77);
        field.talkScripts[77] = 5;
        hero.WalkToNpc(npc);
        // Being near enough does not finish the walk inside WalkToNpc; arrival is decided in the
        // next frame.
        ASSERT_EQ(hero.GetWalkMode(), CCharaHero::WALKMODE_CHARA) << offset;
        field.Frame();
        EXPECT_EQ(hero.GetWalkMode() == CCharaHero::WALKMODE_IDLE && field.nextScenes.size() == 1, arrives)
            << offset;
    }
}

TEST(CCharaHeroTest, NoScriptNoRequestAndATargetThatLeavesEndsTheWalk)
{
    FakeField field(80, 40);
    CCharaHero& hero = field.hero;
    field.PlaceHero({20, 100}, 2);
    CCharaNpc& npc = field.AddNpc({260, 100}, 78);
    // The fake answers -1 for an id without an entry in talkScripts, and that must not reach
    // SetNextSceneADV.
    hero.WalkToNpc(npc); // character 78 has no talk script
    for (int frame = 0; frame < 400 && hero.GetWalkMode() != CCharaHero::WALKMODE_IDLE; ++frame)
        field.Frame();
    EXPECT_TRUE(field.nextScenes.empty());

    // The second walk runs 100 units further down, clear of the first character's block of cells.
    field.PlaceHero({20, 200}, 2);
    CCharaNpc& other = field.AddNpc({500, 200}, 79);
    field.talkScripts[79] = 9;
    hero.WalkToNpc(other);
    ASSERT_EQ(hero.GetWalkMode(), CCharaHero::WALKMODE_CHARA);
    for (int frame = 0; frame < 10; ++frame)
        field.Frame();
    // This destroys the character, so `other` must not be used from here on, and FindNpc(79) now
    // returns null.
    field.RemoveNpc(79);
    // The frames after the removal also let a step already begun come to its end, as IsMoving is
    // expected to be false.
    for (int frame = 0; frame < 10; ++frame)
        field.Frame();
    EXPECT_EQ(hero.GetWalkMode(), CCharaHero::WALKMODE_IDLE);
    EXPECT_TRUE(field.nextScenes.empty());
    EXPECT_FALSE(hero.m_Info.IsMoving());
}

TEST(CCharaHeroTest, ArrowKeysStepOneCellOnlyWithAnEmptyPath)
{
    FakeField field(20, 20);
    CCharaHero& hero = field.hero;
    field.PlaceHero({84, 84}, 0);
    // Leaves a path of several cells that no frame consumes, which is the state in which a key
    // press must be refused.
    hero.WalkTo({84, 140});
    const std::size_t cells = hero.GetPath().size();
    hero.StepByKey(0x27);
    EXPECT_EQ(hero.GetPath().size(), cells) << "refused while a path remains";

    // Placing him anew must drop the old path, or the key presses below would be refused because
    // of it. Column 19 of 20 has its centre at 156.
    field.PlaceHero({156, 84}, 0); // the last column
    hero.StepByKey(0x27);
    EXPECT_TRUE(hero.GetPath().empty()) << "nothing past the map's edge";
    EXPECT_EQ(hero.GetWalkMode(), CCharaHero::WALKMODE_IDLE);
    hero.StepByKey(0x25);
    ASSERT_EQ(hero.GetPath().size(), 1u);
    // The path holds cell centres: one cell to the left of 156 is 148.
    EXPECT_EQ(Show(hero.GetPath().front()), "(148,84)");
    for (int frame = 0; frame < 10; ++frame)
        field.Frame();
    EXPECT_EQ(Show(hero.m_Info.GetPoint()), "(148,84)");
}

TEST(CCharaHeroTest, SaveWritesCellCentresAndLoadRestoresTheParty)
{
    FakeField field(300, 300);
    CCharaHero& hero = field.hero;
    // The point is off centre on purpose. 1313 / 8 is cell 164 with centre 1316, and 723 / 8 is
    // cell 90 with centre 724.
    hero.Place({1313, 723}, 3);
    for (int id : {5, 6, 7, 8, 9})
        hero.AddPartyMember(id);
    CCharaHero::SAVEDATA saved;
    hero.Save(saved);
    EXPECT_EQ(saved.x, 1316);
    EXPECT_EQ(saved.y, 724);
    EXPECT_EQ(saved.direction, 3);
    EXPECT_EQ(saved.trail.size(), 60u);
    EXPECT_EQ(saved.party, std::vector<int>({5, 6, 7, 8, 9}));

    CCharaHero loaded(&field);
    loaded.Load(saved);
    EXPECT_EQ(Show(loaded.m_Info.GetPoint()), "(1316,724)");
    ASSERT_EQ(loaded.GetParty().size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ(loaded.GetParty()[k].m_Info.m_CharaId, saved.party[k]);
        // He faces down, so his trail runs upwards and y is the coordinate that tells the slots
        // apart.
        EXPECT_EQ(loaded.GetParty()[k].m_Info.GetPoint().y, saved.trail[6 * k + 5].y);
    }
    CCharaHero::SAVEDATA again;
    loaded.Save(again);
    EXPECT_EQ(again.party, saved.party);

    CCharaHero::SAVEDATA shortTrail = saved;
    // A record needs all 60 trail entries; one fewer is refused.
    shortTrail.trail.resize(59);
    EXPECT_THROW(loaded.Load(shortTrail), Vexa::CException);
    CCharaHero::SAVEDATA crowd = saved;
    // Eleven members are one more than the trail has slots for.
    crowd.party.assign(11, 4);
    EXPECT_THROW(loaded.Load(crowd), Vexa::CException);
    // Both limits must be checked before any field is overwritten, since the party loaded earlier
    // has to survive the exception.
    EXPECT_EQ(loaded.GetParty().size(), 5u) << "a refused record changes nothing";
}

} // namespace
