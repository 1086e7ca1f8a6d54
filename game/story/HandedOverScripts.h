#pragma once
// Every script number the story's tables can hand over to the adventure scene: the first decision of a
// new game, the movie's end, the field map's exits, the mini-game results, the field events and the
// talk table. The demo content writes a placeholder script for each, so that no handed-over script is
// missing from the data set.

#include <vector>

// Sorted, each number once.
std::vector<int> HandedOverScripts();

// The parts, each from the file of its table.
void AddDecisionScripts(std::vector<int>& out);
void AddFieldEventScripts(std::vector<int>& out);
void AddTalkScripts(std::vector<int>& out);
