#pragma once
// A one-page placeholder script for every script number the story's tables can hand over, so that a new
// game plays from its first decision on and no handed-over script is missing: a speaker name, one page
// naming the script, then the script's end.

#include "tools/vexa-content/AdvEngineContent.h"

#include <string>
#include <vector>

namespace content
{

// The Shift-JIS text of the placeholder of a script number.
std::string PlaceholderScript(int number);
std::vector<ContentFile> PlaceholderScriptFiles();

} // namespace content
