#pragma once
// An SSA sprite-animation file in memory: a tree of parts, each a rectangle of a texture with its
// origin and keyframe tracks for position, angle, scale, opacity, priority, hiding, flips and colour.

#include "vexa/Auxiliary/mstring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vexa
{

class CSSAFile
{
public:
    enum
    {
        PARTTYPE_NORMAL = 0,
        PARTTYPE_ROOT = 1,
        PARTTYPE_NULL = 2,
    };

    struct CURVE
    {
        int kind = 0; // 0 step, 1 linear, 2 Hermite, 3 Bezier
        float p0 = 0, p1 = 0, p2 = 0, p3 = 0;
    };

    struct KEYFRAME
    {
        int frame = 0;
        float value = 0;
        CURVE curve;
    };

    struct KEYVALUE
    {
        int frame = 0;
        int value = 0;
    };

    struct KEYCOLOR
    {
        int frame = 0;
        int count = 0;     // 0 none, 1 one colour for the part, 2 one per corner
        int operation = 0; // colour mode - 1 of the evaluated part
        CURVE curve;
        // ARGB; corners top-left, bottom-left, top-right, bottom-right.
        std::uint32_t colors[4] = {0, 0, 0, 0};
    };

    struct PART
    {
        mstring name;
        int type = PARTTYPE_NORMAL;
        int x = 0, y = 0, width = 0, height = 0;
        int originX = 0, originY = 0;
        int index = 0;
        int parent = -1;
        std::vector<int> children;
        std::vector<KEYFRAME> prio, posx, posy, angle, scalex, scaley, tran;
        std::vector<KEYVALUE> hide, flipH, flipV, sound, user;
        std::vector<KEYCOLOR> color;
    };

    // Parts nested deeper than this are refused: the evaluation walks the tree recursively.
    static constexpr int MAX_DEPTH = 1000;
    // Texel rectangles and origins are kept within this distance of 0, so the drawing arithmetic on
    // them stays exact in float and never overflows int.
    static constexpr int MAX_COORDINATE = 1 << 24;
    // Colour key operations are kept within -1 (no colour) and this.
    static constexpr int MAX_COLOR_OPERATION = 255;

    // Reads the file whole (a disk file first, then the pack archives). Throws CException when it cannot
    // be read or is damaged.
    void Load(const mstring& name);
    // Reads the file from its bytes; name is used in failure messages only.
    void LoadFromMemory(const std::uint8_t* data, std::size_t size, const mstring& name);

    std::vector<PART> m_Parts;
    std::vector<int> m_TopParts; // parts hanging from the root, ascending
    PART m_RootPart;
    int m_FrameRate = 0;
    int m_EndFrame = 0;
};

} // namespace Vexa
