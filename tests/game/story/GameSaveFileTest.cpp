#include "StoryFixture.h"

#include "fixtures/WriteFaults.h"
#include "game/app/save/SavePaths.h"
#include "game/app/scene/SceneId.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <random>

using Vexa::POINT2DI;

namespace storytest
{
namespace
{

void Put32(std::string& bytes, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

std::int32_t Get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return static_cast<std::int32_t>(v);
}

class SaveFileTest : public StoryTest
{
protected:
    // The state the first decision of a new game leaves.
    void FirstScript()
    {
        R().NewGame();
        R().m_StoryVariables[0] = 100;
        R().m_PlayCounts[100] = 1;
        R().m_LastSceneId = SCENE_ADV;
    }

    std::string File(int slot) { return vexatest::ReadFile(m_Save / GameFileName(slot)); }
    void WriteGameFile(int slot, const std::string& bytes)
    {
        vexatest::WriteFile(m_Save / GameFileName(slot), bytes);
    }
    static std::string GameFileName(int slot)
    {
        char name[16];
        std::snprintf(name, sizeof name, "game%03d.dat", slot);
        return name;
    }

    // Everything a load may change.
    struct SNAPSHOT
    {
        std::vector<unsigned char> record;
        std::vector<std::uint8_t> counts;
        std::vector<NPCINFO> npcs;
        int started;

        bool operator==(const SNAPSHOT&) const = default;
    };
    SNAPSHOT Snapshot()
    {
        SNAPSHOT s{R().ToBytes(), Counts(), {}, R().m_IsStarted};
        for (const CCharaNpc& npc : R().m_NpcList)
            s.npcs.push_back(NPCINFO(npc.m_Info.GetPoint(), npc.m_Info.m_Pattern, npc.m_Info.m_CharaId,
                                     npc.m_Info.m_Fukidashi, npc.m_Info.m_Direction, npc.m_Info.m_Routine,
                                     npc.m_Info.m_FramesPerCell));
        return s;
    }
};

TEST_F(SaveFileTest, TheFirstScriptOfANewGameSavesTheGoldenRecord)
{
    FirstScript();
    ASSERT_TRUE(R().Save(1));
    std::string expected(5944, '\0');
    Put32(expected, 0, 3);
    Put32(expected, 4, 1);
    Put32(expected, 8, 1316);
    Put32(expected, 12, 724);
    Put32(expected, 16, 0);
    Put32(expected, 20, 100);
    expected[1720] = 1;
    for (std::size_t i = 4620; i < 4660; ++i)
        expected[i] = '\xFF';
    for (std::size_t i = 0; i < 60; ++i)
    {
        Put32(expected, 4664 + 12 * i, static_cast<std::int32_t>(1320 + 8 * i));
        Put32(expected, 4664 + 12 * i + 4, 720);
    }
    Put32(expected, 4664 + 12 * 60 + 8, 4);
    Put32(expected, 5864, -1);
    const std::string file = File(1);
    ASSERT_EQ(file.size(), expected.size());
    for (std::size_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(file[i])),
                  static_cast<int>(static_cast<unsigned char>(expected[i])))
            << "offset " << i;
}

TEST_F(SaveFileTest, LoadThenSaveGivesTheSameBytesAndTheSameState)
{
    FirstScript();
    ASSERT_TRUE(R().Save(1));
    const SNAPSHOT saved = Snapshot();
    CGameRoutineImpl other;
    other.Load(1);
    ASSERT_TRUE(other.Save(2));
    EXPECT_EQ(File(2), File(1));
    EXPECT_EQ(other.m_MapIndex, 1);
    EXPECT_EQ(other.m_StoryVariables[0], 100);
    EXPECT_EQ(other.m_PlayCounts[100], 1);
    EXPECT_EQ(other.m_IsStarted, 1);
    EXPECT_EQ(other.m_Hero.m_Info.GetPoint().x, 1316);
    EXPECT_EQ(other.m_Hero.m_Info.GetPoint().y, 724);
    // The map was entered again.
    EXPECT_EQ(other.m_NpcList.size(), saved.npcs.size());
    const CQuarterMap& map = other.m_HitMap;
    EXPECT_EQ(std::vector<std::uint8_t>(map.GetCounts(), map.GetCounts() + map.GetWidth() * map.GetHeight()),
              ExpectedCounts(1, {POINT2DI{1316, 724}, POINT2DI{1300, 1300}, POINT2DI{836, 892}}));
}

TEST_F(SaveFileTest, CardsPartyAndTrailTravelThroughTheFile)
{
    FirstScript();
    R().m_LastSceneId = SCENE_FIELDMAP;
    for (const int id : {11, 12, 13, 14, 15})
        R().m_Hero.AddPartyMember(id);
    R().m_Cards = {7, 12};
    R().m_ExitsEnabled = 1;
    ASSERT_TRUE(R().Save(3));
    std::string file = File(3);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Get32(file, 5864 + 4 * i), static_cast<int>(11 + i));
    EXPECT_EQ(Get32(file, 5864 + 20), -1);
    EXPECT_EQ(Get32(file, 5864 + 24), 0);
    EXPECT_EQ(file[4660], 1);
    // Free card slots before later cards do not end the list.
    Put32(file, 4620, 7);
    Put32(file, 4624, -1);
    Put32(file, 4628, 12);
    Put32(file, 4632, -1);
    Put32(file, 4656, 30);
    WriteGameFile(3, file);
    CGameRoutineImpl other;
    other.Load(3);
    EXPECT_EQ(other.m_Cards, (std::vector<int>{7, 12, 30}));
    EXPECT_EQ(other.m_ExitsEnabled, 1);
    std::vector<int> party;
    for (const CCharaParty& member : other.m_Hero.GetParty())
        party.push_back(member.m_Info.m_CharaId);
    EXPECT_EQ(party, (std::vector<int>{11, 12, 13, 14, 15}));
    EXPECT_EQ(other.m_Hero.GetTrail().size(), 60u);
}

