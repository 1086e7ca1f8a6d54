#pragma once
// The sprite animations and the cursor's sprite file of the set.

#include "tools/ssawriter/SsaWriter.h"
#include "tools/vexa-content/Canvas.h"

#include <string>

namespace content
{

// The title's intro: 1,020 ticks at 60 frames a second, ending on the resting logo (parts of
// "system\tittle\Parts01.png").
std::string TitleIntroAnimation();
// The title character sliding in (parts of "system\tittle\Parts02.png").
std::string TitleCharacterAnimation();
// The two looks of the loading mark (parts of "system\system.png"), resting near the bottom-right corner.
std::string LoadingAnimation(int look);
// "system\mouse.xml".
std::string CursorSpriteFile();

inline constexpr int TITLE_INTRO_TICKS = 1020;

// A key of a value track.
ssawriter::ValueKey Key(int frame, float value, int curve = ssawriter::CURVE_LINEAR);
// A part showing an area of the sheet with its origin at (originX, originY) of the area, resting at
// (x, y) with priority prio, unturned and shown.
ssawriter::Part MakePart(const std::string& name, int id, const Rect& area, int originX, int originY, float x,
                         float y, float prio);

} // namespace content
