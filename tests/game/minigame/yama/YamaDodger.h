#pragma once
// A dodging player for Yama that reads the game's state: it plays the climb forward from what it sees
// (the player's walk, the boulders on the slope) and changes track only when staying would be hit within
// the look-ahead, choosing the track and the delay that keep it clear the longest. Boulders not yet
// spawned are unknown to it; they start far up the slope, so it sees them in time.

#include "game/minigame/yama/CSceneYama.h"

#include <vector>

namespace yamatest
{

class YamaDodger
{
public:
    static constexpr int LOOK_AHEAD = 120;
    static constexpr int LONGEST_DELAY = 40;

    // The press to give on the next frame after the frame the game has just run: -1 left, 1 right, 0
    // none. A button pressed on the last frame must be let go first (a new press counts), so the caller
    // releases it and asks again a frame later.
    int Decide(const CSceneYamaImpl& game) const
    {
        const STATE now{game.m_PlayerX, game.m_PlayerY, game.m_Track, game.m_Boulders};
        if (FirstHit(now, now.track, 0) > LOOK_AHEAD)
            return 0;
        int bestTrack = now.track, bestDelay = 0, bestHit = -1;
        for (int delay = 0; delay <= LONGEST_DELAY; delay += 2)
            for (int track = 0; track < YamaRules::TRACKS; ++track)
            {
                if (track == now.track)
                    continue;
                const int hit = FirstHit(now, track, delay);
                if (hit > bestHit)
                {
                    bestHit = hit;
                    bestTrack = track;
                    bestDelay = delay;
                }
            }
        if (bestDelay > 0 || bestTrack == now.track)
            return 0;
        return bestTrack < now.track ? -1 : 1;
    }

private:
    struct STATE
    {
        Vexa::CLinearCounter<float> x, y;
        int track;
        YamaRules::BOULDERLIST boulders;
    };

    // The climbing frame's movement, track change and hit test, as the game runs them.
    static bool Climb(STATE& s, int press)
    {
        ++s.x.nowstep;
        ++s.y.nowstep;
        YamaRules::MoveBoulders(s.boulders);
        const int track = s.track + press;
        if (press != 0 && track >= 0 && track < YamaRules::TRACKS)
        {
            s.track = track;
            s.x = {s.x.GetValue(), YamaRules::TRACK_POINTS[track].playerX, 10, 0};
            s.y = {s.y.GetValue(), YamaRules::TRACK_POINTS[track].playerY, 10, 0};
        }
        for (const YamaRules::BOULDER& b : s.boulders)
            if (YamaRules::IsHit(s.x.GetValue(), s.y.GetValue(), b))
                return true;
        return false;
    }

    // The first frame hit when heading for the track after the delay, pressing every other frame;
    // LOOK_AHEAD + 1 when clear.
    static int FirstHit(STATE s, int target, int delay)
    {
        int lastPress = -2;
        for (int frame = 1; frame <= LOOK_AHEAD; ++frame)
        {
            int press = 0;
            if (frame > delay && s.track != target && frame - lastPress >= 2)
            {
                press = target < s.track ? -1 : 1;
                lastPress = frame;
            }
            if (Climb(s, press))
                return frame;
        }
        return LOOK_AHEAD + 1;
    }
};

} // namespace yamatest
