#pragma once
// The route player of the test mode (VEXA_ROUTE=FILE): plays a route file of the story replay through
// the real scenes. Once a frame, after the game thread's pass, it looks at the top scene and queues mouse
// and key input for the next pass through the platform's scripted input, so that everything it does is
// a real input event:
//   new            on the title: a right click through the intro, then the new-game button
//   end S [Vk=v]   on the adventure scene: a click on each waiting line or page; on a choice menu the
//                  choice whose text names the values the step gives (see PickChoice)
//   talk ID        on the field map: a click on the character's hit rectangle where it picks that
//                  character, or, while it is out of reach of the view, a walk toward it
//   exit           on the field map: a walk to the nearest exit cell; while guards watch, a walk that
//                  no guard can see, in straight runs (see UnseenPathToExit)
//   event S        on the field map: nothing (the field event ends the map on its own)
//   choose P       on the field select: a click on the button of the place
//   mini 1|0       on a mini-game's placeholder: a click on its cleared or failed box
//   movie          on the movie: a right click
// On the first field map it also clicks the pace button once (running pace). A step is done when the
// scene manager decides after the scene it acts on; "expect" lines and comments are skipped.
// With a load slot the route starts from that save instead: the title's load button, then the slot on
// the load screen. With a save slot, once the last step is done and the next game scene is ready, it
// saves there through the menu and the save screen (a right click, the save button, the slot), then
// closes both with Esc.

#include "game/app/scene/CSceneManager.h"

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CGameRoutineImpl;
class CSceneManager;
class IGameApp;
class CSceneADVImpl;
class CSceneFieldMapImpl;
class CSceneFieldSelectImpl;
class CSceneTittleImpl;

namespace Vexa
{
class CGUIButton;
class CMouse;
class IGUIParts;
} // namespace Vexa

namespace RoutePlay
{

enum class STEPKIND
{
    NEW,
    END,
    TALK,
    EVENT,
    EXIT,
    CHOOSE,
    MINI,
    MOVIE,
};

struct STEP
{
    STEPKIND kind = STEPKIND::NEW;
    int value = 0;                                // the script, character, place or mini-game result
    std::vector<std::pair<int, int>> variables{}; // the story variables an end step names
    int line = 0;

    bool operator==(const STEP&) const = default;
};

// The steps of a route file. False, with "line N: what" in error, for a line it cannot read.
bool ReadRoute(std::istream& in, std::vector<STEP>& steps, std::string& error);

// Whether the decision after the scene of this id ends the step.
bool IsEndedBy(const STEP& step, int endedId);

// The story variables a choice's text says it sets: its words "Vk=v" (joined by '+' or spaces).
std::vector<std::pair<int, int>> AssignmentsIn(const Vexa::mstring& text);

// The choice to click for an end step, from the menu's texts (nullopt marks a choice that cannot be
// taken): of the choices whose every "Vk=v" agrees with the step (a variable the step does not name is
// 0 to it, as the script result of an end step without it), the one that sets the most of what the step
// names, then the most in all, the first of equals; else the first choice that can be taken. -1 when
// none can be taken.
int PickChoice(const std::vector<std::optional<Vexa::mstring>>& choices, const STEP& step);

// A hit map's cells as the field reads them: width x height bytes, row by row; bit 7 a wall, bit 6 an
// exit; cells outside are walls.
struct CELLS
{
    const std::vector<std::uint8_t>* bytes = nullptr;
    int width = 0;
    int height = 0;

