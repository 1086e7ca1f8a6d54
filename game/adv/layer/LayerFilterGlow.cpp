// The glow and the raster filters, with the raster's band clipping.

#include "game/adv/layer/LayerFilters.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CalcTextureSize.h"

#include <algorithm>
#include <cmath>

using namespace layerfilter;

namespace
{
const char SOURCE[] = ".\\adv\\layer\\LayerFilterGlow.cpp";

constexpr float PI = 3.1415927f;
constexpr float QUARTER_PI = 0.7853982f;
constexpr float HALF_PI = 1.5707964f;
constexpr float THREE_QUARTER_PI = 2.3561945f;
constexpr double RADIANS_PER_DEGREE = 0.01745329238474369;
} // namespace

// Tells on which sides of the rectangle a point lies: 1 above, 2 below, 4 right, 8 left, with y
// growing downwards. A point on the border counts as inside and gives 0. For a rectangle of 800 x
// 600 at the origin, (900, -10) gives 1 + 4 = 5.
int GetOutCode(const Vexa::RECT2DF& rect, const Vexa::POINT2DF& point)
{
    int code = 0;
    if (rect.y > point.y)
        code = 1;
    else if (point.y > rect.y + rect.h)
        code = 2;
    if (point.x > rect.x + rect.w)
        code += 4;
    else if (rect.x > point.x)
        code += 8;
    return code;
}

// Cohen-Sutherland clipping: each turn moves one outside end along the segment onto a border,
// until both ends are inside or both lie beyond the same side. In 800 x 600, (0, -100) to (800,
// 700) becomes (100, 0) to (700, 600). When it returns false the ends may already have been moved,
// so they must not be used.
bool ClipSegmentToRect(Vexa::POINT2DF& first, Vexa::POINT2DF& second, const Vexa::RECT2DF& rect)
{
    int c1 = GetOutCode(rect, first);
    int c2 = GetOutCode(rect, second);
    for (;;)
    {
        if (c1 == 0 && c2 == 0)
            return true;
        // A shared bit means that both ends are beyond the same side, so no part of the segment
        // can be inside.
        if ((c1 & c2) != 0)
            return false;
        const int c = c1 != 0 ? c1 : c2;
        const float x1 = first.x, y1 = first.y, x2 = second.x, y2 = second.y;
        float x = 0, y = 0;
        // The divisions cannot be by zero: the chosen end is beyond this side and the other is
        // not, or the test above would have returned, so the two ends differ in that coordinate.
        if (c & 1)
        {
            y = rect.y;
            x = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
        }
        else if (c & 2)
        {
            y = rect.y + rect.h;
            x = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
        }
        else if (c & 4)
        {
            x = rect.x + rect.w;
            y = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
        }
        else
        {
            x = rect.x;
            y = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
        }
        if (c == c1)
        {
            first = Vexa::POINT2DF{x, y};
            c1 = GetOutCode(rect, first);
        }
        else
        {
            second = Vexa::POINT2DF{x, y};
            c2 = GetOutCode(rect, second);
        }
    }
}

// Gives the size of the shrunk picture and its middle, in whole pixels: 800 x 600 with divisor 7
// gives 114 x 85 and the middle (57, 42).
CLayerFilterGlow::GEOMETRY CLayerFilterGlow::Measure(int width, int height, int divisor)
{
    // A divisor larger than the screen would leave no shrunk picture to divide by.
    const int q = std::max(1, width / divisor), r = std::max(1, height / divisor);
    return GEOMETRY{q, r, q / 2, r / 2};
}

void CLayerFilterGlow::Setup(const Vexa::SIZE2DI& size)
{
    m_Strength = Vexa::CLinearCounter<int>{};
    m_Target.Create(size);
    // Half the size is enough for the shrunk picture, as Apply works only with divisors of 2 or
    // more.
    m_Small.Create(Vexa::SIZE2DI{size.w / 2, size.h / 2});
    CreateDepth(m_Depth, m_Target);
    m_Width = size.w;
    m_Height = size.h;
    m_Divisor = 7;
    Fade(m_Strength, 24, 0);
}

