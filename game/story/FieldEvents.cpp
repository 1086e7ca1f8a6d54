// One frame of the field: the exit rule, the characters' moves, and the events that start a script when
// the hero comes near a character or into a guard's sight.

#include "game/field/map/FieldGeometry.h"
#include "game/story/CGameRoutine.h"
#include "game/story/HandedOverScripts.h"

#include <iterator>

using namespace Vexa;

namespace
{
// The script of variable 241's event by the variable's value, 1 to 6.
constexpr int VARIABLE_241_SCRIPTS[] = {404, 405, 423, 407, 408, 425};
constexpr int GUARD_SCRIPT = 428;
// At clock 1610, by the map: the front yard, map 17, map 18.
constexpr int CLOCK_1610_SCRIPTS[] = {1603, 1601, 1602};
constexpr int CLOCK_640_SCRIPT = 615;
// At clock 930, with variable 261 at 1 and otherwise.
constexpr int CLOCK_930_SCRIPTS[] = {909, 914};

// Compares squares, so no root is needed, and a point exactly at the distance counts as within.
// For distance 32 the limit is 1024: an offset of (20, 24) gives 976 and is inside, (24, 24) gives
// 1152 and is not.
bool Within(POINT2DI a, POINT2DI b, int distance)
{
    const long long dx = a.x - b.x;
    const long long dy = a.y - b.y;
    return dx * dx + dy * dy <= static_cast<long long>(distance) * distance;
}
} // namespace

// The rectangle lies ahead of the guard, 100 wide, 300 deep for direction 1 and 400 for the
// others. Lower bounds are included and upper ones are not: a guard at (500, 300) facing 0 sees x
// 100 to 499 and y 250 to 349. An unknown direction sees nothing.
bool CGameRoutineImpl::InSight(const CHARAINFO& guard, POINT2DI hero)
{
    const POINT2DI g = guard.GetPoint();
    const auto inside = [&hero](int x0, int x1, int y0, int y1)
    { return hero.x >= x0 && hero.x < x1 && hero.y >= y0 && hero.y < y1; };
    switch (guard.m_Direction)
    {
    case 0:
        return inside(g.x - 400, g.x, g.y - 50, g.y + 50);
    case 1:
        return inside(g.x - 50, g.x + 50, g.y - 300, g.y);
    case 2:
        return inside(g.x, g.x + 400, g.y - 50, g.y + 50);
    case 3:
        return inside(g.x - 50, g.x + 50, g.y, g.y + 400);
    default:
        return false;
    }
}

std::vector<const CHARAINFO*> CGameRoutineImpl::GetWatchingGuards()
{
    std::vector<const CHARAINFO*> guards;
    if (m_StoryVariables[256] == 0)
        return guards;
    // The pointers refer to entries of the NPC list, so the result must not be kept across a
    // change to that list.
    for (const int guardId : {258, 259, 260, 261})
        if (const CHARAINFO* guard = FindChara(guardId))
            guards.push_back(guard);
    return guards;
}

void CGameRoutineImpl::UpdateField()
{
    // Tested before anyone moves, on the point the last frame left. The hero must be idle, so
    // crossing an exit cell in mid-walk does not count. Returning here skips this frame's moves
    // and events.
    if (m_ExitsEnabled && m_HeroMoved && m_Hero.GetWalkMode() == CCharaHero::WALKMODE_IDLE &&
        m_HitMap.GetHitMap().IsExit(Field::CellOf(m_Hero.m_Info.GetPoint())))
    {
        SetNextSceneFieldSelect();
        return;
    }
    m_Hero.Update();
    for (CCharaNpc& npc : m_NpcList)
        npc.Update();

    // Read after the moves, so the events below test this frame's positions.
    const POINT2DI hero = m_Hero.m_Info.GetPoint();
    const auto near = [this, hero](int charaId, int distance)
    {
        // Id 0 would make FindChara return the hero himself, who is at distance 0 and so near at
        // once.
        const CHARAINFO* chara = charaId == 0 ? nullptr : FindChara(charaId);
        return chara && Within(hero, chara->GetPoint(), distance);
    };

    const int v241 = m_StoryVariables[241];
    // The range test also guards the array index: value 3 reads index 2, script 423.
    if (v241 >= 1 && v241 <= 6 && near(5, 32))
        SetNextSceneADV(VARIABLE_241_SCRIPTS[v241 - 1]);

    for (const CHARAINFO* guard : GetWatchingGuards())
        if (Within(hero, guard->GetPoint(), GUARD_NEAR) || InSight(*guard, hero))
            SetNextSceneADV(GUARD_SCRIPT);

    switch (m_StoryVariables[VAR_CLOCK])
    {
    case 1610:
    {
        // On a map other than these three the script is -1, which ends the loop before its first
        // test.
        const int script = m_MapIndex == 1    ? CLOCK_1610_SCRIPTS[0]
                           : m_MapIndex == 17 ? CLOCK_1610_SCRIPTS[1]
                           : m_MapIndex == 18 ? CLOCK_1610_SCRIPTS[2]
                                              : -1;
        for (int id = 208; id <= 214 && script >= 0; ++id)
            if (near(id, 64))
                SetNextSceneADV(script);
        break;
    }
    case 640:
        for (int id = 100; id <= 107; ++id)
            if (near(id, 64))
                SetNextSceneADV(CLOCK_640_SCRIPT);
        break;
    case 930:
        // Only the value 1 in variable 261 selects script 909; 0, 2 or another value selects 914.
        for (const int id : {130, 131, 132})
            if (near(id, 64))
                SetNextSceneADV(CLOCK_930_SCRIPTS[m_StoryVariables[261] == 1 ? 0 : 1]);
        break;
    default:
        break;
    }
}

// The arrays are copied whole, so a script added to one is picked up; a new single constant must
// be listed here.
void AddFieldEventScripts(std::vector<int>& out)
{
    out.insert(out.end(), std::begin(VARIABLE_241_SCRIPTS), std::end(VARIABLE_241_SCRIPTS));
    out.insert(out.end(), std::begin(CLOCK_1610_SCRIPTS), std::end(CLOCK_1610_SCRIPTS));
    out.insert(out.end(), std::begin(CLOCK_930_SCRIPTS), std::end(CLOCK_930_SCRIPTS));
    out.insert(out.end(), {GUARD_SCRIPT, CLOCK_640_SCRIPT});
}
