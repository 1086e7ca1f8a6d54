#pragma once
// The crowd-search game's files: its three explanation pictures, the two sheets (scope, target panel and
// the digits of the time) and its two effects. Its places and characters are the field's.

#include "tools/vexa-content/AdvEngineContent.h"

#include <vector>

namespace content
{

inline constexpr int SASAKI_SHEET_W = 448, SASAKI_SHEET_H = 294;

std::vector<ContentFile> SasakiFiles();

} // namespace content
