/*
 * Builds one line of text for a scene change and hands finished lines to the test mode's log file.
 * FormatSceneLogLine joins the pieces from left to right, while AddReported and AddFields find out
 * by dynamic_cast which record they were given. Formatting touches no file.
 */
#include "game/story/SceneLogLine.h"

#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/app/scene/TestModeLogFile.h"
#include "game/story/records/CSceneFieldMapInput.h"
#include "game/story/records/CSceneFieldSelectInput.h"
#include "game/story/records/MinigameRecords.h"

#include <typeinfo>

using namespace Vexa;

namespace
{
constexpr const char* VARIABLE = "VEXA_SCENE_LOG";

// The space goes in front, so pieces can follow each other freely and the line never ends in a
// blank.
void AddNumber(std::string& line, int n)
{
    line += ' ';
    line += std::to_string(n);
}

// The result tells the caller whether the input was a T. A null input casts to null and gives
// false.
template <class T> bool AddMode(std::string& line, const ISceneInput* input)
{
    const auto* mode = dynamic_cast<const T*>(input);
    if (mode)
        AddNumber(line, mode->m_Mode);
    return mode != nullptr;
}

void AddReported(std::string& line, int endedId, const ISceneOutput* output)
{
    int value = 0;
    bool known = true;
    if (endedId == SCENE_ADV)
    {
        const auto* adv = dynamic_cast<const CSceneADVOutput*>(output);
        known = adv != nullptr;
        value = adv ? adv->m_ScriptNo : 0;
    }
    else if (endedId == SCENE_FIELDSELECT)
    {
        const auto* select = dynamic_cast<const CSceneFieldSelectOutput*>(output);
        known = select != nullptr;
        value = select ? select->m_Destination : 0;
    }
    else if (IsMinigameScene(endedId))
    {
        // Only the game's own record counts, as the decision reads it.
        const auto* result = dynamic_cast<const CSceneMinigameOutput*>(output);
        // A fresh record is made only to compare exact types, as the cast alone would accept
        // another mini-game's record. It is dereferenced without a check, so MakeMinigameOutput
        // must return a record for every id that IsMinigameScene accepts.
        const boost::shared_ptr<CSceneMinigameOutput> own = MakeMinigameOutput(endedId, false);
        known = result && typeid(*result) == typeid(*own);
        value = result ? result->m_IsCleared : 0;
    }
    else
        return;
    // The dash keeps a missing record apart from a reported 0.
    if (known)
        AddNumber(line, value);
    else
        line += " -";
}

void AddFields(std::string& line, const ISceneInput* input)
{
    if (const auto* adv = dynamic_cast<const CSceneADVInput*>(input))
    {
        AddNumber(line, adv->m_ScriptNo);
        return;
    }
    if (const auto* map = dynamic_cast<const CSceneFieldMapInput*>(input))
    {
        AddNumber(line, map->m_MapIndex);
        AddNumber(line, map->m_BGMNo);
        AddNumber(line, map->m_ExitEnabled);
        return;
    }
    if (const auto* select = dynamic_cast<const CSceneFieldSelectInput*>(input))
    {
        for (const CSceneFieldSelectInput::MARKERINFO& marker : select->m_Markers)
            AddNumber(line, marker.destination);
        return;
    }
    // Handled before the chain below because it writes the lives as well as the mode.
    if (const auto* ai = dynamic_cast<const CSceneGetTheAIInput*>(input))
    {
        AddNumber(line, ai->m_Mode);
        AddNumber(line, ai->m_Life);
        return;
    }
    // The chain stops at the first class that matches, so at most one mode is written; an input of
    // no listed class, or none, adds nothing.
    AddMode<CSceneHammerThrowInput>(line, input) || AddMode<CSceneBattingInput>(line, input) ||
        AddMode<CSceneKawarawariInput>(line, input) || AddMode<CSceneYamaInput>(line, input) ||
        AddMode<CSceneSasakiInput>(line, input) || AddMode<CSceneBomberInput>(line, input) ||
        AddMode<CSceneShooterInput>(line, input) || AddMode<CSceneClimberInput>(line, input);
}
} // namespace

// For example, frame 120 with script 348 ending and a field select offering 1 and 4 chosen next
// gives "120 3 348 -> 9 1 4".
std::string FormatSceneLogLine(int frame, int endedId, const ISceneOutput* output, bool chosen, int nextId,
                               const ISceneInput* input)
{
    // Appended piece by piece: GCC's -Wrestrict misfires on `" " + std::to_string(n)` in Release.
    std::string line = std::to_string(frame);
    AddNumber(line, endedId);
    AddReported(line, endedId, output);
    line += chosen ? " ->" : " none ->";
    AddNumber(line, nextId);
    AddFields(line, input);
    return line;
}

bool IsSceneLogOn()
{
    // Looks up the same name that WriteSceneLogLine passes on, so the test and the write follow
    // one setting.
    return TestModeLogFile::PathOf(VARIABLE) != nullptr;
}

void WriteSceneLogLine(const std::string& line)
{
    TestModeLogFile::AppendLine(VARIABLE, line);
}
