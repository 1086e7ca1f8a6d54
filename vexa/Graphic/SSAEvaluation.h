#pragma once
// Evaluation of an SSA animation at one frame into the priority-ordered list of its drawn parts.

#include "vexa/Graphic/CSSAFile.h"
#include "vexa/Graphic/Matrix.h"

#include <cstdint>
#include <set>

namespace Vexa
{

// The state of one part at one frame.
struct SSAPARTSTATE
{
    int x = 0, y = 0, width = 0, height = 0; // texel rectangle
    int originX = 0, originY = 0;            // pivot inside the rectangle
    MATRIX4DF matrix{};                      // world matrix in the animation's space
    float priority = 0;
    float alpha = 0; // 1 = opaque
    bool hidden = false;
    int flip = 0;      // bit 0 horizontal, bit 1 vertical
    int colorMode = 0; // 0 none, 1 to 4 = the colour key's operation + 1
    // ARGB; corners top-left, bottom-left, top-right, bottom-right.
    std::uint32_t colors[4] = {0, 0, 0, 0};
};

struct SSAPriorityLess
{
    bool operator()(const SSAPARTSTATE& a, const SSAPARTSTATE& b) const { return a.priority < b.priority; }
};

// Smallest priority first; a state equal to others goes after them.
using SSAPARTSTATELIST = std::multiset<SSAPARTSTATE, SSAPriorityLess>;

// Empties list and fills it with the drawn parts at frame. mirrorY negates y positions and angles, for
// drawing in a space whose y points up.
void EvaluateSSAFrame(const CSSAFile& file, int frame, SSAPARTSTATELIST& list, bool mirrorY);

// The frame shown after ticks of 1/60 s.
int GetSSAFrameAtTime(const CSSAFile& file, int ticks);
// The length of the animation in ticks of 1/60 s.
int GetSSALength(const CSSAFile& file);

// The track values at a frame (exposed for tests).
float EvaluateSSAValue(const std::vector<CSSAFile::KEYFRAME>& keys, int frame);
int EvaluateSSAInt(const std::vector<CSSAFile::KEYVALUE>& keys, int frame);
// Sets state's colour mode and colours.
void EvaluateSSAColor(const std::vector<CSSAFile::KEYCOLOR>& keys, int frame, SSAPARTSTATE& state);

} // namespace Vexa
