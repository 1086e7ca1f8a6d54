// The commands of the scene camera (scroll, roll, shake), the full-screen filter and the scene fade.

#include "game/adv/command/AdvCommands.h"

#include "game/adv/script/CAdventureEngine.h"

#include <vector>

namespace AdvCommands
{

namespace
{
// Radians per degree, pi / 180: a script angle of 90 becomes about 1.5708.
constexpr float DEGREE = 0.017453292f;
} // namespace

// Arguments 0 to 2 are the target position and argument 3 the time, which TimeArgumentFrames turns
// into frames. The command returns at once and the script runs on while the camera moves.
int CameraScroll(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const float x = ArgFloat(engine, task, command, 0);
    const float y = ArgFloat(engine, task, command, 1);
    const float z = ArgFloat(engine, task, command, 2);
    engine.m_Camera.ScrollTo(x, y, z, TimeArgumentFrames(engine, task, command, 3));
    return COMMAND_CONTINUE;
}

// Scripts write the angle in degrees and the camera takes radians, so the factor has to be applied
// here.
int CameraRotate(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const float angle = ArgFloat(engine, task, command, 0) * DEGREE;
    engine.m_Camera.RotateTo(angle, TimeArgumentFrames(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

// Mode -1 stops the shake and mode 0 starts one; with another mode the camera is left alone and
// the remaining arguments are not read.
int CameraEffect(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int mode = ArgInt(engine, task, command, 0);
    if (mode == -1)
        engine.m_Camera.StopShake();
    else if (mode == 0)
    {
        // The table's argument check has made sure of the four sizes.
        const int width = ArgInt(engine, task, command, 1);
        const int height = ArgInt(engine, task, command, 2);
        const int depth = ArgInt(engine, task, command, 3);
        const int count = ArgInt(engine, task, command, 4);
        // The script names the count last, but StartShake takes it first.
        engine.m_Camera.StartShake(count, width, height, depth);
    }
    return COMMAND_CONTINUE;
}

int FilterBegin(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    CScriptFilter& filter = engine.m_Filter;
    // The number picks the filter to begin. One outside 0 to 6 begins nothing and leaves the
    // present filter running.
    switch (ArgInt(engine, task, command, 0))
    {
    case 0:
        filter.BeginBlur();
        break;
    case 1:
        // The table's argument check has made sure of the angle.
        filter.BeginLaster(ArgFloat(engine, task, command, 1) * DEGREE);
        break;
    case 2:
        filter.BeginWave();
        break;
    case 3:
        filter.BeginTVNoise();
        break;
    case 4:
        filter.BeginMosaic();
        break;
    case 5:
        filter.BeginFishEye();
        break;
    case 6:
        filter.BeginGlow();
        break;
    default:
        break;
    }
    return COMMAND_CONTINUE;
}

int FilterEnd(CAdventureEngine& engine, CScriptTask&, const CScriptCommand&)
{
    engine.m_Filter.End();
    return COMMAND_CONTINUE;
}

int FilterState(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The arguments are handed over as one list in script order; a command without arguments
    // passes an empty list.
    std::vector<int> values;
    values.reserve(command.args.size());
    for (std::size_t i = 0; i < command.args.size(); ++i)
        values.push_back(ArgInt(engine, task, command, i));
    engine.m_Filter.SetState(values);
    return COMMAND_CONTINUE;
}

int SceneFade(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // The first argument is read and has no meaning.
    ArgInt(engine, task, command, 0);
    const int ms = ArgInt(engine, task, command, 1);
    // A time of 0 ms starts no fade at all, instead of one that lasts zero frames.
    if (ms == 0)
        return COMMAND_CONTINUE;
    engine.SceneFade(MillisecondsToFrames(ms));
    return COMMAND_CONTINUE;
}

} // namespace AdvCommands
