// The division's geometry is float arithmetic with every product rounded as it is formed (the file is
// compiled without contraction into fused multiply-adds), so the pieces are the same on every machine.

#include "game/adv/layer/CLayerErase.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/MatrixMath.h"

namespace
{
constexpr const char* SOURCE = ".\\adv\\layer\\CLayerErase";
constexpr float DEGREE = 0.017453292f;
// The ends of a cut lie this far outside the picture, so a cut that reaches it runs right across
// and cannot stop inside a piece.
constexpr float MARGIN = 100.0f;

ERASEPOINT Point(float x, float y)
{
    return ERASEPOINT{x, y, 0, x, y, 0};
}
} // namespace

// Solves both segments for their crossing: t runs from a to b, s from p1 to p2, and both must lie
// in 0 to 1. With a (0, 0), b (10, 0), p1 (4, -5) and p2 (4, 5), t is -40 / -100 = 0.4 and s is 50
// / 100 = 0.5, so out becomes (4, 0).
bool IntersectSegments(const ERASEPOINT& a, const ERASEPOINT& b, const ERASEPOINT& p1, const ERASEPOINT& p2,
                       ERASEPOINT& out)
{
    const float d1x = p2.x - p1.x, d1y = p2.y - p1.y;
    const float d2x = b.x - a.x, d2y = b.y - a.y;
    const float den = d1x * d2y - d1y * d2x;
    if (den == 0)
        return false;
    const float tNumerator = d1y * (a.x - p1.x) - d1x * (a.y - p1.y);
    const float sNumerator = d2y * (p1.x - a.x) - d2x * (p1.y - a.y);
    const float sDenominator = d1y * d2x - d1x * d2y;
    // A quotient below 0 is known from the signs alone (exactly as the division would give it), so most
    // edges that miss the cut are passed without dividing.
    const auto negative = [](float numerator, float denominator)
    { return numerator != 0 && ((numerator < 0) != (denominator < 0)); };
    if (negative(tNumerator, den) || negative(sNumerator, sDenominator))
        return false;
    const float t = tNumerator / den;
    const float s = sNumerator / sDenominator;
    // The negated form also rejects a NaN quotient, for which every comparison is false. The ends
    // themselves count as meeting.
    if (!(t >= 0 && t <= 1 && s >= 0 && s <= 1))
        return false;
    out.x = a.x + t * d2x;
    out.y = a.y + t * d2y;
    out.z = 0;
    return true;
}

void CLayerErase::BeginAlpha(int frames)
{
    m_Type = ERASETYPE_ALPHA;
    m_Alpha = Vexa::CLinearCounter<int>{255, 0, frames, 0};
}

void CLayerErase::BeginMask(const Vexa::mstring& maskFile, int frames)
{
    m_Type = ERASETYPE_MASK;
    m_MaskPicture.LoadFile(maskFile);
    m_Mask = Vexa::CLinearCounter<int>{511, 0, frames, 0};
}

