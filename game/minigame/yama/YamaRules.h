#pragma once
// The rules of Yama that need no resource: the three tracks, the boulders' movement and rolling, the
// boulder schedule of both modes, the hit test and the depth order of the drawing.

#include "vexa/Auxiliary/CLinearCounter.h"

#include <list>
#include <vector>

namespace YamaRules
{

constexpr int TRACKS = 3;
constexpr int PLAY_FRAMES = 3600;
constexpr float REMOVE_BELOW_Y = -200;
constexpr float HIT_DISTANCE = 60;

struct TRACK
{
    float playerX, playerY;
    float startX, startY, startZ;
};
extern const TRACK TRACK_POINTS[TRACKS];

struct BOULDER
{
    float x = 0, y = 0, z = 0;
    float speed = 0;
    float size = 0;
    Vexa::CLinearCounter<float> roll; // 0 to -2 pi, restarted with a lap
    int lap = 0;
};
using BOULDERLIST = std::list<BOULDER>;

// The remaining count shown and scheduled by, after n frames of play: 100 x (3600 - n) / 3600.
int Remaining(int n);

// A boulder at the track's start point; it rolls once in 480 / (speed truncated) frames (480 for a
// speed below 1).
BOULDER MakeBoulder(int track, float speed, float size);
// Every boulder moves down the slope by its speed and rolls on; those below y -200 are removed.
void MoveBoulders(BOULDERLIST& boulders);

enum WAVEKIND : int
{
    WAVE_NONE = 0,
    WAVE_PAIR = 1,   // two boulders on the tracks other than a free one
    WAVE_SINGLE = 2, // one boulder on a track other than the last single's
};
struct WAVE
{
    int kind = WAVE_NONE;
    // Speeds [speedLow, speedHigh) in thousandths; equal ends give that speed without a draw.
    int speedLow = 0, speedHigh = 0;
    int sizeLow = 0, sizeHigh = 0;
};
// The wave due on state frame t with remaining count r in the mode (0, or any other value).
WAVE ScheduleAt(int mode, int r, int t);
// Draws and appends the wave's boulders; a single boulder's track becomes lastTrack.
void AddWave(const WAVE& wave, int& lastTrack, BOULDERLIST& boulders);

// The player at (px, py) touches the boulder: closer than 60 to one of its three contact points.
bool IsHit(float px, float py, const BOULDER& boulder);

// The drawing order by decreasing y: -1 stands for the player, others are indices into the list. Equal
// y keep their order, the player first, so that nothing vanishes for a frame.
std::vector<int> DepthOrder(float playerY, const BOULDERLIST& boulders, bool withPlayer = true);

} // namespace YamaRules
