#pragma once
// A demo scenario script for every script number the story's tables can hand over, generated from one
// table: the speaker, one page saying which script this is and who speaks, the story variables the
// story's routes need the script to set (the companion states through NakamaOn and NakamaAdd, the others
// through Calc), a choice where the script's after-script entry tests its result or where the routes
// need different values, and the cards that later entries take back.
//
// A choice's text is the list of what it sets, written as the route files write an ended script's
// variables ("V240=28", "V221=1 V252=1"; "V221=0" for the choice that sets nothing), so a player of a
// route finds the choice the route's end step names.

#include "tools/vexa-content/AdvEngineContent.h"

#include <string>
#include <vector>

namespace content
{

// One story variable a script sets.
struct STORYSET
{
    int variable;
    int value;
};

struct STORYSCRIPT
{
    int number;
    std::string speaker;                     // UTF-8
    std::vector<STORYSET> sets;              // set whatever is chosen
    std::vector<std::vector<STORYSET>> menu; // the choices, each what it sets (none: no choice)
    std::vector<int> cards;                  // cards given
};

// The row of a handed-over script number (the typed row, with the choice on the script result added
// where the number's after-script entry tests it).
STORYSCRIPT StoryScriptRow(int number);

// The Shift-JIS text of the script of a number.
std::string StoryScript(int number);
std::vector<ContentFile> StoryScriptFiles();

// "V240=28 V221=1": what a choice sets, as its text shows it.
std::string ChoiceText(const std::vector<STORYSET>& sets);

} // namespace content
