/*
 * Connects script command names to their handler functions and supplies the helpers that handlers
 * use to read arguments. Registration walks one constant table, turns each name into the engine's
 * command code and installs the function under that code. The argument helpers evaluate through
 * the engine in the context of the running task, and the unit helpers turn script milliseconds and
 * percentages into frames and sound volumes.
 */
#include "game/adv/command/AdvCommands.h"

#include "game/adv/script/CAdventureEngine.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>

namespace AdvCommands
{

namespace
{
// The single list of bindings: a handler without a row here is not installed by
// RegisterAdvCommands. Most names equal the function's, but LineWait and PageWait go by LW and PW.
const REGISTRATION REGISTRATIONS[] = {
    {"TEXTWINDOW", TextWindow},
    {"TEXTSPEED", TextSpeed},
    {"LW", LineWait},
    {"PW", PageWait},
    {"Text", Text},
    {"Name", Name},
    {"NameFont", NameFont},
    {"TextFont", TextFont},
    {"Font", Font},
    {"Wait", Wait},
    {"WaitBGM", WaitBGM},
    {"LoadWait", LoadWait},
    {"MenuAdd", MenuAdd},
    {"MenuStart", MenuStart},
    {"CardMenu", CardMenu},
    {"CardAdd", CardAdd},
    {"CardDel", CardDel},
    {"NakamaOn", NakamaOn},
    {"NakamaAdd", NakamaAdd},
    {"MemoryFlag", MemoryFlag},
    {"EndingMode", EndingMode},
    {"BgmPlay", BgmPlay},
    {"BgmStop", BgmStop},
    {"BgmFade", BgmFade},
    {"BgmVolume", BgmVolume},
    {"SELoad", SELoad},
    {"SEStream", SEStream},
    {"SEPlay", SEPlay},
    {"SEStop", SEStop},
    {"SEFadeIn", SEFadeIn},
    {"SEFadeOut", SEFadeOut},
    {"SEVolume", SEVolume},
    {"DrawPriority", DrawPriority},
    {"LoadBG", LoadBG},
    {"LoadBG2", LoadBG2},
    {"LoadAnimation", LoadAnimation},
    {"Create", Create},
    {"SnapShot", SnapShot},
    {"Sprite", Sprite},
    {"LoadModel", LoadModel},
    {"LoadScene", LoadScene},
    {"SetSceneTime", SetSceneTime},
    {"LightX", LightX},
    {"LightY", LightY},
    {"SetBGMask", SetBGMask},
    {"ZanzoBegin", ZanzoBegin},
    {"ZanzoEnd", ZanzoEnd},
    {"EraseAlpha", EraseAlpha},
    {"EraseMask", EraseMask},
    {"EraseDivision", EraseDivision},
    {"Effect", Effect},
    {"Offset", Offset},
    {"Scroll", Scroll},
    {"ScrollX", ScrollX},
    {"ScrollY", ScrollY},
    {"ScrollZ", ScrollZ},
    {"ScrollEx", ScrollEx},
    {"Scale", Scale},
    {"ScaleW", ScaleW},
    {"ScaleH", ScaleH},
    {"ScaleD", ScaleD},
    {"ColorR", ColorR},
    {"ColorG", ColorG},
    {"ColorB", ColorB},
    {"Alpha", Alpha},
    {"Rotate", Rotate},
    {"DefaultRotate", DefaultRotate},
    {"BltMode", BltMode},
    {"LayerReset", LayerReset},
    {"LayerResetAll", LayerResetAll},
    {"LayerSkip", LayerSkip},
    {"LayerState", LayerState},
    {"FilterBegin", FilterBegin},
    {"FilterEnd", FilterEnd},
    {"FilterState", FilterState},
    {"CameraScroll", CameraScroll},
    {"CameraRotate", CameraRotate},
    {"CameraEffect", CameraEffect},
    {"SceneFade", SceneFade},
};
} // namespace

// The span views the static table, so it stays valid for the whole run and callers need not copy
// it.
std::span<const REGISTRATION> GetRegistrations()
{
    return REGISTRATIONS;
}

void RegisterAdvCommands(CAdventureEngine& engine)
{
    for (const REGISTRATION& row : REGISTRATIONS)
    {
        // Row names are plain char strings and must be ASCII, since they are converted to the
        // engine's string type before the lookup.
        const Vexa::mstring name = Vexa::String::FromASCII(row.name);
        engine.SetCommandHandler(engine.GetCommandCode(name), row.function);
    }
}

// The caller must ensure that i is below args.size(); optional arguments need a check first, as
// TimeArgumentFrames does.
int ArgInt(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command, std::size_t i)
{
    return engine.EvalInt(task, command.args[i]);
}

float ArgFloat(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command, std::size_t i)
{
    return static_cast<float>(ArgInt(engine, task, command, i));
}

// Widens before multiplying, since 40,000,000 ms x 60 no longer fits an int. The division
// truncates: 100 ms gives 6 frames, 17 ms gives 1 and 16 ms gives 0.
int MillisecondsToFrames(int ms)
{
    const long long frames = static_cast<long long>(ms) * 60 / 1000;
    return frames < 0 ? 0 : static_cast<int>(frames);
}

int TimeArgumentFrames(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command,
                       std::size_t i)
{
    // The size test comes first so a missing argument is never indexed. While skipping, the
    // argument's expression is not evaluated at all.
    if (command.args.size() <= i || engine.IsSkipping())
        return 0;
    return MillisecondsToFrames(ArgInt(engine, task, command, i));
}

int PercentToVolume(int percent)
{
    // Clamps after scaling in 64 bits, so large inputs cannot overflow: 80 gives 8000, 150 gives
    // 10000 and -5 gives 0.
    return static_cast<int>(std::clamp(static_cast<long long>(percent) * 100, 0LL, 10000LL));
}

} // namespace AdvCommands
