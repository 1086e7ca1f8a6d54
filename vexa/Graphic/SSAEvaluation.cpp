/*
 * Samples the key tracks of an SSA animation at one frame and turns them into part states ready
 * for drawing. The walk starts at the top parts and goes down through the children: a part's
 * tracks give its local matrix and attributes, its parent's matrix is applied, and the state goes
 * into a set ordered by priority. Number and colour tracks share one scheme, in which KeysUpTo
 * finds the segment and the curve of the earlier key shapes the blend. Nothing is kept between
 * calls, so frames can be evaluated in any order.
 */
#include "vexa/Graphic/SSAEvaluation.h"

#include "vexa/Graphic/MatrixMath.h"

#include <algorithm>
#include <cmath>

namespace Vexa
{

namespace
{

constexpr std::uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;

// 1 + the index of the last key whose frame is at or before f, 0 when there is none. For keys whose
// frames ascend this is the segment f lies in; for others it still names one key.
template <typename Key> std::size_t KeysUpTo(const std::vector<Key>& keys, int f)
{
    // The scan runs from the back, so of several keys on one frame the last counts. On leaving,
    // keys[i] (if there is one) is later than f and keys[i - 1] is not, even for unsorted keys, so
    // the segment length is never zero. Frames 0, 10, 20 with f = 10 give 2.
    std::size_t i = keys.size();
    while (i > 0 && keys[i - 1].frame > f)
        --i;
    return i;
}

// Position of f between two key frames (k0 <= f < k1), from 0 to 1.
float SegmentTime(int f, int k0, int k1)
{
    // Subtracting in 64 bits keeps key frames that lie far apart from overflowing int. f = 15
    // between 10 and 30 gives 5 / 20 = 0.25.
    return static_cast<float>(static_cast<std::int64_t>(f) - k0) /
           static_cast<float>(static_cast<std::int64_t>(k1) - k0);
}

float Hermite(float t, float ya, float yb, const CSSAFile::CURVE& c)
{
    // p1 and p3 are absolute values here, and the tangents are their distances from ya and yb.
    // Bezier reads the same fields as offsets, so the two kinds can't share curve data.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * ya + (t3 - 2 * t2 + t) * (c.p1 - ya) + (3 * t2 - 2 * t3) * yb +
           (t3 - t2) * (c.p3 - yb);
}

float Bezier(float x, int frame0, float ya, int frame1, float yb, const CSSAFile::CURVE& c)
{
    const float x0 = static_cast<float>(frame0), x1 = static_cast<float>(frame0) + c.p0;
    const float x2 = static_cast<float>(frame1) + c.p2, x3 = static_cast<float>(frame1);
    const float y0 = ya, y1 = ya + c.p1, y2 = yb + c.p3, y3 = yb;
    const auto at = [](float s, float a, float b, float cc, float d)
    {
        const float r = 1 - s;
        return a * r * r * r + 3 * b * s * r * r + 3 * cc * s * s * r + d * s * s * s;
    };
    // The curve gives x and y as functions of s, so s is first searched by bisection until x(s)
    // meets the frame, then y is taken there. Eight halvings leave a last step of 1/512. The
    // search needs x to rise with s, which depends on the frame offsets p0 and p2.
    float s = 0.5f, step = 0.5f;
    for (int i = 0; i < 8; ++i)
    {
        step /= 2;
        if (at(s, x0, x1, x2, x3) > x)
            s -= step;
        else
            s += step;
    }
    return at(s, y0, y1, y2, y3);
}

// The value between k0 and k1 by k0's curve; kinds outside 0 to 3 hold k0's value like a step.
float Interpolate(int f, int frame0, float ya, int frame1, float yb, const CSSAFile::CURVE& c)
{
    switch (c.kind)
    {
    case 1:
        return ya + SegmentTime(f, frame0, frame1) * (yb - ya);
    case 2:
        return Hermite(SegmentTime(f, frame0, frame1), ya, yb, c);
    case 3:
        return Bezier(static_cast<float>(f), frame0, ya, frame1, yb, c);
    default:
        return ya;
    }
}

std::uint32_t WithAlpha0(std::uint32_t argb)
{
    return argb & 0x00FFFFFFu;
}

// Colour counts outside 0 to 2 count as 0.
int ColorCount(const CSSAFile::KEYCOLOR& k)
{
    return k.count >= 0 && k.count <= 2 ? k.count : 0;
}

void Corners(const CSSAFile::KEYCOLOR& k, bool alpha0, std::uint32_t out[4])
{
    for (int i = 0; i < 4; ++i)
    {
        // A single colour is spread over the four corners, while a count of 2 gives each corner
        // its own. Callers handle a count of 0 before coming here.
        const std::uint32_t c = ColorCount(k) == 1 ? k.colors[0] : k.colors[i];
        out[i] = alpha0 ? WithAlpha0(c) : c;
    }
}

std::uint32_t BlendChannel(std::uint32_t a, std::uint32_t b, int shift, float w)
{
    const float va = static_cast<float>((a >> shift) & 0xFF) / 255.0f;
    const float vb = static_cast<float>((b >> shift) & 0xFF) / 255.0f;
    // The added 0.5 makes the cast below round to nearest: from 0 to 255 at w = 0.5 gives 128.
    const float v = (va + w * (vb - va)) * 255.0f + 0.5f;
    // A curve that overshoots leaves 0..1; the channel stays within its byte.
    const float clamped = std::min(std::max(v, 0.0f), 255.0f);
    return static_cast<std::uint32_t>(clamped) << shift;
}

void EvaluatePart(const CSSAFile::PART& p, int f, bool mirrorY, SSAPARTSTATE& q)
{
    const float prio = EvaluateSSAValue(p.prio, f);
    const float posx = EvaluateSSAValue(p.posx, f);
    float posy = EvaluateSSAValue(p.posy, f);
    float angle = EvaluateSSAValue(p.angle, f);
    const float scalex = EvaluateSSAValue(p.scalex, f);
    const float scaley = EvaluateSSAValue(p.scaley, f);
    const float tran = EvaluateSSAValue(p.tran, f);
    if (mirrorY)
    {
        posy = posy * -1;
        angle = angle * -1;
    }
    q.x = p.x;
    q.y = p.y;
    q.width = p.width;
    q.height = p.height;
    q.originX = p.originX;
    q.originY = p.originY;
    q.priority = prio;
    q.alpha = tran;
    // Flags count as set only at exactly 1; an empty track reads as 0 and leaves the part shown
    // and unflipped.
    q.hidden = EvaluateSSAInt(p.hide, f) == 1;
    q.flip = (EvaluateSSAInt(p.flipH, f) == 1 ? 1 : 0) + (EvaluateSSAInt(p.flipV, f) == 1 ? 2 : 0);

    // Scale, then the rotation about z by -angle, then the translation.
    const float c = std::cos(angle), s = std::sin(angle);
    q.matrix = MATRIX4DF{
        {{scalex * c, -scalex * s, 0, 0}, {scaley * s, scaley * c, 0, 0}, {0, 0, 1, 0}, {posx, posy, 0, 1}}};
    EvaluateSSAColor(p.color, f, q);
}

void WalkChildren(const CSSAFile& file, const CSSAFile::PART& part, const MATRIX4DF& parent, int f,
                  bool mirrorY, SSAPARTSTATELIST& list)
{
    // Only the matrix passes from parent to child; priority, alpha and hiding do not. The indices
    // are used unchecked and the recursion has no depth limit, so the file's part tree must hold
    // valid indices and no cycle.
    for (const int c : part.children)
    {
        const CSSAFile::PART& child = file.m_Parts[static_cast<std::size_t>(c)];
        SSAPARTSTATE q;
        EvaluatePart(child, f, mirrorY, q);
        // Own matrix first, parent second, so the part's offset is scaled and turned by its
        // parent.
        q.matrix = MultiplyMatrix(q.matrix, parent);
        WalkChildren(file, child, q.matrix, f, mirrorY, list);
        // A null part is not drawn, yet its matrix has already moved its children. Inserting after
        // the recursion puts children ahead of their parent when priorities are equal.
        if (child.type != CSSAFile::PARTTYPE_NULL)
            list.insert(q);
    }
}

} // namespace

float EvaluateSSAValue(const std::vector<CSSAFile::KEYFRAME>& keys, int f)
{
    if (keys.empty())
        return 0;
    if (keys.size() == 1)
        return keys[0].value;
    const std::size_t i = KeysUpTo(keys, f);
    // Outside the keys the nearest value holds. With a linear curve from 4 at frame 10 to 8 at
    // frame 20, frame 5 gives 4, frame 15 gives 6 and frame 25 gives 8.
    if (i == 0)
        return keys.front().value;
    const CSSAFile::KEYFRAME& k0 = keys[i - 1];
    if (i == keys.size())
        return k0.value;
    const CSSAFile::KEYFRAME& k1 = keys[i];
    return Interpolate(f, k0.frame, k0.value, k1.frame, k1.value, k0.curve);
}

int EvaluateSSAInt(const std::vector<CSSAFile::KEYVALUE>& keys, int f)
{
    if (keys.empty())
        return 0;
    const std::size_t i = KeysUpTo(keys, f);
    return i == 0 ? keys.front().value : keys[i - 1].value;
}

void EvaluateSSAColor(const std::vector<CSSAFile::KEYCOLOR>& keys, int f, SSAPARTSTATE& state)
{
    const std::size_t i = KeysUpTo(keys, f);
    // Unlike a number track, a colour track has no effect before its first key; an empty track
    // ends here too.
    if (i == 0)
    {
        state.colorMode = 0;
        std::fill(std::begin(state.colors), std::end(state.colors), OPAQUE_WHITE);
        return;
    }
    const CSSAFile::KEYCOLOR& k0 = keys[i - 1];
    state.colorMode = k0.operation + 1;
    if (i == keys.size())
    {
        if (ColorCount(k0) == 0)
        {
            state.colorMode = 0;
            std::fill(std::begin(state.colors), std::end(state.colors), OPAQUE_WHITE);
        }
        else
            Corners(k0, false, state.colors);
        return;
    }
    const CSSAFile::KEYCOLOR& k1 = keys[i];
    // Stays 0 for a step curve, which holds the colours of k0 up to the next key.
    float w = 0;
    if (k0.curve.kind == 1)
        w = SegmentTime(f, k0.frame, k1.frame);
    else if (k0.curve.kind == 2 || k0.curve.kind == 3)
        w = Interpolate(f, k0.frame, 0.0f, k1.frame, 1.0f, k0.curve);

    std::uint32_t a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    const int n0 = ColorCount(k0), n1 = ColorCount(k1);
    // A key without colours borrows those of the other key with alpha 0, so the blend fades alpha
    // and leaves the hue alone. Opaque red 0xFFFF0000 towards a key without colours gives
    // 0x80FF0000 at w = 0.5.
    if (n0 != 0)
    {
        Corners(k0, false, a);
        if (n1 == 0)
            Corners(k0, true, b);
        else
            Corners(k1, false, b);
    }
    else if (n1 != 0)
    {
        Corners(k1, true, a);
        Corners(k1, false, b);
    }
    for (int c = 0; c < 4; ++c)
        state.colors[c] = BlendChannel(a[c], b[c], 24, w) | BlendChannel(a[c], b[c], 16, w) |
                          BlendChannel(a[c], b[c], 8, w) | BlendChannel(a[c], b[c], 0, w);
}

void EvaluateSSAFrame(const CSSAFile& file, int frame, SSAPARTSTATELIST& list, bool mirrorY)
{
    list.clear();
    for (const int i : file.m_TopParts)
    {
        const CSSAFile::PART& part = file.m_Parts[static_cast<std::size_t>(i)];
        SSAPARTSTATE q;
        EvaluatePart(part, frame, mirrorY, q);
        WalkChildren(file, part, q.matrix, frame, mirrorY, list);
        if (part.type != CSSAFile::PARTTYPE_NULL)
            list.insert(q);
    }
}

int GetSSAFrameAtTime(const CSSAFile& file, int ticks)
{
    // Multiplied before dividing, in 64 bits, so no fraction is lost early: 90 ticks at rate 30
    // give frame 45. The result is not limited to the end frame.
    return static_cast<int>(static_cast<std::int64_t>(ticks) * file.m_FrameRate / 60);
}

int GetSSALength(const CSSAFile& file)
{
    // The end frame is itself shown, hence the + 1: end frame 59 at rate 30 lasts 120 ticks. The
    // frame rate must not be 0.
    return static_cast<int>((static_cast<std::int64_t>(file.m_EndFrame) + 1) * 60 / file.m_FrameRate);
}

} // namespace Vexa
