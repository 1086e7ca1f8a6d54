#pragma once
// The game routine over the demo data set's hit maps, written in the test's working folder, with a save
// folder of its own.

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "game/story/CGameRoutine.h"
#include "support/DemoHitMaps.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace storytest
{

class StoryTest : public ::testing::Test
{
protected:
    StoryTest()
    {
        vexatest::WriteDemoHitMaps(m_Cwd.Path());
        m_Routine = std::make_unique<CGameRoutineImpl>();
    }

    CGameRoutineImpl& R() { return *m_Routine; }

    // A new game at a story clock, with these scripts played once and these story variables set.
    void NewStory(int clock, const std::vector<int>& played, const std::vector<std::pair<int, int>>& vars)
    {
        m_Routine->NewGame();
        m_Routine->m_StoryVariables[0] = clock;
        for (const int n : played)
            m_Routine->m_PlayCounts[n] = 1;
        for (const auto& [k, v] : vars)
            m_Routine->m_StoryVariables[k] = v;
    }

    // The counts of every cell of the current walkability map.
    std::vector<std::uint8_t> Counts() const
    {
        const CQuarterMap& map = m_Routine->m_HitMap;
        const std::uint8_t* counts = map.GetCounts();
        return counts ? std::vector<std::uint8_t>(counts, counts + map.GetWidth() * map.GetHeight())
                      : std::vector<std::uint8_t>();
    }

    // The counts of the map index's walls with one block at each point, made from nothing.
    static std::vector<std::uint8_t> ExpectedCounts(int mapIndex, const std::vector<Vexa::POINT2DI>& points)
    {
        CQuarterMap map;
        map.Load(mapIndex);
        for (const Vexa::POINT2DI& p : points)
            map.AddOccupant(p);
        return std::vector<std::uint8_t>(map.GetCounts(), map.GetCounts() + map.GetWidth() * map.GetHeight());
    }

    // The points of the hero and the NPCs, as a map entry counts them.
    std::vector<Vexa::POINT2DI> StandingPoints()
    {
        std::vector<Vexa::POINT2DI> points{m_Routine->m_Hero.m_Info.GetPoint()};
        for (const CCharaNpc& npc : m_Routine->m_NpcList)
            points.push_back(npc.m_Info.GetPoint());
        return points;
    }

    vexatest::ScopedWorkingDir m_Cwd;
    vexatest::ScopedSaveFolder m_Save;
    std::unique_ptr<CGameRoutineImpl> m_Routine;
};

} // namespace storytest