void CLayerFilterGlow::FadeStrength(int target, int frames)
{
    Fade(m_Strength, target, frames);
}

void CLayerFilterGlow::Update()
{
    Step(m_Strength);
}

void CLayerFilterGlow::BeginCapture(Vexa::CGraphic& graphic)
{
    // Uses the same limit as Apply. The two have to agree, or the scene would go into a target
    // that is never shown.
    if (m_Divisor >= 2)
        layerfilter::BeginCapture(graphic, m_Depth, m_Target);
}

// Shrinks the capture into the small target, smears it there with shifted copies, then draws the
// sharp capture on the screen and lays the enlarged smear over it. The maximum blend lets the
// smear only brighten the picture.
void CLayerFilterGlow::Apply(Vexa::CGraphic& graphic)
{
    const int c = m_Divisor;
    if (c < 2)
        return;
    const GEOMETRY g = Measure(m_Width, m_Height, c);
    const std::uint8_t a = AlphaByte(m_Strength);
    const Vexa::RECT2DI source{0, 0, m_Width, m_Height};
    const Vexa::POINT2DF centre{static_cast<float>(m_Width / 2), static_cast<float>(m_Height / 2)};
    const Vexa::SIZE2DF shrink{1.0f / static_cast<float>(c), 1.0f / static_cast<float>(c)};
    graphic.SetRenderTargetTexture(m_Small);
    const auto at = [&](int dx, int dy) {
        // The middle of the capture lands on the middle of the shrunk picture, moved by a few
        // small pixels.
        return Vexa::POINT2DF{static_cast<float>(g.d + dx), static_cast<float>(g.e + dy)};
    };
    // The opaque copy has to come first: the small target is not cleared, and this covers the last
    // frame's smear.
    graphic.DrawTextureScaled(m_Target, at(0, 0), source, centre, 255, shrink);
    static const int OFFSETS[12][2] = {{1, 0},  {-1, 0},  {0, 1}, {0, -1}, {1, 1}, {-1, 1},
                                       {1, -1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}};
    // Twelve copies, shifted by one or two small pixels, spread the light. The strength is the
    // alpha of each one, so 24 is about 9 percent a copy.
    for (const auto& o : OFFSETS)
        graphic.DrawTextureScaled(m_Target, at(o[0], o[1]), source, centre, a, shrink);
    ResetTargets(graphic);
    graphic.DrawTexture(m_Target, Vexa::POINT2DF{0, 0}, source, Vexa::POINT2DF{0, 0}, 255);
    graphic.m_BlendState = Vexa::CGraphic::BLENDSTATE_MAX;
    // Enlarged to 805 x 605 around (400, 300), the smear reaches 2.5 pixels past every side of an
    // 800 x 600 screen.
    graphic.DrawTextureScaled(
        m_Small, Vexa::POINT2DF{400, 300}, Vexa::RECT2DI{0, 0, g.q, g.r},
        Vexa::POINT2DF{static_cast<float>(g.d), static_cast<float>(g.e)}, 255,
        Vexa::SIZE2DF{805.0f / static_cast<float>(g.q), 605.0f / static_cast<float>(g.r)});
    // Set back so that later draws do not inherit the maximum blend.
    graphic.m_BlendState = Vexa::CGraphic::BLENDSTATE_NORMAL;
}

void CLayerFilterGlow::Load(Vexa::CXMLReader&) {}

// Neither strength nor divisor is written, and Load accordingly changes nothing.
void CLayerFilterGlow::Save(Vexa::CXMLWriter&) const {}

// Has to run before SetLines, which lays out its bands from the size and the target stored here.
void CLayerFilterLaster::Setup(int width, int height)
{
    m_Target.Create(Vexa::SIZE2DI{width, height});
    CreateDepth(m_Depth, m_Target);
    m_Width = width;
    m_Height = height;
    m_FrameCount = 0;
    m_Speed = Vexa::CLinearCounter<float>{};
    m_HeightCounter = Vexa::CLinearCounter<float>{};
    m_VertexShader.Create(2);
    m_PixelShader.Create(7);
}