    std::uint8_t At(Vexa::POINT2DI cell) const;
    bool IsWall(Vexa::POINT2DI cell) const { return (At(cell) & 0x80) != 0; }
    bool IsExit(Vexa::POINT2DI cell) const { return (At(cell) & 0x40) != 0; }
};

// A shortest path of side-by-side cells that are not walls, from the start cell to the nearest cell the
// goal accepts (both ends included); empty when none can be reached.
std::vector<Vexa::POINT2DI> PathToNearest(const CELLS& cells, Vexa::POINT2DI from,
                                          const std::function<bool(Vexa::POINT2DI)>& goal);

// The drawing point of a cell's centre.
Vexa::POINT2DI CellCentreDrawPoint(Vexa::POINT2DI cell);

// A path of side-by-side cells that `passable` accepts (the start is not asked), from the start cell to
// the nearest cell the goal accepts, with as few turns as the field's own route search would take: a step
// costs 1 and a turn 10 more. Empty when no goal can be reached.
std::vector<Vexa::POINT2DI> PathWithFewTurns(const CELLS& cells, Vexa::POINT2DI from,
                                             const std::function<bool(Vexa::POINT2DI)>& passable,
                                             const std::function<bool(Vexa::POINT2DI)>& goal);

// Whether a cell's centre is out of every guard's view (guards at the points given) whichever way the
// guard faces; that keeps it out of the guard's near range too.
bool UnseenByAnyTurn(const std::vector<Vexa::POINT2DI>& guards, Vexa::POINT2DI cell);

// The walk to the nearest exit cell while guards watch: over cells that are no wall, that no character
// but the hero stands on, and that no watching guard sees whichever way it turns (UnseenByAnyTurn), from
// the hero's cell. Empty when there is no such walk.
std::vector<Vexa::POINT2DI> UnseenPathToExit(CGameRoutineImpl& routine);

// The first straight run of a path: its cells from the start to where the path first turns (or ends).
// The field's route search walks a straight run of free cells exactly, and takes the same run again from
// every cell on it, so a hero sent to a cell of the run passes only the path's cells.
std::vector<Vexa::POINT2DI> StraightRun(const std::vector<Vexa::POINT2DI>& path);

// Where to click to walk the first straight run of a path: the screen point of the run's farthest cell
// that lies on the screen (as for WalkClick) and that the field takes as ground; nullopt when no cell of
// the run qualifies.
std::optional<Vexa::POINT2DI> StraightRunClick(const std::vector<Vexa::POINT2DI>& path, Vexa::POINT2DI scroll,
                                               const std::function<bool(Vexa::POINT2DI)>& clickable);

// Where to click to walk along a path: the screen point of the path's farthest cell that lies on the
// screen, 16 pixels inside its edges and outside the pace button's corner, and that the field takes as
// ground (clickable gets the drawing point); nullopt when no cell of the path qualifies.
std::optional<Vexa::POINT2DI> WalkClick(const std::vector<Vexa::POINT2DI>& path, Vexa::POINT2DI scroll,
                                        const std::function<bool(Vexa::POINT2DI)>& clickable);

// A screen point inside a hit rectangle (drawing space) at which picks() holds, on the screen and
// outside the pace button's corner; the rectangle's middle rows first. nullopt when there is none.
std::optional<Vexa::POINT2DI> PickPoint(const Vexa::RECT2DI& hit, Vexa::POINT2DI scroll,
                                        const std::function<bool(Vexa::POINT2DI)>& picks);

// The screen point at the middle of where a button takes the mouse; nullopt for a button that takes
// it nowhere near its position.
std::optional<Vexa::POINT2DI> ButtonPoint(Vexa::IGUIParts& button);

// One action: a click at a screen point with the left or the right button.
struct CLICK
{
    Vexa::POINT2DI point{0, 0};
    bool right = false;
    const char* key = nullptr; // a key pressed instead ("Escape")
};

// What the player does on each scene for the step it is at; nullopt: nothing this frame.
std::optional<CLICK> ActOnTitle(CSceneTittleImpl& title, const STEP& step);
std::optional<CLICK> ActOnAdventure(CSceneADVImpl& adv, const STEP& step);
std::optional<CLICK> ActOnFieldSelect(CSceneFieldSelectImpl& select, const STEP& step);
std::optional<CLICK> ActOnFieldMap(CSceneFieldMapImpl& field, CGameRoutineImpl& routine, const STEP& step);
std::optional<CLICK> ActOnMinigamePlaceholder(const STEP& step);

class CRoutePlayer
{
public:
    // Frames the player leaves a scene to answer a click before it acts again.
    static constexpr int SETTLE_FRAMES = 8;
    // Passes the game goes on after the last step's decision before the player ends it.
    static constexpr int PASSES_AFTER_END = 90;

    explicit CRoutePlayer(std::vector<STEP> steps, int loadSlot = -1, int saveSlot = -1)
        : m_Steps(std::move(steps)), m_LoadSlot(loadSlot), m_SaveSlot(saveSlot)
    {
    }

    // After pass `pass`: queues the next input from pass + 1 on (move, press, release). True once the
    // route is over and the game should end.
    // The mouse maps the picture's points to the window's client positions that the input gives.
    bool AfterPass(int pass, IGameApp& app, CGameRoutineImpl& routine, const Vexa::CMouse& mouse);
    // A decision of the scene manager after the scene of that id ended.
    void OnDecision(int pass, int endedId);

    std::size_t GetStepIndex() const { return m_Next; }
    bool IsRouteDone() const { return m_Next >= m_Steps.size(); }

private:
    void Queue(int pass, const CLICK& click, const Vexa::CMouse& mouse);

    // The load before the steps and the save after them: the click for the top scene, if any.
    std::optional<CLICK> Load(int id, CSceneBase* scene);
    std::optional<CLICK> Save(int pass, int id, CSceneBase* scene, IGameApp& app);
    // The click for the step the route is at.
    std::optional<CLICK> Act(const CSceneManager::ENTRY& top, CGameRoutineImpl& routine);

    std::vector<STEP> m_Steps;
    int m_LoadSlot = -1;
    int m_SaveSlot = -1;
    bool m_Loaded = false;
    bool m_Saved = false;
    std::size_t m_Next = 0;
    int m_WaitUntil = 0;
    bool m_PaceClicked = false;
    int m_DonePass = -1;
};

} // namespace RoutePlay