TEST_F(SaveFileTest, DamagedFilesAreRefusedAndTheStateStaysAsItWas)
{
    FirstScript();
    ASSERT_TRUE(R().Save(1));
    const std::string good = File(1);
    // The state to keep: another map, clock and card.
    R().PlaceHero(5, POINT2DI{1196, 620}, 0);
    R().m_StoryVariables[0] = 1410;
    R().EnterMap(5);
    R().m_Cards = {4};
    const SNAPSHOT before = Snapshot();

    const struct
    {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"short", [](std::string& f) { f.resize(5943); }},
        {"long", [](std::string& f) { f.push_back('\0'); }},
        {"empty", [](std::string& f) { f.clear(); }},
        {"scene 0", [](std::string& f) { Put32(f, 0, 0); }},
        {"scene 4", [](std::string& f) { Put32(f, 0, 4); }},
        {"scene 99", [](std::string& f) { Put32(f, 0, 99); }},
        {"map 23", [](std::string& f) { Put32(f, 4, 23); }},
        {"map -1", [](std::string& f) { Put32(f, 4, -1); }},
        {"direction 5", [](std::string& f) { Put32(f, 16, 5); }},
        {"direction -1", [](std::string& f) { Put32(f, 16, -1); }},
        {"trail of 59", [](std::string& f) { Put32(f, 4664 + 12 * 59 + 8, 4); }},
        {"trail of 0", [](std::string& f) { Put32(f, 4664 + 8, 4); }},
        {"party of 11",
         [](std::string& f)
         {
             for (std::size_t i = 0; i < 11; ++i)
                 Put32(f, 5864 + 4 * i, static_cast<std::int32_t>(20 + i));
             Put32(f, 5864 + 44, -1);
         }},
        {"party without end",
         [](std::string& f)
         {
             for (std::size_t i = 0; i < 20; ++i)
                 Put32(f, 5864 + 4 * i, 3);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string file = good;
        c.damage(file);
        WriteGameFile(1, file);
        try
        {
            R().Load(1);
            ADD_FAILURE() << "loaded";
        }
        catch (const Vexa::CException& e)
        {
            EXPECT_NE(Vexa::String::ToSJIS(e.GetMessage()).find("game001.dat"), std::string::npos);
        }
        EXPECT_TRUE(Snapshot() == before);
    }
    // A missing file as well.
    std::filesystem::remove(m_Save / "game001.dat");
    EXPECT_THROW(R().Load(1), Vexa::CException);
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(SaveFileTest, RandomlyDamagedFilesAreRefusedWholeOrLoadOnConsistentCounts)
{
    FirstScript();
    for (const int id : {11, 12})
        R().m_Hero.AddPartyMember(id);
    ASSERT_TRUE(R().Save(1));
    const std::string good = File(1);
    // The fields a load checks or places by, and a few words anywhere.
    const std::size_t fields[] = {
        0, 4, 8, 12, 16, 20, 4620, 4636, 4664 + 12 * 59 + 8, 4664 + 12 * 60 + 8, 5864, 5868};
    std::mt19937 random(20091203);
    const std::int32_t values[] = {-1, 0, 1, 3, 4, 8, 9, 11, 21, 42, 60, 1000, 0x7FFFFFFF, -0x7FFFFFFF - 1};
    int refused = 0, loaded = 0;
    for (int round = 0; round < 200; ++round)
    {
        std::string file = good;
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < changes; ++k)
        {
            const std::size_t at =
                random() % 4 == 0 ? (random() % (5944 / 4)) * 4 : fields[random() % std::size(fields)];
            Put32(file, at, values[random() % std::size(values)]);
        }
        WriteGameFile(1, file);
        CGameRoutineImpl other;
        other.NewGame();
        const std::vector<unsigned char> before = other.ToBytes();
        try
        {
            other.Load(1);
        }
        catch (const Vexa::CException&)
        {
            ++refused;
            EXPECT_EQ(other.ToBytes(), before) << round;
            continue;
        }
        ++loaded;
        EXPECT_EQ(other.m_IsStarted, 1);
        std::vector<POINT2DI> points{other.m_Hero.m_Info.GetPoint()};
        for (const CCharaNpc& npc : other.m_NpcList)
            points.push_back(npc.m_Info.GetPoint());
        const CQuarterMap& map = other.m_HitMap;
        ASSERT_EQ(
            std::vector<std::uint8_t>(map.GetCounts(), map.GetCounts() + map.GetWidth() * map.GetHeight()),
            ExpectedCounts(other.m_MapIndex, points))
            << round;
    }
    // Both kinds of outcome were met.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

TEST_F(SaveFileTest, AHeroWhoseCellACharacterNowCoversLoadsAtTheEntryPoint)
{
    // Map 5 at clock 1410 places a wanderer at (940, 1084).
    const struct
    {
        POINT2DI saved, loaded;
    } cases[] = {{{948, 1084}, {1192, 616}}, {{940, 1100}, {1192, 616}}, {{1100, 900}, {1100, 900}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.saved.x * 10000 + c.saved.y);
        R().NewGame();
        R().m_StoryVariables[0] = 1411; // nobody stands there yet
        R().PlaceHero(5, c.saved, 2);
        R().m_LastSceneId = SCENE_FIELDMAP;
        ASSERT_TRUE(R().Save(4));
        std::string file = File(4);
        Put32(file, 20, 1410);
        WriteGameFile(4, file);
        CGameRoutineImpl other;
        other.Load(4);
        EXPECT_EQ(other.m_Hero.m_Info.GetPoint().x, c.loaded.x);
        EXPECT_EQ(other.m_Hero.m_Info.GetPoint().y, c.loaded.y);
        ASSERT_EQ(other.m_NpcList.size(), 1u);
        EXPECT_EQ(other.m_NpcList.front().m_Info.m_CharaId, 198);
        std::vector<POINT2DI> points{other.m_Hero.m_Info.GetPoint(), POINT2DI{940, 1084}};
        const CQuarterMap& map = other.m_HitMap;
        EXPECT_EQ(
            std::vector<std::uint8_t>(map.GetCounts(), map.GetCounts() + map.GetWidth() * map.GetHeight()),
            ExpectedCounts(5, points));
    }
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileAndIsReported)
{
    FirstScript();
    ASSERT_TRUE(R().Save(6));
    const std::string old = File(6);
    R().m_StoryVariables[0] = 200;
    const struct
    {
        const char* what;
        std::function<void(vexatest::ScopedWriteFaults&)> set;
        bool warningFits; // a full disk has no room for the warning line either
    } cases[] = {{"rename", [](vexatest::ScopedWriteFaults& f) { f.failRename = true; }, true},
                 {"sync", [](vexatest::ScopedWriteFaults& f) { f.failFsync = true; }, true},
                 {"disk full", [](vexatest::ScopedWriteFaults& f) { f.spaceLeft = 100; }, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        vexatest::CapturedWarnings warnings;
        {
            vexatest::ScopedWriteFaults faults;
            c.set(faults);
            EXPECT_FALSE(R().Save(6));
        }
        EXPECT_EQ(File(6), old);
        if (c.warningFits)
        {
            EXPECT_FALSE(warnings.Lines().empty());
        }
    }
    EXPECT_TRUE(R().Save(6));
    EXPECT_EQ(Get32(File(6), 20), 200);
}

TEST(GameSaveFilePath, SlotsNameTheirFilesInTheSaveFolder)
{
    vexatest::ScopedSaveFolder save;
    const std::string folder = Vexa::String::ToSJIS(GetSaveDataFolder());
    for (const auto& c :
         {std::pair{7, "game007.dat"}, std::pair{999, "game999.dat"}, std::pair{0, "game000.dat"}})
        EXPECT_EQ(Vexa::String::ToSJIS(GetGameSaveFilePath(c.first)), folder + "\\" + c.second);
}

} // namespace
} // namespace storytest
