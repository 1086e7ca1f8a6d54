/*
 * Works out the boulders' course, timing and contacts on data that the caller passes in; the file
 * keeps no changing state of its own. ScheduleAt decides from mode and time alone whether a wave
 * is due, and chance enters only when AddWave draws tracks, speeds and sizes. MakeBoulder places
 * each new boulder, after which MoveBoulders carries it until it is dropped. IsHit and DepthOrder
 * only read the result.
 */
#include "game/minigame/yama/YamaRules.h"

#include "vexa/Auxiliary/Random.h"

#include <algorithm>
#include <cmath>

using namespace Vexa;

namespace YamaRules
{

// The start x values must stay different from each other, since the scene recognises a new
// boulder's track by them.
const TRACK TRACK_POINTS[TRACKS] = {
    {180, 220, 880, 717, 140},
    {300, 160, 980, 627, 0},
    {440, 90, 1080, 517, -140},
};

namespace
{
constexpr float TWO_PI = 6.28318530717959f;
constexpr int ROLL_DISTANCE = 480;

// The slope's direction downhill, (-230, -140) normalised.
struct DIRECTION
{
    float x, y;
};
// About (-0.854, -0.520). Its length is 1, so a boulder's speed is the distance it covers per
// frame.
const DIRECTION DOWNHILL = []
{
    const float length = std::sqrt(230.0f * 230.0f + 140.0f * 140.0f);
    return DIRECTION{-230.0f / length, -140.0f / length};
}();

// Speeds are kept in thousandths so that whole random numbers give fractions: 4400 stands for 4.4.
float DrawSpeed(const WAVE& wave)
{
    if (wave.speedLow == wave.speedHigh)
        return static_cast<float>(wave.speedLow) / 1000.0f;
    return static_cast<float>(GetRandomRange(wave.speedHigh, wave.speedLow)) / 1000.0f;
}

float DrawSize(const WAVE& wave)
{
    return static_cast<float>(GetRandomRange(wave.sizeHigh, wave.sizeLow));
}
} // namespace

int Remaining(int n)
{
    // The same counter that the scene's Reset sets up, so both give the same count for the same
    // frame: 50 at n = 1800.
    CLinearCounter<int> remaining{100, 0, PLAY_FRAMES, n};
    return remaining.GetValue();
}

// The track must be 0 to 2, as it is used as an index unchecked.
BOULDER MakeBoulder(int track, float speed, float size)
{
    BOULDER b;
    const TRACK& t = TRACK_POINTS[track];
    b.x = t.startX;
    b.y = t.startY;
    b.z = t.startZ;
    b.speed = speed;
    b.size = size;
    const int whole = static_cast<int>(speed);
    // Speed 4.4 is cut to 4 and gives a roll of 120 frames. The test for 1 keeps a slower boulder
    // from dividing by zero.
    b.roll = CLinearCounter<float>{0, -TWO_PI, whole >= 1 ? ROLL_DISTANCE / whole : ROLL_DISTANCE, 0};
    return b;
}

void MoveBoulders(BOULDERLIST& boulders)
{
    for (BOULDER& b : boulders)
    {
        b.x += DOWNHILL.x * b.speed;
        b.y += DOWNHILL.y * b.speed;
        // A full turn looks like no turn, so the restart from 0 is not seen.
        if (++b.roll.nowstep >= b.roll.step)
        {
            b.roll.nowstep = 0;
            ++b.lap;
        }
    }
    // Done after the loop, since erasing inside it would invalidate the element being visited.
    // From y 627 at speed 3 a boulder lasts about 530 frames.
    boulders.remove_if([](const BOULDER& b) { return b.y < REMOVE_BELOW_Y; });
}

WAVE ScheduleAt(int mode, int r, int t)
{
    WAVE w;
    // Period 200 with phase 10 is due on frames 10, 210, 410 and so on.
    const auto due = [t](int period, int phase) { return t % period == phase; };
    if (r <= 5)
        return w;
    if (mode == 0)
    {
        // The upper limits in the later branches are needed: at r 90 a frame that is not due here
        // would otherwise be tried against the next band.
        if (r > 70 && due(200, 10))
            w = WAVE{WAVE_PAIR, 3000, 3000, 50, 80};
        else if (r > 50 && r <= 70 && due(170, 10))
            w = WAVE{WAVE_PAIR, 3000, 4500, 50, 80};
        else if (r > 25 && r <= 50 && due(90, 50))
            w = WAVE{WAVE_SINGLE, 4000, 4400, 50, 70};
        else if (r <= 25 && due(60, 0))
            w = WAVE{WAVE_SINGLE, 4000, 4500, 60, 70};
        return w;
    }
    if (r > 90 && due(90, 50))
        w = WAVE{WAVE_SINGLE, 4000, 5000, 50, 70};
    else if (r > 70 && r <= 90 && due(60, 10))
        w = WAVE{WAVE_SINGLE, 5000, 6000, 50, 70};
    else if (r > 50 && r <= 70 && due(50, 10))
        w = WAVE{WAVE_SINGLE, 6000, 7000, 50, 70};
    else if (r <= 50 && due(40, 10))
        w = WAVE{WAVE_SINGLE, 7000, 8000, 50, 70};
    return w;
}

void AddWave(const WAVE& wave, int& lastTrack, BOULDERLIST& boulders)
{
    if (wave.kind == WAVE_PAIR)
    {
        // One track stays free in every pair, so there is a way past it. lastTrack is left alone.
        const int free = GetRandom(TRACKS);
        for (int track = 0; track < TRACKS; ++track)
        {
            if (track == free)
                continue;
            // Drawn into variables one after the other, because the order in which C++ evaluates
            // arguments is not fixed and would change the random sequence.
            const float speed = DrawSpeed(wave);
            const float size = DrawSize(wave);
            boulders.push_back(MakeBoulder(track, speed, size));
        }
    }
    else if (wave.kind == WAVE_SINGLE)
    {
        int track = GetRandom(TRACKS);
        // Draws again until the track differs, which can end because there are other tracks to
        // draw.
        while (track == lastTrack)
            track = GetRandom(TRACKS);
        lastTrack = track;
        const float speed = DrawSpeed(wave);
        const float size = DrawSize(wave);
        boulders.push_back(MakeBoulder(track, speed, size));
    }
}

// Size and z play no part. With the player at (300, 160) and a boulder at (360, 200) the centre is
// 72 away, but the point (330, 170) is only about 32 away, so it is a hit.
bool IsHit(float px, float py, const BOULDER& b)
{
    const float points[3][2] = {{b.x - 30, b.y - 30}, {b.x, b.y}, {b.x + 30, b.y - 20}};
    for (const auto& p : points)
    {
        const float dx = px - p[0], dy = py - p[1];
        if (std::sqrt(dx * dx + dy * dy) < HIT_DISTANCE)
            return true;
    }
    return false;
}

std::vector<int> DepthOrder(float playerY, const BOULDERLIST& boulders, bool withPlayer)
{
    std::vector<std::pair<float, int>> items;
    if (withPlayer)
        items.emplace_back(playerY, -1);
    // The index counts boulders only, so it fits the list with or without the player. For a player
    // at 160 and boulders at 500 and 100 the order is 0, -1, 1.
    int i = 0;
    for (const BOULDER& b : boulders)
        items.emplace_back(b.y, i++);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> order;
    order.reserve(items.size());
    for (const auto& item : items)
        order.push_back(item.second);
    return order;
}

} // namespace YamaRules
