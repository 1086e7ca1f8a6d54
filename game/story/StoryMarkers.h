#pragma once
// The field-select markers of the story's clock keys that have no entry written out by hand.

#include "game/story/records/CSceneFieldSelectInput.h"

#include <vector>

// Appends the markers of a clock key of the story (at most 30); false for a clock that is no such key.
bool AppendStoryMarkers(int clock, std::vector<CSceneFieldSelectInput::MARKERINFO>& out);

// The 65 clock keys whose markers come from the story's places.
const std::vector<int>& StoryMarkerKeys();

// A place the story's routes choose at a clock beyond those its arrival rules and talkers give: the
// field select offers it there too.
struct STORYVISIT
{
    int clock;
    int place;
};
const std::vector<STORYVISIT>& StoryMarkerVisits();