// Cuts the screen into bands along parallel edges and stores them as one triangle strip. The
// distance is measured along a side of the screen, not at right angles to the edges. m_Points
// keeps the positions at rest and m_Vertices the matching texture coordinates, so when DrawLines
// moves the positions each band carries its part of the picture along.
void CLayerFilterLaster::SetLines(int line, float angle)
{
    if (line <= 0)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "raster line " << line << " is not a distance: 10 used";
        line = 10;
    }
    // An angle no sum of pi can fold (not finite, or too large for pi to change it) would never end.
    if (!std::isfinite(angle))
    {
        Vexa::CWarning(SOURCE, __LINE__) << "raster angle is not a number: 0 used";
        angle = 0.0f;
    }
    else if (std::fabs(angle) > 64.0f * PI)
        angle = static_cast<float>(std::fmod(static_cast<double>(angle), static_cast<double>(PI)));
    m_Points.clear();
    m_Vertices.clear();
    // Only an estimate that spares reallocations: 800 x 600 with a distance of 10 gives (60 + 80)
    // * 2 = 280 points.
    const std::size_t reserve = static_cast<std::size_t>((m_Height / line + m_Width / line) * 2);
    m_Points.reserve(reserve);
    m_Vertices.reserve(reserve);
    // A line turned by pi is the same line, so the angle is folded into the range from 0 up to,
    // but not including, pi: -pi / 4 becomes 3 pi / 4.
    while (angle < 0)
        angle += PI;
    // This loop has to come second: a tiny negative angle plus pi can round to pi itself, which is
    // turned into 0 here.
    while (angle >= PI)
        angle -= PI;

    const float W = static_cast<float>(m_Width), H = static_cast<float>(m_Height);
    const float a = static_cast<float>(line);
    const float m = std::tan(angle);
    const Vexa::RECT2DF rect{0, 0, W, H};
    const auto corner = [this](float x, float y) { m_Points.push_back(Vexa::POINT2DF{x, y}); };
    const auto edge = [&](float x1, float y1, float x2, float y2)
    {
        // An edge that misses the screen adds nothing; otherwise both ends are added, so the
        // points of the edges stay in pairs.
        Vexa::POINT2DF p1{x1, y1}, p2{x2, y2};
        if (!ClipSegmentToRect(p1, p2, rect))
            return;
        m_Points.push_back(p1);
        m_Points.push_back(p2);
    };
    if (angle == 0.0f)
    {
        for (float y = 0; y <= H; y += a)
        {
            corner(0, y);
            corner(W, y);
        }
    }
    else if (angle < QUARTER_PI)
    {
        // The slope is below 1 here, so an edge drops by less than W across the screen. Starting
        // points from the bottom up to -W therefore include every edge that can still touch it.
        // The single corners open and close the strip.
        corner(0, H);
        for (float y0 = H - a; y0 >= -W; y0 -= a)
            edge(0, y0, W, y0 + W * m);
        corner(W, 0);
    }
    else if (angle < HALF_PI)
    {
        corner(W, 0);
        // Edges are followed by their crossings with the top (x0) and the bottom (x1), from right
        // to left, until both are past the left side.
        for (float x0 = W - a, x1 = x0 + H / m; x0 >= 0 || x1 >= 0; x0 -= a, x1 -= a)
            edge(x0, 0, x1, H);
        corner(0, H);
    }
    else if (angle == HALF_PI)
    {
        for (float x = 0; x <= W; x += a)
        {
            corner(x, 0);
            corner(x, H);
        }
    }
    else if (angle < THREE_QUARTER_PI)
    {
        corner(0, 0);
        // The tangent is negative here, so x1 lies left of x0; the loop ends only when both
        // crossings have passed the right side.
        for (float x0 = a, x1 = a + H / m; !(x0 >= W && x1 >= W); x0 += a, x1 += a)
            edge(x0, 0, x1, H);
        corner(W, H);
    }
    else
    {
        corner(0, 0);
        // Edges rise to the right by at most W, so starting points down to W + H are needed to
        // fill the bottom right corner.
        for (float y0 = 0; y0 <= W + H; y0 += a)
            edge(0, y0, W, y0 + W * m);
        corner(W, H);
    }

    // Level and upright edges join opposite sides at the same height or width, so no corner lies
    // between two of them.
    if (angle != 0.0f && angle != HALF_PI)
        CloseCorners(W, H);

    // The texture coordinates are taken after the corners are closed, so that a moved point shows
    // the picture at its new place.
    const Vexa::SIZE2DI size = m_Target.GetSize();
    const float tw = static_cast<float>(Vexa::CalcTextureSize(size.w));
    const float th = static_cast<float>(Vexa::CalcTextureSize(size.h));
    for (const Vexa::POINT2DF& p : m_Points)
        m_Vertices.push_back(Vexa::VERTEX_SPRITE{
            p.x, p.y, 0.0f, 1.0f, Vexa::COLOR_A8R8G8B8{255, 255, 255, 255}, p.x / tw, p.y / th});
    // The folded angle and the corrected distance are kept, so that DrawLines slides along the
    // edges actually built and Save writes values that rebuild them.
    m_Angle = angle;
    m_Line = line;
}

