#pragma once
// One cooperative script task: the main task plays the scenario, sub-tasks run pieces of the sub-task
// file beside it.

#include "game/adv/script/ScriptReader.h"

#include <deque>
#include <vector>

struct CScriptTask
{
    // "main" for the main task.
    Vexa::mstring name;
    CScriptReader reader;
    // The sub-task pass runs the task only while it is set.
    bool active = true;
    // The task has ended.
    bool exit = false;
    // Where TaskRestart goes back to.
    int startPosition = 0;
    // Frames a sub-task still waits.
    int waitCount = 0;
    // A sub-task's arguments from TaskStart.
    std::vector<Vexa::mstring> args;
    // One entry an open If: true once a branch of it has been taken. Bounded: the oldest entries go
    // first past MAX_IF_DEPTH.
    std::deque<bool> ifResults;

    static constexpr std::size_t MAX_IF_DEPTH = 4096;
    static constexpr std::size_t WARN_IF_DEPTH = 256;
    bool ifDepthWarned = false;
    bool loopWarned = false;
};
