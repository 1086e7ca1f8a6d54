#pragma once
// The scene log of the test mode: one line of numbers per next-scene decision, so that tests compare
// whole scene sequences. A line reads
//
//     FRAME ENDED [REPORTED] -> NEXT [FIELDS]        (the decision chose NEXT)
//     FRAME ENDED [REPORTED] none -> NEXT [FIELDS]   (it chose nothing; NEXT is the fallback taken)
//
// REPORTED is what the ended scene handed back: the script number after the adventure (3), the
// destination after the field select (9), the cleared byte after a mini-game; "-" when that scene left
// no record of its own class; nothing after any other scene (the field map's report is its pending
// record, the title starts a new game). FIELDS are the key fields of the chosen scene's input: the
// script number; the map, music and exits of the field map; the destinations of the field select's
// markers in order; the play mode of a mini-game (and GetTheAI's lives); nothing without an input.

#include "vexa/FrameWork/IScene.h"

#include <string>

std::string FormatSceneLogLine(int frame, int endedId, const Vexa::ISceneOutput* output, bool chosen,
                               int nextId, const Vexa::ISceneInput* input);

// Appends the line to the file named by VEXA_SCENE_LOG (emptied the first time this process writes to
// it); nothing without the variable.
void WriteSceneLogLine(const std::string& line);
// Whether VEXA_SCENE_LOG names a file.
bool IsSceneLogOn();