// Starts with the whole picture as one piece, lets each random cut split what is there, and only
// then gives every finished piece its centroid, place, direction, speed and turn. The picture is
// appended to m_Pieces, so the list must be empty here, as Clear leaves it.
void CLayerErase::BeginDivision(int width, int height, int count, int cx, int cy, int speedLow, int speedHigh,
                                int gravity)
{
    if (count > MAX_CUTS)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "EraseDivision: " << count << " cuts, made " << MAX_CUTS;
        count = MAX_CUTS;
    }
    m_Type = ERASETYPE_DIVISION;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    ERASEPIECE whole;
    whole.outline = {Point(0, 0), Point(w, 0), Point(w, h), Point(0, h)};
    m_Pieces.push_back(whole);
    for (int cut = 0; cut < count; ++cut)
    {
        ERASEPOINT first, second;
        MakeCutLine(width, height, first, second);
        SplitPieces(first, second);
    }
    for (ERASEPIECE& piece : m_Pieces)
    {
        float mx = 0, my = 0;
        for (const ERASEPOINT& p : piece.outline)
        {
            mx += p.x;
            my += p.y;
        }
        // The centre is the mean of the corners, not of the area; the local coordinates are
        // measured from it and the piece later turns about it.
        const float n = static_cast<float>(piece.outline.size());
        if (n > 0)
        {
            mx /= n;
            my /= n;
        }
        for (ERASEPOINT& p : piece.outline)
        {
            p.localX = p.x - mx;
            p.localY = p.y - my;
            p.localZ = 0;
        }
        // The outline runs y up from the picture's bottom while the picture is placed y down from its
        // offset point: a piece stands where its part of the undivided picture stood.
        piece.position[0] = mx - static_cast<float>(cx);
        // cy counts down from the top and my up from the bottom, so cy is flipped first: with h
        // 600, cy 200 and my 450 the piece stands at 450 - 400 = 50, above the centre.
        piece.position[1] = my - (h - static_cast<float>(cy));
        piece.position[2] = 0;
        // The piece's offset from the centre, cut to unit length, is its flight direction; speed
        // carries the magnitude separately.
        const Vexa::VECTOR3DF direction = Vexa::NormalizeVector({piece.position[0], piece.position[1], 0});
        piece.velocity[0] = direction.x;
        piece.velocity[1] = direction.y;
        piece.velocity[2] = direction.z;
        piece.speed = static_cast<float>(Vexa::GetRandomRange(speedHigh, speedLow)) / 1000.0f;
        // One full turn takes 20 frames for each whole unit of speed: 2.7 is cut to 2 and gives 40
        // frames, so faster pieces turn more slowly.
        piece.rotation = Vexa::CLinearCounter<float>{0, 360, 20 * static_cast<int>(piece.speed), 0};
    }
    m_Gravity = static_cast<float>(gravity) / 1000.0f;
    m_DivisionFrame = 0;
}

// Draws one point on each side of the widened rectangle, then picks two different sides. All four
// points are drawn even though two are used, so each cut makes the same sequence of random calls.
// Neighbouring sides may be picked, and such a cut can pass a corner without touching the picture.
void CLayerErase::MakeCutLine(int width, int height, ERASEPOINT& first, ERASEPOINT& second)
{
    // A negative size would become a huge unsigned bound, so it is taken as 0.
    const unsigned int w = width > 0 ? static_cast<unsigned int>(width) : 0;
    const unsigned int h = height > 0 ? static_cast<unsigned int>(height) : 0;
    const float r1 = static_cast<float>(Vexa::GetRandom(h));
    const float r2 = static_cast<float>(Vexa::GetRandom(h));
    const float r3 = static_cast<float>(Vexa::GetRandom(w));
    const float r4 = static_cast<float>(Vexa::GetRandom(w));
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    // The edges: 0 left, 1 the far side in y, 2 right, 3 the near side in y.
    const ERASEPOINT edges[4] = {Point(-MARGIN, r1), Point(r3, fh + MARGIN), Point(fw + MARGIN, r2),
                                 Point(r4, -MARGIN)};
    const unsigned int k = Vexa::GetRandom32() & 3u;
    // m picks among the three sides other than k by stepping over k: with k = 1, the values 0, 1,
    // 2 give sides 0, 2, 3.
    const unsigned int m = Vexa::GetRandom32() % 3u;
    first = edges[k];
    second = edges[m < k ? m : m + 1];
}

// Walks each outline once, sends every corner to the side of the cut it lies on and adds each
// crossing to both sides, which keeps both outlines in order. Cutting an 800 x 600 picture at x =
// 400 gives two rectangles of four points each. One side replaces the piece, the other is
// appended.
void CLayerErase::SplitPieces(const ERASEPOINT& p1, const ERASEPOINT& p2)
{
    // The two sides are gathered in buffers kept across the pieces, so a cut allocates only for the
    // pieces it adds.
    std::vector<ERASEPOINT> a, b;
    // The count is taken before the loop because the loop appends; the new pieces already lie on
    // one side of this cut.
    const std::size_t present = m_Pieces.size();
    for (std::size_t i = 0; i < present; ++i)
    {
        a.clear();
        b.clear();
        const std::vector<ERASEPOINT>& outline = m_Pieces[i].outline;
        for (std::size_t q = 0; q < outline.size(); ++q)
        {
            const ERASEPOINT& point = outline[q];
            const ERASEPOINT& next = outline[q + 1 < outline.size() ? q + 1 : 0];
            const float side = (p2.y - point.y) * (p1.x - point.x) - (p1.y - point.y) * (p2.x - point.x);
            (side <= 0 ? a : b).push_back(Point(point.x, point.y));
            ERASEPOINT meeting;
            if (IntersectSegments(point, next, p1, p2, meeting))
            {
                meeting.localX = meeting.x;
                meeting.localY = meeting.y;
                meeting.localZ = 0;
                a.push_back(meeting);
                b.push_back(meeting);
            }
        }
        // Fewer than three points enclose no area. The piece then lies wholly on the other side
        // and stays one piece; if neither side has three points, its outline is left as it was.
        if (a.size() < 3)
        {
            if (b.size() >= 3)
                m_Pieces[i].outline.assign(b.begin(), b.end());
            continue;
        }
        m_Pieces[i].outline.assign(a.begin(), a.end());
        if (b.size() >= 3)
        {
            ERASEPIECE piece;
            piece.outline = b;
            m_Pieces.push_back(std::move(piece));
        }
    }
}

