#pragma once
// The crowds of the search game: which characters stand where when a stage begins (one placement list per
// play mode and place: the crowd grid with random candidates, the fixed characters of mode 2, the target
// last) and how every crowd member wanders (it waits, picks a random goal nearby, walks there along a
// route of the walkability map, and waits again).

#include "game/field/chara/CHARAINFO.h"
#include "game/story/records/NPCINFO.h"

#include "vexa/Auxiliary/Geometry.h"

#include <vector>

class CQuarterMap;

// The places of the stages.
enum SASAKIPLACE : int
{
    SASAKIPLACE_FRONTYARD = 0,
    SASAKIPLACE_FOREST = 1,
    SASAKIPLACE_ROOFTOP = 2,
    SASAKIPLACE_ROAD = 3,
    SASAKIPLACES = 4,
};

namespace Sasaki
{

constexpr int MODES = 3;
constexpr int CANDIDATES = 5;
constexpr int FIXED = 5;
constexpr int TARGET_POINTS = 4;

struct FIXEDCHARA
{
    int charaId;
    Vexa::POINT2DI point;
};

// The target's character id of a mode: 544 in mode 2, 20 otherwise.
int TargetId(int mode);
// The whole crowd grid of a place in its order (modes 0 and 1 use all of it).
const std::vector<Vexa::POINT2DI>& CrowdGrid(int place);
// The five candidate ids of a mode and place.
const int* Candidates(int mode, int place);
// The five fixed characters of mode 2 on a place (none on the front yard: empty).
std::vector<FIXEDCHARA> FixedCharacters(int place);
// The four points the target may stand on.
const Vexa::POINT2DI* TargetPoints(int place);

} // namespace Sasaki

// Appends the placement list of a mode and place: the crowd (one random word a point chooses the
// candidate by its remainder mod 5), mode 2's fixed characters, and the target (one random word chooses
// its point by its two lowest bits). Every record has pattern 0, balloon 0, direction 0, routine 0 and
// 8 frames a cell. Modes other than 0 to 2 and unknown places give no list.
void MakePlacements(int mode, int place, std::vector<NPCINFO>& out);

// One member of a crowd. Its CHARAINFO is what its character picture points at, so a member must not
// move in memory while its stage lasts.
struct WALKERINFO
{
    CHARAINFO m_Chara;
    CQuarterMap* m_pMap = nullptr;      // the game's walkability map, not owned
    std::vector<Vexa::POINT2DI> m_Path; // the cells still to walk, the next one at the back
    int m_Wait = 0;                     // frames to wait before choosing a goal
    int m_IsChoosing = 1;               // 1 while waiting or choosing, 0 while walking

    // Stands the member on the record's point with its look; waits a random 0 to 59 frames.
    void Setup(const NPCINFO& record, CQuarterMap* map);
    // One frame of wandering. Members are not counted in the map's occupancy: only walls stop them.
    void Step();
};