void CLayerFilterLaster::CloseCorners(float W, float H)
{
    // Every band edge ends on the screen's border. Where the ends of two neighbouring edges lie on two
    // sides that meet at a corner, the band between them holds that corner, which the two triangles of
    // their quad leave out (a hole of up to half a band at nearly level or upright angles). The later
    // end moves onto the corner (the earlier one when the later is the strip's last corner), so the
    // bands cover the screen; the moved end slides with its edge.
    // The points: the first corner, the two ends of every edge, the last corner.
    if (m_Points.size() < 4 || m_Points.size() % 2 != 0)
        return;
    enum : int
    {
        LEFT = 1,
        TOP = 2,
        RIGHT = 4,
        BOTTOM = 8
    };
    // Comparing floats for equality works because clipping assigns the border's own value to the
    // coordinate it cuts. A point in a corner has two sides set.
    const auto sides = [&](const Vexa::POINT2DF& p) {
        return (p.x == 0 ? LEFT : 0) | (p.y == 0 ? TOP : 0) | (p.x == W ? RIGHT : 0) |
               (p.y == H ? BOTTOM : 0);
    };
    struct CORNER
    {
        int a, b;
        Vexa::POINT2DF point;
    };
    const CORNER corners[] = {
        {LEFT, TOP, {0, 0}}, {TOP, RIGHT, {W, 0}}, {RIGHT, BOTTOM, {W, H}}, {BOTTOM, LEFT, {0, H}}};
    // The sequence of one end of every edge, the first and the last corner standing for both ends.
    const std::size_t last = m_Points.size() - 1;
    // The first pass follows points 1, 3, 5 and so on, the second 2, 4, 6 and so on; both chains
    // begin and end with the strip's corners.
    for (std::size_t end = 0; end < 2; ++end)
    {
        std::vector<std::size_t> chain{0};
        for (std::size_t i = 1 + end; i < last; i += 2)
            chain.push_back(i);
        chain.push_back(last);
        for (std::size_t k = 1; k < chain.size(); ++k)
        {
            const int s0 = sides(m_Points[chain[k - 1]]), s1 = sides(m_Points[chain[k]]);
            // Two ends on a common side have no corner between them, and an end on no side gives
            // nothing to match.
            if ((s0 & s1) != 0 || s0 == 0 || s1 == 0)
                continue;
            // Opposite sides match no entry, so nothing moves. Example for 800 x 600, distance 10
            // and slope 0.01: the strip opens at (0, 600) and the first edge ends at (800, 598).
            // Bottom and right meet at (800, 600), so that end moves there and the sliver below
            // the edge is covered.
            for (const CORNER& c : corners)
                if (((s0 & c.a) && (s1 & c.b)) || ((s0 & c.b) && (s1 & c.a)))
                {
                    m_Points[chain[k] == last ? chain[k - 1] : chain[k]] = c.point;
                    break;
                }
        }
    }
}