void CLayerErase::Update()
{
    switch (m_Type)
    {
    case ERASETYPE_ALPHA:
        ++m_Alpha.nowstep;
        break;
    case ERASETYPE_MASK:
        ++m_Mask.nowstep;
        break;
    case ERASETYPE_DIVISION:
        for (ERASEPIECE& piece : m_Pieces)
        {
            for (int axis = 0; axis < 3; ++axis)
                piece.position[axis] += piece.velocity[axis] * piece.speed;
            // Gravity acts after the move, so the first frame is a straight flight. The move
            // multiplies velocity by speed, so faster pieces also fall faster.
            piece.velocity[1] -= m_Gravity;
            // The turn starts over instead of stopping at its end, since 360 degrees shows the
            // same pose as 0.
            if (++piece.rotation.nowstep >= piece.rotation.step)
                piece.rotation.nowstep = 0;
        }
        ++m_DivisionFrame;
        break;
    case ERASETYPE_NONE:
        break;
    }
}

// The counters, gravity and division frame keep their values; the Begin methods set those they use
// afresh.
void CLayerErase::Clear()
{
    m_Type = ERASETYPE_NONE;
    m_MaskPicture.Release();
    m_Pieces.clear();
}

bool CLayerErase::IsEnded() const
{
    switch (m_Type)
    {
    case ERASETYPE_ALPHA:
        return m_Alpha.IsEnd();
    case ERASETYPE_MASK:
        return m_Mask.IsEnd();
    case ERASETYPE_DIVISION:
        return m_DivisionFrame >= DIVISION_FRAMES;
    case ERASETYPE_NONE:
        break;
    }
    // A layer without an erase has not ended, otherwise it would be removed at once.
    return false;
}

// Splits the value's fall from 511 to 0 into two passes. In phase 1 the threshold falls from 255
// (at 511) to 0 (at 256); in phase 0 it rises from 0 (at 255) to 255 (at 0).
void CLayerErase::GetMaskState(int& phase, int& threshold) const
{
    const int v = m_Mask.GetValue();
    phase = v >= 256 ? 1 : 0;
    threshold = v >= 256 ? v - 256 : 255 - v;
}

std::vector<std::vector<ERASEVERTEX>> CLayerErase::BuildPieceVertices() const
{
    std::vector<std::vector<ERASEVERTEX>> pieces;
    pieces.reserve(m_Pieces.size());
    for (const ERASEPIECE& piece : m_Pieces)
    {
        const float angle = piece.rotation.GetValueUnclamped() * DEGREE;
        // The turn comes first and the move second, so a piece spins about its own centroid; the
        // other way round it would swing about the origin.
        const Vexa::MATRIX4DF matrix = Vexa::MultiplyMatrix(
            Vexa::MakeRotationAxisMatrix({1, 0, 0}, angle),
            Vexa::MakeTranslateMatrix(piece.position[0], piece.position[1], piece.position[2]));
        std::vector<ERASEVERTEX>& vertices = pieces.emplace_back();
        vertices.reserve(piece.outline.size());
        for (const ERASEPOINT& p : piece.outline)
        {
            const float in[4] = {p.localX, p.localY, p.localZ, 1};
            float out[4];
            Vexa::TransformVector(in, matrix, out);
            // The picture point is passed on unturned, so each corner keeps showing the same spot
            // of the picture while the piece flies.
            vertices.push_back(ERASEVERTEX{out[0], out[1], out[2], p.x, p.y, p.z});
        }
    }
    return pieces;
}
