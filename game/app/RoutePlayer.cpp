/*
 * Plays a written route through the game by itself: the route text becomes a list of steps, and
 * after a pass the player looks at the scene on top of the stack and works out the one click or
 * key that brings the current step forward. That input is not applied directly but queued as
 * scripted input lines for the next passes, followed by a settling wait. A step is finished only
 * when the scene it belongs to reports its end through OnDecision, so the same step may cause many
 * clicks before the list moves on. An optional load comes before the first step and an optional
 * save after the last one. The helpers for scenes, paths and buttons return no click when nothing
 * can be done yet, and the player then tries again on a later pass.
 */
#include "game/app/RoutePlayer.h"

#include "game/adv/scene/CSceneADV.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/SceneId.h"
#include "game/field/map/FieldGeometry.h"
#include "game/field/scene/CSceneFieldMap.h"
#include "game/field/select/CSceneFieldSelect.h"
#include "game/story/CGameRoutine.h"
#include "game/story/records/MinigameRecords.h"
#include "game/system/menu/CSceneMenu.h"
#include "game/system/movie/CSceneMovie.h"
#include "game/system/placeholder/CScenePlaceholder.h"
#include "game/system/saveload/CSceneLoad.h"
#include "game/system/saveload/CSceneSave.h"
#include "game/system/title/CSceneTittle.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/Input/CMouse.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <queue>
#include <sstream>

using namespace Vexa;