// Slides the points along the direction of the edges by a sine wave and enlarges the result around
// the middle of the screen, so that the slide does not bare the borders. The positions are
// computed from m_Points each time, so nothing accumulates from frame to frame.
void CLayerFilterLaster::DrawLines(float frame, float speed, float height, Vexa::CGraphic& graphic)
{
    const float W = static_cast<float>(m_Width), H = static_cast<float>(m_Height);
    // A slide of half the screen or more would need an infinite enlargement.
    const float slide = std::min(height, H / 2.0f - 1.0f);
    // For H = 600 and a slide of 10 this is 600 / 580, about 1.034: a point pushed in from the top
    // border to y = 10 lands at 300 - 290 * 1.034, which is back at 0.
    const float t = H / (H - 2.0f * slide);
    const float cx = W / 2.0f, cy = H / 2.0f;
    const float ca = std::cos(m_Angle), sa = std::sin(m_Angle);
    // The frame count is taken as degrees, so the wave repeats every 360 frames.
    float phase = static_cast<float>(static_cast<double>(frame) * RADIANS_PER_DEGREE);
    for (std::size_t n = 0; n < m_Vertices.size(); ++n)
    {
        // The phase advances at each odd index, so points 1 and 2 share one, as do 3 and 4. In a
        // strip opened by a single corner these are the two ends of an edge, which therefore
        // slides as a whole.
        if (n % 2 == 1)
            phase += speed;
        const float offset = height * std::sin(phase);
        const float x = m_Points[n].x + offset * ca;
        const float y = m_Points[n].y + offset * sa;
        // The half pixel lines texels up with screen pixels.
        m_Vertices[n].x = cx + (x - cx) * t - 0.5f;
        m_Vertices[n].y = cy + (y - cy) * t - 0.5f;
    }
    graphic.SetTexture(m_Target, 0);
    graphic.SetVertexShader(m_VertexShader);
    graphic.SetPixelShader(m_PixelShader);
    // Fewer than three points make no triangle, and the primitive count would not be positive.
    if (m_Vertices.size() >= 3)
        PostSpriteVertices(graphic, Vexa::PRIMITIVE_TRIANGLESTRIP, m_Vertices,
                           static_cast<int>(m_Vertices.size()) - 2);
}

void CLayerFilterLaster::Update()
{
    ++m_FrameCount;
    Step(m_Speed);
    Step(m_HeightCounter);
}

void CLayerFilterLaster::BeginCapture(Vexa::CGraphic& graphic)
{
    layerfilter::BeginCapture(graphic, m_Depth, m_Target);
}

void CLayerFilterLaster::Apply(Vexa::CGraphic& graphic)
{
    // The target has to be released before DrawLines reads it as a texture.
    ResetTargets(graphic);
    DrawLines(static_cast<float>(m_FrameCount), m_Speed.GetValue(), m_HeightCounter.GetValue(), graphic);
}

void CLayerFilterLaster::Load(Vexa::CXMLReader& reader)
{
    float angle = 0;
    int line = 0;
    Vexa::CLinearCounter<float> speed, height;
    for (; !reader.IsEnd(); reader.Next())
    {
        // Each key is offered to the speed counter first and goes to the height counter only when
        // that one does not take it.
        const std::string key = layerxml::Key(reader);
        if (key == "rotate")
            angle = reader.GetFloat();
        else if (key == "line")
            line = reader.GetInt();
        else if (!layerxml::ReadCounter(reader, key, "speed", speed))
            layerxml::ReadCounter(reader, key, "height", height);
    }
    // The bands are rebuilt, not read, which needs the size from Setup. If the distance is absent
    // it stays 0, and SetLines warns and uses 10.
    SetLines(line, angle);
    m_Speed = layerxml::Restored(speed);
    m_HeightCounter = layerxml::Restored(height);
}

// The frame count is not written, so the phase of the wave is not part of the saved state.
void CLayerFilterLaster::Save(Vexa::CXMLWriter& writer) const
{
    layerxml::WriteFloat(writer, "rotate", m_Angle);
    layerxml::WriteInt(writer, "line", m_Line);
    layerxml::WriteCounter(writer, "speed", m_Speed);
    layerxml::WriteCounter(writer, "height", m_HeightCounter);
}
