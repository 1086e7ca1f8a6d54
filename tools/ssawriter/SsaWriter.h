#pragma once
// Writes SSA sprite-animation files: a 32-byte header, then one run of chunks per part. Every part is
// given every chunk, because the engine's reader carries a value that a part lacks over from the part
// before it.

#include <cstdint>
#include <string>
#include <vector>

namespace ssawriter
{

// Curve kinds of a key: how the value moves on to the next key.
enum CurveKind
{
    CURVE_STEP = 0,
    CURVE_LINEAR = 1,
    CURVE_HERMITE = 2,
    CURVE_BEZIER = 3,
};

struct Curve
{
    int kind = CURVE_STEP;
    float p0 = 0, p1 = 0, p2 = 0, p3 = 0; // stored multiplied by the file's divisor
};

struct ValueKey
{
    int frame = 0;
    float value = 0; // stored multiplied by the file's divisor
    Curve curve;
};

struct IntKey
{
    int frame = 0;
    int value = 0;
};

struct ColorKey
{
    int frame = 0;
    int count = 0;     // 0 none, 1 one colour for the part, 2 one per corner
    int operation = 0; // 0 to 3
    Curve curve;
    // ARGB (alpha in the top byte); corners top-left, bottom-left, top-right, bottom-right.
    std::uint32_t colors[4] = {0, 0, 0, 0};
};

enum PartType
{
    PART_NORMAL = 0,
    PART_ROOT = 1,
    PART_NULL = 2,
};

struct Part
{
    std::string name; // Shift-JIS bytes, at most 31
    int type = PART_NORMAL;
    int id = 0;
    int parent = -1;
    std::vector<int> children;
    int left = 0, top = 0, right = 0, bottom = 0;
    int originX = 0, originY = 0;
    std::vector<ValueKey> prio, posx, posy, angle;
    // Scale and opacity default to one key of 1 at frame 0: a part without them would be invisible.
    std::vector<ValueKey> scalex{ValueKey{0, 1, {}}}, scaley{ValueKey{0, 1, {}}}, tran{ValueKey{0, 1, {}}};
    std::vector<IntKey> hide, flipH, flipV, sound, user;
    std::vector<ColorKey> color;
};

struct Animation
{
    int endFrame = 0;
    int frameRate = 60;
    std::uint32_t divisor = 1000;
    // -1: the number of parts that are not of type PART_ROOT.
    int partCount = -1;
    std::vector<Part> parts; // in file order; a root part may be among them
};

// The bytes of the whole file.
std::string Write(const Animation& animation);

// Pieces for hand-made (also deliberately damaged) files.
void AppendInt32(std::string& out, std::int32_t value);
void AppendChunk(std::string& out, const char tag[4], const std::string& payload);
std::string Header(int endFrame, int partCount, int frameRate, std::uint32_t divisor);
// The chunks of one part, in the order Write gives them.
std::string PartChunks(const Part& part, std::uint32_t divisor);

} // namespace ssawriter