namespace RoutePlay
{

namespace
{
const char SOURCE[] = ".\\app\\RoutePlayer";

constexpr int SCREEN_W = 800;
constexpr int SCREEN_H = 600;
// Margin kept free at the borders of the picture: clicks are accepted for x from 16 to 783 and y
// from 16 to 583.
constexpr int EDGE = 16;
// The pace button's corner of the field map, which takes every click over it.
constexpr RECT2DI PACE_CORNER{700, 495, 100, 105};
// Where a click moves an adventure page on: the middle of the picture, away from the text window's
// buttons.
constexpr POINT2DI PAGE_CLICK{400, 240};

// Accepts text only if the whole of it is one number: "12" passes, while "12a" fails because
// characters are left after the number, and an empty string fails because nothing could be read.
// Callers must not use out after a false result.
bool ToInt(const std::string& text, int& out)
{
    std::istringstream in(text);
    in >> out;
    return !in.fail() && in.eof();
}

bool OnScreen(POINT2DI p)
{
    const bool inside = EDGE <= p.x && p.x < SCREEN_W - EDGE && EDGE <= p.y && p.y < SCREEN_H - EDGE;
    // Testing only the left and top edge is enough, since the corner reaches the picture's end:
    // 700 + 100 = 800 and 495 + 105 = 600. So (750, 500) is refused and (750, 400) is allowed.
    const bool pace = PACE_CORNER.x <= p.x && p.y >= PACE_CORNER.y;
    return inside && !pace;
}
} // namespace

// Parses one step a line and stops at the first line it cannot read. On failure error names that
// line and steps keeps what was read before it, so the list is complete only when the result is
// true.
bool ReadRoute(std::istream& in, std::vector<STEP>& steps, std::string& error)
{
    steps.clear();
    std::string text;
    int line = 0;
    while (std::getline(in, text))
    {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows, starting at 1.
        ++line;
        if (const std::size_t hash = text.find('#'); hash != std::string::npos)
            text.resize(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Lines starting with "expect" are passed over like blank ones, with no check of what
        // follows the word.
        if (w.empty() || w[0] == "expect")
            continue;
        STEP step;
        step.line = line;
        const auto fail = [&](const std::string& what)
        {
            error = "line " + std::to_string(line) + ": " + what;
            return false;
        };
        const std::string& verb = w[0];
        // The number is read before the verb is known; the branches that need one test this flag.
        // The size test comes first because a verb alone has no second word.
        const bool numbered = w.size() >= 2 && ToInt(w[1], step.value);
        if (verb == "new" && w.size() == 1)
            step.kind = STEPKIND::NEW;
        else if (verb == "movie" && w.size() == 1)
            step.kind = STEPKIND::MOVIE;
        else if (verb == "exit" && w.size() == 1)
            step.kind = STEPKIND::EXIT;
        else if (verb == "talk" && w.size() == 2 && numbered)
            step.kind = STEPKIND::TALK;
        else if (verb == "event" && w.size() == 2 && numbered)
            step.kind = STEPKIND::EVENT;
        else if (verb == "choose" && w.size() == 2 && numbered)
            step.kind = STEPKIND::CHOOSE;
        else if (verb == "mini" && w.size() == 2 && numbered && (step.value == 0 || step.value == 1))
            step.kind = STEPKIND::MINI;
        else if (verb == "end" && numbered)
        {
            // What follows the number must be words such as "V12=1", which is stored as variable
            // 12 with value 1. Four characters are the shortest possible form ("V1=2"). A negative
            // value is accepted, a negative variable number is not, and one bad word refuses the
            // whole route.
            step.kind = STEPKIND::END;
            for (std::size_t i = 2; i < w.size(); ++i)
            {
                const std::size_t eq = w[i].find('=');
                int k = 0, v = 0;
                if (w[i].size() < 4 || w[i][0] != 'V' || eq == std::string::npos ||
                    !ToInt(w[i].substr(1, eq - 1), k) || !ToInt(w[i].substr(eq + 1), v) || k < 0)
                    return fail("bad variable " + w[i]);
                step.variables.emplace_back(k, v);
            }
        }
        else
            return fail("cannot read \"" + text + "\"");
        steps.push_back(step);
    }
    return true;
}

// Tells whether the end of scene endedId completes the step. TALK, EVENT and EXIT differ in how
// the field map is left, but for all three it is the map's end that counts.
bool IsEndedBy(const STEP& step, int endedId)
{
    switch (step.kind)
    {
    case STEPKIND::NEW:
        return endedId == SCENE_TITTLE;
    case STEPKIND::END:
        return endedId == SCENE_ADV;
    case STEPKIND::TALK:
    case STEPKIND::EVENT:
    case STEPKIND::EXIT:
        return endedId == SCENE_FIELDMAP;
    case STEPKIND::CHOOSE:
        return endedId == SCENE_FIELDSELECT;
    case STEPKIND::MINI:
        return IsMinigameScene(endedId);
    case STEPKIND::MOVIE:
        return endedId == SCENE_MOVIE;
    }
    return false;
}

// Collects the assignments written inside a choice's text. "V3=1+V4=0" gives the pairs (3, 1) and
// (4, 0). Unlike the route reader, it passes over words that do not fit, because a choice also
// holds ordinary text; "V3 = 1" with spaces is not recognised.
std::vector<std::pair<int, int>> AssignmentsIn(const mstring& text)
{
    std::string ascii;
    // Characters outside ASCII turn into spaces, not into nothing, so an assignment written
    // directly against such text still becomes a word of its own.
    for (const mchar c : text)
        ascii += c < 0x80 ? static_cast<char>(c) : ' ';
    for (char& c : ascii)
        if (c == '+')
            c = ' ';
    std::vector<std::pair<int, int>> out;
    std::istringstream words(ascii);
    for (std::string w; words >> w;)
    {
        const std::size_t eq = w.find('=');
        int k = 0, v = 0;
        if (w.size() >= 4 && w[0] == 'V' && eq != std::string::npos && ToInt(w.substr(1, eq - 1), k) &&
            ToInt(w.substr(eq + 1), v))
            out.emplace_back(k, v);
    }
    return out;
}

// Returns the position of the choice that fits the step's variables best, the first selectable
// choice if none fits, or -1 if none can be selected. A variable the step does not name is
// expected to be 0. For a step with V1=1, the choice "V1=1+V2=0" beats "V1=1", and "V1=1+V2=1" is
// out because V2 should be 0.
int PickChoice(const std::vector<std::optional<mstring>>& choices, const STEP& step)
{
    // If a step names a variable twice, the first value is used.
    const auto named = [&](int variable) -> std::optional<int>
    {
        for (const auto& [k, v] : step.variables)
            if (k == variable)
                return v;
        return std::nullopt;
    };
    int first = -1, best = -1;
    std::pair<std::size_t, std::size_t> bestScore{0, 0};
    for (std::size_t i = 0; i < choices.size(); ++i)
    {
        // Choices that cannot be selected are empty entries. They are skipped but keep their
        // place, so the returned position still fits the caller's list.
        if (!choices[i])
            continue;
        if (first < 0)
            first = static_cast<int>(i);
        const auto sets = AssignmentsIn(*choices[i]);
        // A choice that sets nothing cannot agree with the step; it can be taken only as the
        // fallback.
        bool agrees = !sets.empty();
        std::size_t matched = 0;
        for (const auto& [k, v] : sets)
        {
            const std::optional<int> wanted = named(k);
            agrees = agrees && wanted.value_or(0) == v;
            matched += wanted ? 1 : 0;
        }
        // What the step names counts first, then everything the choice sets.
        const std::pair<std::size_t, std::size_t> score{matched, sets.size()};
        // Pairs compare by their first member and then by the second. With a strict comparison the
        // earlier choice stays on a tie.
        if (agrees && (best < 0 || score > bestScore))
        {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best >= 0 ? best : first;
}

// Reads a cell from rows stored one after another: in a map 10 cells wide, cell (3, 2) is byte 23.
// Missing bytes, a cell outside the map and an array too short for the map all give the same 0xBF,
// so a caller needs no range test of its own.
std::uint8_t CELLS::At(POINT2DI cell) const
{
    if (bytes == nullptr || cell.x < 0 || cell.y < 0 || cell.x >= width || cell.y >= height)
        return 0xBF;
    const std::size_t at =
        static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cell.x);
    return at < bytes->size() ? (*bytes)[at] : 0xBF;
}

// Breadth-first search over the four side neighbours, so the first cell taken from the queue that
// meets the goal is one with the fewest steps. The path holds both ends; it is the start alone if
// the start already meets the goal, and empty if nothing can be reached. Only walls block it:
// standing characters are not considered, and the start itself is not tested.
std::vector<POINT2DI> PathToNearest(const CELLS& cells, POINT2DI from,
                                    const std::function<bool(POINT2DI)>& goal)
{
    if (cells.width <= 0 || cells.height <= 0 || from.x < 0 || from.y < 0 || from.x >= cells.width ||
        from.y >= cells.height)
        return {};
    const auto index = [&](POINT2DI c) { return static_cast<std::size_t>(c.y) * cells.width + c.x; };
    // For each cell the index of the cell it was reached from: -2 means not reached yet, -1 marks
    // the start and ends the walk back.
    std::vector<int> came(static_cast<std::size_t>(cells.width) * cells.height, -2);
    std::deque<POINT2DI> open{from};
    came[index(from)] = -1;
    static constexpr POINT2DI SIDES[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    while (!open.empty())
    {
        const POINT2DI c = open.front();
        open.pop_front();
        if (goal(c))
        {
            std::vector<POINT2DI> path{c};
            for (int at = came[index(c)]; at >= 0; at = came[static_cast<std::size_t>(at)])
                path.push_back(POINT2DI{at % cells.width, at / cells.width});
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (const POINT2DI side : SIDES)
        {
            const POINT2DI n{c.x + side.x, c.y + side.y};
            if (n.x < 0 || n.y < 0 || n.x >= cells.width || n.y >= cells.height || came[index(n)] != -2 ||
                cells.IsWall(n))
                continue;
            // Marked when queued, not when taken out, so a cell enters the queue only once.
            came[index(n)] = static_cast<int>(index(c));
            open.push_back(n);
        }
    }
    return {};
}

// Half a cell is added before the conversion, so the point lies in the middle of the cell and not
// on its corner, where a neighbour could be hit.
POINT2DI CellCentreDrawPoint(POINT2DI cell)
{
    return Field::ToDrawPoint(POINT2DI{cell.x * Field::CELL_SIZE + Field::CELL_SIZE / 2,
                                       cell.y * Field::CELL_SIZE + Field::CELL_SIZE / 2});
}

// Finds the cheapest path when a step costs 1 and a turn 10 more, which favours long straight runs
// even over a somewhat shorter path. Going 6 cells right and 4 down costs 20 with one turn, but 40
// as a staircase with three. Cells must be free of walls and pass passable; the start is not
// tested. The result holds both ends and is empty if no goal can be reached.
std::vector<POINT2DI> PathWithFewTurns(const CELLS& cells, POINT2DI from,
                                       const std::function<bool(POINT2DI)>& passable,
                                       const std::function<bool(POINT2DI)>& goal)
{
    if (cells.width <= 0 || cells.height <= 0 || from.x < 0 || from.y < 0 || from.x >= cells.width ||
        from.y >= cells.height)
        return {};
    // A state is a cell and the side it was entered by (4 for the start); its cost the steps and turns.
    constexpr int SIDES_AND_START = 5;
    // A detour of 8 extra steps is still taken if it saves one turn.
    constexpr int TURN = 10;
    static constexpr POINT2DI SIDES[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const auto index = [&](POINT2DI c) { return static_cast<std::size_t>(c.y) * cells.width + c.x; };
    const std::size_t states = static_cast<std::size_t>(cells.width) * cells.height * SIDES_AND_START;
    // Here -1 means not reached yet; in came it also marks the start, where the trace back stops.
    std::vector<int> cost(states, -1);
    std::vector<std::int64_t> came(states, -1);
    using ITEM = std::pair<int, std::size_t>;
    // std::greater puts the lowest cost on top, where a plain priority queue would give the
    // highest.
    std::priority_queue<ITEM, std::vector<ITEM>, std::greater<>> open;
    // Side 4 matches no real direction, which makes the first step free of a turn whichever way it
    // goes.
    const std::size_t start = index(from) * SIDES_AND_START + 4;
    cost[start] = 0;
    open.push({0, start});
    while (!open.empty())
    {
        const auto [c, state] = open.top();
        open.pop();
        // When a cheaper way to a state is found, it is pushed again and the old entry stays in
        // the queue. Such an outdated entry no longer matches the stored cost and is dropped here.
        if (c != cost[state])
            continue;
        // Undoes the packing of cell and side: state 57 is cell 11 entered by side 2.
        const std::size_t cell = state / SIDES_AND_START;
        const int side = static_cast<int>(state % SIDES_AND_START);
        const POINT2DI at{static_cast<int>(cell % cells.width), static_cast<int>(cell / cells.width)};
        // The goal is tested when a state is taken out, not when it is pushed. Only then is its
        // cost known to be the lowest.
        if (goal(at))
        {
            std::vector<POINT2DI> path;
            for (std::int64_t s = static_cast<std::int64_t>(state); s >= 0;
                 s = came[static_cast<std::size_t>(s)])
            {
                const std::size_t i = static_cast<std::size_t>(s) / SIDES_AND_START;
                path.push_back(
                    POINT2DI{static_cast<int>(i % cells.width), static_cast<int>(i / cells.width)});
            }
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (int k = 0; k < 4; ++k)
        {
            const POINT2DI n{at.x + SIDES[k].x, at.y + SIDES[k].y};
            if (n.x < 0 || n.y < 0 || n.x >= cells.width || n.y >= cells.height || cells.IsWall(n) ||
                !passable(n))
                continue;
            // From a cell entered by side 0, going on by side 0 costs 1 and going on by side 1
            // costs 11.
            const int step = c + 1 + (side != 4 && side != k ? TURN : 0);
            const std::size_t next = index(n) * SIDES_AND_START + static_cast<std::size_t>(k);
            if (cost[next] < 0 || step < cost[next])
            {
                cost[next] = step;
                came[next] = static_cast<std::int64_t>(state);
                open.push({step, next});
            }
        }
    }
    return {};
}

// Tests the cell's centre against every guard facing each of the four directions, since a guard
// may have turned by the time the hero arrives. The guards are points in map units, not cells;
// with no guards the result is true.
bool UnseenByAnyTurn(const std::vector<POINT2DI>& guards, POINT2DI cell)
{
    const POINT2DI centre{cell.x * Field::CELL_SIZE + Field::CELL_SIZE / 2,
                          cell.y * Field::CELL_SIZE + Field::CELL_SIZE / 2};
    // The four views together cover every point within 50 units of the guard along both axes, so the
    // guard's near range lies inside them. They are far wider than a cell, so a step between two
    // side-by-side centres outside one stays outside it.
    CHARAINFO turned;
    for (const POINT2DI g : guards)
    {
        // Position and direction are set on a scratch record, so the guards' own records stay as
        // they are.
        turned.SetPoint(g);
        for (int direction = 0; direction < 4; ++direction)
        {
            turned.m_Direction = direction;
            if (CGameRoutineImpl::InSight(turned, centre))
                return false;
        }
    }
    return true;
}

// Looks for a path to an exit on which no watching guard could see the hero, whichever way it
// turns. The guards' positions are read once at the call, so the path holds only for this moment
// and must be searched anew for the next click. An empty result means there is no such path now.
std::vector<POINT2DI> UnseenPathToExit(CGameRoutineImpl& routine)
{
    std::vector<POINT2DI> guards;
    for (const CHARAINFO* guard : routine.GetWatchingGuards())
        guards.push_back(guard->GetPoint());
    const CQuarterMap& map = routine.m_HitMap;
    const CQuarterMapFile& hits = map.GetHitMap();
    const CELLS cells{&hits.GetHitBytes(), hits.GetWidth(), hits.GetHeight()};
    const POINT2DI from = Field::CellOf(routine.m_Hero.m_Info.GetEndPoint());
    // The hero's own 5 x 5 block is lifted for his walk, as the field's route search lifts it.
    const auto free = [&](POINT2DI c)
    {
        // With the hero at (10, 10), cell (12, 8) may have a count of 1, his own, while cell (13,
        // 10) must have 0.
        const int own = std::abs(c.x - from.x) <= 2 && std::abs(c.y - from.y) <= 2 ? 1 : 0;
        return map.GetCount(c.y * cells.width + c.x) <= own;
    };
    return PathWithFewTurns(
        cells, from, [&](POINT2DI c) { return free(c) && UnseenByAnyTurn(guards, c); },
        [&](POINT2DI c) { return cells.IsExit(c); });
}

// Cuts the path at its first turn and keeps the cell where it turns: (0,0), (1,0), (2,0), (2,1)
// becomes the first three cells. A path of fewer than two cells comes back unchanged.
std::vector<POINT2DI> StraightRun(const std::vector<POINT2DI>& path)
{
    if (path.size() < 2)
        return path;
    const POINT2DI way{path[1].x - path[0].x, path[1].y - path[0].y};
    std::size_t end = 1;
    while (end + 1 < path.size() && path[end + 1].x - path[end].x == way.x &&
           path[end + 1].y - path[end].y == way.y)
        ++end;
    // end is the index of the last cell kept, so the copy has to stop one past it.
    return std::vector<POINT2DI>(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(end) + 1);
}

// Clicks only within the path's first straight run, so that the hero is sent one leg at a time and
// the next leg is searched again from where he stops. Clicking beyond the turn would leave the way
// there to the field's own route search, which may not follow this path.
std::optional<POINT2DI> StraightRunClick(const std::vector<POINT2DI>& path, POINT2DI scroll,
                                         const std::function<bool(POINT2DI)>& clickable)
{
    if (path.size() < 2)
        return std::nullopt;
    // The start itself is no walk.
    const std::vector<POINT2DI> run = StraightRun(path);
    // A path of two or more cells gives a run of at least two, so something remains after the
    // start is dropped.
    return WalkClick(std::vector<POINT2DI>(run.begin() + 1, run.end()), scroll, clickable);
}

// Goes back from the path's end and takes the farthest cell that is in view and clickable. If the
// goal is out of view, this brings the hero part of the way, and a later call goes on from there.
std::optional<POINT2DI> WalkClick(const std::vector<POINT2DI>& path, POINT2DI scroll,
                                  const std::function<bool(POINT2DI)>& clickable)
{
    for (auto it = path.rbegin(); it != path.rend(); ++it)
    {
        const POINT2DI draw = CellCentreDrawPoint(*it);
        // Draw points count from the map's origin, screen points from the view: draw point (1000,
        // 700) with scroll (400, 300) is (600, 400) on screen. clickable gets the first kind, the
        // caller the second.
        const POINT2DI screen{draw.x - scroll.x, draw.y - scroll.y};
        if (OnScreen(screen) && clickable(draw))
            return screen;
    }
    return std::nullopt;
}

// Searches the rectangle for a point that picks accepts, because its middle may be covered by
// something else or lie on an empty part. hit is in draw coordinates and so is the point given to
// picks; the result is a screen point.
std::optional<POINT2DI> PickPoint(const RECT2DI& hit, POINT2DI scroll,
                                  const std::function<bool(POINT2DI)>& picks)
{
    // Rows from the middle outward, then columns from the middle outward, every 2 pixels.
    for (int dy = 0; dy <= hit.h / 2; dy += 2)
        for (const int y : {hit.y + hit.h / 2 - dy, hit.y + hit.h / 2 + dy})
            for (int dx = 0; dx <= hit.w / 2; dx += 2)
                for (const int x : {hit.x + hit.w / 2 - dx, hit.x + hit.w / 2 + dx})
                {
                    // The outermost step can land just past the rectangle: with a height of 40, dy
                    // reaches 20 and the lower row is hit.y + 40, one beyond the last.
                    if (y < hit.y || y >= hit.y + hit.h || x < hit.x || x >= hit.x + hit.w)
                        continue;
                    const POINT2DI screen{x - scroll.x, y - scroll.y};
                    if (OnScreen(screen) && picks(POINT2DI{x, y}))
                        return screen;
                }
    return std::nullopt;
}

// Finds where to click a button by probing its own collision test, whose points are relative to
// the button's position. The middle of the area that answers is used. Probing covers 420 pixels to
// each side and 200 up and down in steps of 2, up to 84621 tests a call, so an area outside that
// range is not found.
std::optional<POINT2DI> ButtonPoint(IGUIParts& button)
{
    // The bounds start inside out, so left is still greater than right if no probe hit.
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    for (int y = -200; y <= 200; y += 2)
        for (int x = -420; x <= 420; x += 2)
            if (button.IsCollision(POINT2DI{x, y}))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (left > right)
        return std::nullopt;
    const POINT2DI middle{(left + right) / 2, (top + bottom) / 2};
    // The middle of the bounds need not belong to the button, for example with a hole or a bent
    // shape, so it is tested again before use.
    if (!button.IsCollision(middle))
        return std::nullopt;
    const POINT2DI& at = button.GetPosition();
    return POINT2DI{at.x + middle.x, at.y + middle.y};
}

// Serves only a NEW step: a right click while the intro runs, then the new-game button once the
// menu is up. In other states it waits.
std::optional<CLICK> ActOnTitle(CSceneTittleImpl& title, const STEP& step)
{
    if (step.kind != STEPKIND::NEW)
        return std::nullopt;
    if (title.m_State == CSceneTittleImpl::STATE_INTRO)
        return CLICK{POINT2DI{400, 300}, true};
    if (title.m_State != CSceneTittleImpl::STATE_MENU ||
        title.m_Buttons.size() <= static_cast<std::size_t>(CSceneTittleImpl::BUTTON_NEWGAME))
        return std::nullopt;
    if (const auto p = ButtonPoint(title.m_Buttons[CSceneTittleImpl::BUTTON_NEWGAME]))
        return CLICK{*p, false};
    return std::nullopt;
}

// Plays a whole adventure scene for an END step: waiting lines and pages are clicked on, and menus
// are answered by the step's variables until the scene ends.
std::optional<CLICK> ActOnAdventure(CSceneADVImpl& adv, const STEP& step)
{
    if (step.kind != STEPKIND::END)
        return std::nullopt;
    CAdventureEngine& engine = adv.m_Engine;
    if (engine.m_State == CAdventureEngine::STATE_LINEWAIT ||
        engine.m_State == CAdventureEngine::STATE_PAGEWAIT)
        return CLICK{PAGE_CLICK, false};
    if (engine.m_State != CAdventureEngine::STATE_MENU || !engine.m_Menu.IsActive())
        return std::nullopt;
    std::vector<std::optional<mstring>> texts;
    // Items with a negative id go in as empty entries instead of being left out, since the chosen
    // position is used below as the index into the buttons.
    for (const CScriptMenu::MENUITEM& item : engine.m_Menu.GetChoices())
        texts.push_back(item.id >= 0 ? std::optional<mstring>(item.text) : std::nullopt);
    const int choice = PickChoice(texts, step);
    std::vector<CGUIButton>& buttons = engine.m_Menu.GetButtons();
    if (choice < 0 || static_cast<std::size_t>(choice) >= buttons.size())
        return std::nullopt;
    if (const auto p = ButtonPoint(buttons[static_cast<std::size_t>(choice)]))
        return CLICK{*p, false};
    return std::nullopt;
}

// Clicks the marker whose destination is the step's number. Marker i belongs to button i, so the
// loop stops at the shorter of the two lists.
std::optional<CLICK> ActOnFieldSelect(CSceneFieldSelectImpl& select, const STEP& step)
{
    if (step.kind != STEPKIND::CHOOSE || !select.m_Input)
        return std::nullopt;
    const auto& markers = select.m_Input->m_Markers;
    for (std::size_t i = 0; i < markers.size() && i < select.m_Buttons.size(); ++i)
        if (markers[i].destination == step.value)
        {
            if (const auto p = ButtonPoint(select.m_Buttons[i]))
                return CLICK{*p, false};
            return std::nullopt;
        }
    return std::nullopt;
}

// Gives the next click for an EXIT or TALK step, and only while the hero stands idle, so a walk
// under way is not redirected. Longer ways are covered by several calls, each starting from the
// hero's present cell.
std::optional<CLICK> ActOnFieldMap(CSceneFieldMapImpl& field, CGameRoutineImpl& routine, const STEP& step)
{
    if (field.m_State != CSceneFieldMapImpl::STATE_WALK)
        return std::nullopt;
    const CCharaHero& hero = routine.m_Hero;
    if (hero.GetWalkMode() != CCharaHero::WALKMODE_IDLE || hero.m_Info.IsMoving())
        return std::nullopt;
    const CQuarterMapFile& hits = routine.m_HitMap.GetHitMap();
    const CELLS cells{&hits.GetHitBytes(), hits.GetWidth(), hits.GetHeight()};
    const POINT2DI from = Field::CellOf(hero.m_Info.GetPoint());
    // A walk's click lands on ground, on a cell the field's route search can enter: nobody but the hero
    // stands there (a click on a cell under a standing character's block would start no walk, and the
    // same click would come again while the view stays).
    const CQuarterMap& map = routine.m_HitMap;
    const auto ground = [&](POINT2DI draw)
    {
        const POINT2DI c = Field::CellOf(Field::ToMapPoint(draw));
        const int own = std::abs(c.x - from.x) <= 2 && std::abs(c.y - from.y) <= 2 ? 1 : 0;
        // The range tests must come before GetCount: a cell beyond the right edge would otherwise
        // give the index of a cell in the next row.
        return field.PickCharacter(draw) == nullptr && c.x >= 0 && c.y >= 0 && c.x < cells.width &&
               c.y < cells.height && map.GetCount(c.y * cells.width + c.x) <= own;
    };
    // While guards watch, only an unseen path will do. If there is none, nothing is clicked and
    // the shortest way is not tried instead; a later pass searches again with the guards' new
    // positions.
    if (step.kind == STEPKIND::EXIT && !routine.GetWatchingGuards().empty())
    {
        if (const auto p = StraightRunClick(UnseenPathToExit(routine), field.m_Scroll, ground))
            return CLICK{*p, false};
        return std::nullopt;
    }
    if (step.kind == STEPKIND::EXIT)
    {
        const auto path = PathToNearest(cells, from, [&](POINT2DI c) { return cells.IsExit(c); });
        if (const auto p = WalkClick(path, field.m_Scroll, ground))
            return CLICK{*p, false};
        return std::nullopt;
    }
    // An EVENT step gets no click here: the player just waits for the map to end.
    if (step.kind != STEPKIND::TALK)
        return std::nullopt;
    for (CharaObject& chara : field.m_Charas)
    {
        if (chara.m_pChara == nullptr || chara.m_pChara->m_CharaId != step.value ||
            chara.m_pChara == &routine.m_Hero.m_Info)
            continue;
        // The picked character is compared by address, so a point where someone else is in front
        // is refused.
        const auto picks = [&](POINT2DI draw) { return field.PickCharacter(draw) == &chara; };
        if (const auto p = PickPoint(chara.GetHitRect(), field.m_Scroll, picks))
            return CLICK{*p, false};
        // Out of the view: walk toward it.
        const POINT2DI goal = Field::CellOf(chara.m_pChara->GetPoint());
        // A cell within two steps of the character is near enough: for a character at (6, 4), cell
        // (7, 5) will do, being one step off on each axis.
        const auto path = PathToNearest(
            cells, from, [&](POINT2DI c) { return std::abs(c.x - goal.x) + std::abs(c.y - goal.y) <= 2; });
        if (const auto p = WalkClick(path, field.m_Scroll, ground))
            return CLICK{*p, false};
        return std::nullopt;
    }
    return std::nullopt;
}

// Clicks the middle of the result box that belongs to the step's number, which the route reader
// has limited to 0 or 1.
std::optional<CLICK> ActOnMinigamePlaceholder(const STEP& step)
{
    if (step.kind != STEPKIND::MINI)
        return std::nullopt;
    const RECT2DF box = CSceneGamePlaceholder::ResultBox(step.value);
    return CLICK{POINT2DI{static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2)}, false};
}

namespace
{
// A click on the slot of a save or load screen: its cell when its page shows, else its page's button.
std::optional<CLICK> SlotClick(CSlotGridImpl& grid, int slot)
{
    // If a page held ten slots, slot 23 would be index 3 on page 2, both counted from 0. With
    // another page showing, this call clicks the page button and a later call finds the right page
    // and clicks the cell.
    const int page = slot / CSlotGridImpl::GRID_SLOTS, index = slot % CSlotGridImpl::GRID_SLOTS;
    IGUIParts* target = nullptr;
    if (grid.m_Page == page && static_cast<std::size_t>(index) < grid.m_SlotButtons.size())
        target = &grid.m_SlotButtons[static_cast<std::size_t>(index)];
    else if (static_cast<std::size_t>(page) < grid.m_PageButtons.size())
        target = &grid.m_PageButtons[static_cast<std::size_t>(page)];
    if (target == nullptr)
        return std::nullopt;
    if (const auto p = ButtonPoint(*target))
        return CLICK{*p, false};
    return std::nullopt;
}
} // namespace

// Works its way from the title through the load screen to the wanted slot, one click a call. A
// game scene on top is the sign that the load is done, so this is asked first; the route's steps
// begin after that.
std::optional<CLICK> CRoutePlayer::Load(int id, CSceneBase* scene)
{
    if (IsGameScene(id))
    {
        m_Loaded = true;
        std::printf("route: slot %d loaded\n", m_LoadSlot);
        // Flushed at once, since output sent to a file or pipe is otherwise held back in a buffer.
        std::fflush(stdout);
        return std::nullopt;
    }
    if (auto* title = dynamic_cast<CSceneTittle*>(scene))
    {
        CSceneTittleImpl& impl = title->GetImpl();
        if (impl.m_State == CSceneTittleImpl::STATE_INTRO)
            return CLICK{POINT2DI{400, 300}, true};
        if (impl.m_State == CSceneTittleImpl::STATE_MENU &&
            impl.m_Buttons.size() > static_cast<std::size_t>(CSceneTittleImpl::BUTTON_LOAD))
            if (const auto p = ButtonPoint(impl.m_Buttons[CSceneTittleImpl::BUTTON_LOAD]))
                return CLICK{*p, false};
        return std::nullopt;
    }
    if (auto* load = dynamic_cast<CSceneLoad*>(scene))
        return SlotClick(load->GetImpl(), m_LoadSlot);
    return std::nullopt;
}

// Reaches the save screen from the game scene by way of the menu and then backs out again. The
// slot's presence in the save index tells the two directions apart: without it each screen is
// clicked forward, with it Escape closes the save screen and the menu until a game scene is on
// top.
std::optional<CLICK> CRoutePlayer::Save(int pass, int id, CSceneBase* scene, IGameApp& app)
{
    const bool saved = app.GetSaveIndex().count(m_SaveSlot) != 0;
    if (auto* screen = dynamic_cast<CSceneSave*>(scene))
    {
        if (saved)
            return CLICK{POINT2DI{0, 0}, false, "Escape"};
        return SlotClick(screen->GetImpl(), m_SaveSlot);
    }
    if (auto* menu = dynamic_cast<CSceneMenu*>(scene))
    {
        if (saved)
            return CLICK{POINT2DI{0, 0}, false, "Escape"};
        CSceneMenuImpl& impl = menu->GetImpl();
        if (!impl.m_SystemButtons.empty())
            if (const auto p = ButtonPoint(impl.m_SystemButtons[0]))
                return CLICK{*p, false};
        return std::nullopt;
    }
    if (!IsGameScene(id))
        return std::nullopt;
    if (saved)
    {
        // Only now, back in the game scene, does the run count as finished; m_DonePass starts the
        // closing passes.
        m_Saved = true;
        m_DonePass = pass;
        std::printf("route: saved into slot %d at frame %d\n", m_SaveSlot, pass);
        std::fflush(stdout);
        return std::nullopt;
    }
    // The game scene ready for the player: the field map walking, other scenes at once.
    if (auto* field = dynamic_cast<CSceneFieldMap*>(scene);
        field && field->GetImpl().m_State != CSceneFieldMapImpl::STATE_WALK)
        return std::nullopt;
    // The right click is meant to bring up the menu, which the branch above then handles.
    return CLICK{POINT2DI{400, 300}, true};
}

// Turns a click into script lines with absolute pass numbers. A click decided at pass 100 moves
// the mouse at 101, presses at 102 and releases at 103; a key goes down at 101 and up at 102. No
// new input is decided until SETTLE_FRAMES after the release, so the game can react first.
void CRoutePlayer::Queue(int pass, const CLICK& click, const CMouse& mouse)
{
    if (click.key != nullptr)
    {
        char keys[96];
        std::snprintf(keys, sizeof(keys), "%d keydown %s\n%d keyup %s\n", pass + 1, click.key, pass + 2,
                      click.key);
        if (!CSingleWindowAppWindows::AppendScriptedInput(keys))
            CWarning(SOURCE, __LINE__) << "route input refused: " << keys;
        m_WaitUntil = pass + 2 + SETTLE_FRAMES;
        return;
    }
    int x = 0, y = 0;
    // Click points are in the game's 800 x 600 picture, while the script lines take window
    // coordinates.
    mouse.ToClient(click.point.x, click.point.y, x, y);
    const char* button = click.right ? "right" : "left";
    char text[160];
    // The mouse goes there a pass before the button, as a hand moves before it presses.
    std::snprintf(text, sizeof(text), "%d move %d %d\n%d down %s\n%d up %s\n", pass + 1, x, y, pass + 2,
                  button, pass + 3, button);
    // Refused input leaves only a warning. The wait below is set all the same, so the next try
    // comes after the pause and not on every pass.
    if (!CSingleWindowAppWindows::AppendScriptedInput(text))
        CWarning(SOURCE, __LINE__) << "route input refused: " << text;
    m_WaitUntil = pass + 3 + SETTLE_FRAMES;
}

// Moves to the next step when the scene of the current one ends; the end of any other scene
// changes nothing.
void CRoutePlayer::OnDecision(int pass, int endedId)
{
    if (m_Next < m_Steps.size() && IsEndedBy(m_Steps[m_Next], endedId))
    {
        ++m_Next;
        // Drops the wait left from the last click, which was meant for the scene that has just
        // ended.
        m_WaitUntil = 0;
        if (m_Next == m_Steps.size())
        {
            // If a save is wanted, the run is not over yet, and Save sets the finishing pass
            // instead.
            if (m_SaveSlot < 0)
                m_DonePass = pass;
            std::printf("route: all %zu steps played at frame %d\n", m_Steps.size(), pass);
            std::fflush(stdout);
        }
    }
}

// Decides at most one input for the pass and returns true once the run should end, which is
// PASSES_AFTER_END passes after it was finished. A negative m_DonePass means it is still going.
bool CRoutePlayer::AfterPass(int pass, IGameApp& app, CGameRoutineImpl& routine, const CMouse& mouse)
{
    if (m_DonePass >= 0)
        return pass >= m_DonePass + PASSES_AFTER_END;
    if (pass < m_WaitUntil)
        return false;
    CSceneManager& manager = app.GetSceneManager();
    const std::list<CSceneManager::ENTRY>& stack = manager.GetStack();
    // While scenes are loading or a fade-out is on top, a click would reach no scene ready for it.
    if (stack.empty() || stack.back().id == SCENE_FADEOUT || manager.IsLoading())
        return false;
    const CSceneManager::ENTRY top = stack.back();
    // The same holds for a scene already finished and for a save still in progress.
    if (!top.scene || top.scene->m_IsFinished || manager.GetSaveState() != 0)
        return false;
    std::optional<CLICK> click;
    // The order is load, steps, save: the steps are not touched until the load is done, and the
    // save starts only when no step is left. A negative slot means that part was not asked for.
    if (m_LoadSlot >= 0 && !m_Loaded)
        click = Load(top.id, top.scene.get());
    else if (m_Next >= m_Steps.size())
    {
        if (m_SaveSlot >= 0 && !m_Saved)
            click = Save(pass, top.id, top.scene.get(), app);
    }
    else
        click = Act(top, routine);
    if (click)
        Queue(pass, *click, mouse);
    return false;
}

// Chooses the helper by the real type of the top scene. m_Next must point at an existing step,
// which AfterPass checks before calling. A scene that does not suit the step gives no click.
std::optional<CLICK> CRoutePlayer::Act(const CSceneManager::ENTRY& top, CGameRoutineImpl& routine)
{
    const STEP& step = m_Steps[m_Next];
    std::optional<CLICK> click;
    if (auto* title = dynamic_cast<CSceneTittle*>(top.scene.get()))
        click = ActOnTitle(title->GetImpl(), step);
    else if (auto* adv = dynamic_cast<CSceneADV*>(top.scene.get()))
        click = ActOnAdventure(adv->GetImpl(), step);
    else if (auto* select = dynamic_cast<CSceneFieldSelect*>(top.scene.get()))
        click = ActOnFieldSelect(select->GetImpl(), step);
    else if (auto* field = dynamic_cast<CSceneFieldMap*>(top.scene.get()))
    {
        CSceneFieldMapImpl& impl = field->GetImpl();
        // The first time the field map is ready for walking, the pace button is clicked before
        // anything else; m_PaceClicked keeps later passes from clicking it again.
        if (!m_PaceClicked && impl.m_State == CSceneFieldMapImpl::STATE_WALK)
        {
            m_PaceClicked = true;
            click = CLICK{CSceneFieldMapImpl::PACE_BUTTON_POSITION, false};
        }
        else
            click = ActOnFieldMap(impl, routine, step);
    }
    else if (dynamic_cast<CSceneMovie*>(top.scene.get()) && step.kind == STEPKIND::MOVIE)
        click = CLICK{POINT2DI{400, 300}, true};
    else if (dynamic_cast<CSceneGamePlaceholder*>(top.scene.get()) && IsMinigameScene(top.id))
        click = ActOnMinigamePlaceholder(step);
    return click;
}

} // namespace RoutePlay
