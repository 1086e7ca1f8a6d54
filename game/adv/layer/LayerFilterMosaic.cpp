// The mosaic, TV-noise and wave filters.

#include "game/adv/layer/LayerFilters.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CalcTextureSize.h"
#include "vexa/Graphic/MatrixMath.h"

#include <algorithm>

using namespace layerfilter;

namespace
{
const char SOURCE[] = ".\\adv\\layer\\LayerFilterMosaic.cpp";

// Reads the int counter's keys named start, end, step and nowstep, whatever their stems.
bool ReadCounterKeys(const Vexa::CXMLReader& reader, const std::string& key, const char* start,
                     const char* end, const char* step, const char* nowstep,
                     Vexa::CLinearCounter<int>& counter)
{
    // The full names come from the caller because the wave's keys alphabegin and alphanow do not
    // end in the parts that layerxml::ReadCounter accepts.
    if (key == start)
        counter.start = reader.GetInt();
    else if (key == end)
        counter.end = reader.GetInt();
    else if (key == step)
        counter.step = reader.GetInt();
    else if (key == nowstep)
        counter.nowstep = reader.GetInt();
    else
        return false;
    return true;
}
} // namespace

void CLayerFilterMosaic::Setup(const Vexa::SIZE2DI& size)
{
    m_Target.Create(size);
    // Half size is enough because Apply only draws blocks of 2 or more, so the shrunk picture
    // takes at most w / 2 by h / 2.
    m_Small.Create(Vexa::SIZE2DI{size.w / 2, size.h / 2});
    CreateDepth(m_Depth, m_Target);
    m_Width = size.w;
    m_Height = size.h;
    // A block size of 1 leaves the picture plain, and with 0 frames the fade is at its target at
    // once.
    Fade(m_Pixel, 1, 0);
}

void CLayerFilterMosaic::FadePixel(int target, int frames)
{
    Fade(m_Pixel, target, frames);
}

void CLayerFilterMosaic::Update()
{
    Step(m_Pixel);
}

void CLayerFilterMosaic::BeginCapture(Vexa::CGraphic& graphic)
{
    // The same threshold as in Apply: a frame captured here but skipped there would not reach the
    // screen, and an Apply without a capture would draw an old picture.
    if (m_Pixel.GetValue() >= 2)
        layerfilter::BeginCapture(graphic, m_Depth, m_Target);
}

void CLayerFilterMosaic::Apply(Vexa::CGraphic& graphic)
{
    const int n = m_Pixel.GetValue();
    if (n < 2)
        return;
    // A block larger than the screen would leave no shrunk picture to divide by.
    const int q = std::max(1, m_Width / n), r = std::max(1, m_Height / n);
    // At 800 x 600 with n = 3, q is 266 and r is 200; the scale is 1/3 and the centre lands at
    // (133.33, 100).
    graphic.SetRenderTargetTexture(m_Small);
    const float shrink = 1.0f / static_cast<float>(n);
    // The shrunk picture's top-left corner at (0, 0) of the small target: its centre at the halves of
    // w / n and h / n. (Integer halves of q and r would move it half a texel up or left when q or r is
    // odd, leaving the last row or column of texels undrawn and every block shifted.)
    const Vexa::POINT2DF at{static_cast<float>(m_Width / 2) / static_cast<float>(n),
                            static_cast<float>(m_Height / 2) / static_cast<float>(n)};
    graphic.DrawTextureScaled(
        m_Target, at, Vexa::RECT2DI{0, 0, m_Width, m_Height},
        Vexa::POINT2DF{static_cast<float>(m_Width / 2), static_cast<float>(m_Height / 2)}, 255,
        Vexa::SIZE2DF{shrink, shrink});
    // The small target has to be released as the render target before the next draw reads it as a
    // texture.
    ResetTargets(graphic);
    graphic.m_TextureFilter = Vexa::TEXTUREFILTER_POINT;
    // Only the filled q x r corner is stretched. With q = 266 each texel becomes about 3.008
    // pixels wide, so the blocks still span all 800 pixels although 800 / 3 is not whole.
    graphic.DrawTextureScaled(m_Small, Vexa::POINT2DF{0, 0}, Vexa::RECT2DI{0, 0, q, r}, Vexa::POINT2DF{0, 0},
                              255,
                              Vexa::SIZE2DF{800.0f / static_cast<float>(q), 600.0f / static_cast<float>(r)});
    // The filter is a setting of the shared graphic object, so later draws would stay point
    // sampled without this.
    graphic.m_TextureFilter = Vexa::TEXTUREFILTER_LINEAR;
}

void CLayerFilterMosaic::Load(Vexa::CXMLReader& reader)
{
    // Reading into a new counter means that a key missing from the data does not keep its value
    // from before the load.
    Vexa::CLinearCounter<int> pixel;
    for (; !reader.IsEnd(); reader.Next())
        layerxml::ReadCounter(reader, layerxml::Key(reader), "pixel", pixel);
    m_Pixel = layerxml::Restored(pixel);
}

void CLayerFilterMosaic::Save(Vexa::CXMLWriter& writer) const
{
    layerxml::WriteCounter(writer, "pixel", m_Pixel);
}

void CLayerFilterTVNoise::Setup(int width, int height)
{
    m_Target.Create(Vexa::SIZE2DI{width, height});
    CreateDepth(m_Depth, m_Target);
    // Twelve vertices per row: two quads of two triangles. BuildRows indexes this by m_Height and
    // rewrites only x, y, u and v, so the other fields keep the values given here. The max stops a
    // negative height from turning into a huge unsigned count.
    m_Vertices.assign(static_cast<std::size_t>(std::max(0, height)) * 12,
                      Vexa::VERTEX_SPRITE{0, 0, 0.0f, 1.0f, Vexa::COLOR_A8R8G8B8{255, 255, 255, 255}, 0, 0});
    m_Bure = Vexa::CLinearCounter<int>{};
    m_Width = width;
    m_Height = height;
    m_VertexShader.Create(2);
    m_PixelShader.Create(7);
}

// Draws each row as the whole picture row moved by shift, plus a strip that fills the gap with the
// texels next to that edge in reverse, so the seam is continuous. With width 800 and shift 3, the
// strip covers x 0 to 3 with texels 3 down to 0 and the row covers 3 to 803. With shift -3, the
// row covers -3 to 797 and the strip 797 to 800 with texels 800 down to 797. Shift 0 gives a strip
// of no width.
void CLayerFilterTVNoise::BuildRows()
{
    const Vexa::SIZE2DI size = m_Target.GetSize();
    // Texture coordinates are fractions of the size CalcTextureSize gives, not of the picture, so
    // the picture's right edge is at uW, which need not be 1.
    const float tw = static_cast<float>(Vexa::CalcTextureSize(size.w));
    const float th = static_cast<float>(Vexa::CalcTextureSize(size.h));
    const float W = static_cast<float>(m_Width);
    const float uW = W / tw;
    const int b = m_Bure.GetValue();
    for (int i = 0; i < m_Height; ++i)
    {
        const int shift = b == 0 ? 0 : Vexa::GetRandomRange(b, -b);
        const float s = static_cast<float>(shift);
        const float y0 = static_cast<float>(i), y1 = static_cast<float>(i + 1);
        const float vt = y0 / th, vb = y1 / th;
        Vexa::VERTEX_SPRITE* v = &m_Vertices[static_cast<std::size_t>(i) * 12];
        // One quad from x left to right with u from uLeft to uRight, as two triangles.
        const auto quad = [&](Vexa::VERTEX_SPRITE* q, float left, float right, float uLeft, float uRight)
        {
            // The two triangles wind in opposite directions, so back-face culling would drop one
            // of them.
            const float xs[6] = {left, right, left, right, left, right};
            const float ys[6] = {y0, y0, y1, y0, y1, y1};
            const float us[6] = {uLeft, uRight, uLeft, uRight, uLeft, uRight};
            const float vs[6] = {vt, vt, vb, vt, vb, vb};
            for (int k = 0; k < 6; ++k)
            {
                // The half pixel puts texel centres on pixel centres where those lie at whole
                // coordinates, as in Direct3D 9.
                q[k].x = xs[k] - 0.5f;
                q[k].y = ys[k] - 0.5f;
                q[k].u = us[k];
                q[k].v = vs[k];
            }
        };
        if (shift < 0)
        {
            quad(v, s, W + s, 0.0f, uW);
            quad(v + 6, W + s, W, uW, (W + s) / tw);
        }
        else
        {
            quad(v, 0.0f, s, s / tw, 0.0f);
            quad(v + 6, s, s + W, 0.0f, uW);
        }
    }
}

void CLayerFilterTVNoise::Update()
{
    // Only the fade of the shift range advances here; the shifts themselves are drawn anew by each
    // Apply.
    Step(m_Bure);
}

void CLayerFilterTVNoise::BeginCapture(Vexa::CGraphic& graphic)
{
    layerfilter::BeginCapture(graphic, m_Depth, m_Target);
}

void CLayerFilterTVNoise::Apply(Vexa::CGraphic& graphic)
{
    ResetTargets(graphic);
    BuildRows();
    graphic.SetTexture(m_Target, 0);
    graphic.SetVertexShader(m_VertexShader);
    graphic.SetPixelShader(m_PixelShader);
    // Four triangles per row: 600 rows give 7200 vertices and 2400 triangles.
    PostSpriteVertices(graphic, Vexa::PRIMITIVE_TRIANGLELIST, m_Vertices,
                       static_cast<int>(m_Vertices.size() / 3));
}

void CLayerFilterTVNoise::Load(Vexa::CXMLReader& reader)
{
    Vexa::CLinearCounter<int> bure;
    for (; !reader.IsEnd(); reader.Next())
        layerxml::ReadCounter(reader, layerxml::Key(reader), "bure", bure);
    m_Bure = layerxml::Restored(bure);
}

void CLayerFilterTVNoise::Save(Vexa::CXMLWriter& writer) const
{
    layerxml::WriteCounter(writer, "bure", m_Bure);
}

void CLayerFilterWave::Setup(int width, int height)
{
    m_VertexShader.Create(4);
    m_PixelShader.Create(7);
    m_Target.Create(Vexa::SIZE2DI{width, height});
    CreateDepth(m_Depth, m_Target);
    const Vexa::SIZE2DI size = m_Target.GetSize();
    m_Mesh.Build(-0.5f, 0.5f, Vexa::CalcTextureSize(size.w), Vexa::CalcTextureSize(size.h));
    // Both height fields start flat, so the surface stays at rest until AddImpulse disturbs it.
    m_Heights[0].assign(CGridMesh::VERTICES, 0.0f);
    m_Heights[1].assign(CGridMesh::VERTICES, 0.0f);
    m_Current = 0;
    m_AnimateSpeed = 0.1f;
    m_WaveSpeed = 1.0f;
    m_WaveInvPower = 0.996f;
    // Only the progress is rewound; the fade's start, end and step keep their values.
    m_Alpha.nowstep = 0;
    m_Width = width;
    m_Height = height;
}

void CLayerFilterWave::AddImpulse(int x, int y, float strength)
{
    // Negative pixels need their own test: -5 / 20 truncates to 0 and would pass as column 0.
    if (x < 0 || y < 0 || x / 20 >= CGridMesh::COLUMNS || y / 20 >= CGridMesh::ROWS)
    {
        Vexa::CWarning(SOURCE, __LINE__)
            << "wave impulse at (" << x << ", " << y << ") is off the grid: ignored";
        return;
    }
    // Pixel (410, 305) falls on column 20, row 15, which is index 15 x 41 + 20 = 635.
    m_Heights[m_Current][static_cast<std::size_t>((y / 20) * CGridMesh::COLUMNS + x / 20)] += strength;
}

float CLayerFilterWave::Height(int c, int r) const
{
    return m_Heights[m_Current][static_cast<std::size_t>(r * CGridMesh::COLUMNS + c)];
}

// One explicit finite-difference step of the wave equation on points 20 apart. Setup's values give
// s = 1 x 0.1 / 20 = 0.005 and k = 0.000025. Without damping this scheme is stable only while k is
// at most 0.5, which limits wave speed and time step together.
void CLayerFilterWave::StepWave(float dt)
{
    const float s = m_WaveSpeed * dt / 20.0f;
    const float k = s * s;
    const float m = 2.0f - 4.0f * k;
    const std::vector<float>& current = m_Heights[m_Current];
    std::vector<float>& previous = m_Heights[1 - m_Current];
    constexpr int C = CGridMesh::COLUMNS;
    // The border is read but not written, which keeps the four neighbour indices in range and
    // holds the edges fixed.
    for (int r = 1; r < CGridMesh::ROWS - 1; ++r)
        for (int c = 1; c < C - 1; ++c)
        {
            const std::size_t p = static_cast<std::size_t>(r * C + c);
            const float sum = current[p - C] + current[p - 1] + current[p + 1] + current[p + C];
            // The new height replaces the one from two steps back, which no other point needs, so
            // two buffers suffice. The final factor damps the motion when below 1.
            previous[p] = (k * sum + m * current[p] - previous[p]) * m_WaveInvPower;
        }
    // The buffer just written becomes the current one, which Height, AddImpulse and Apply then
    // use.
    m_Current = 1 - m_Current;
}

void CLayerFilterWave::Update()
{
    Step(m_Alpha);
    StepWave(m_AnimateSpeed);
}

void CLayerFilterWave::BeginCapture(Vexa::CGraphic& graphic)
{
    layerfilter::BeginCapture(graphic, m_Depth, m_Target);
}

void CLayerFilterWave::Apply(Vexa::CGraphic& graphic)
{
    ResetTargets(graphic);
    // The plain picture goes first so that it shows through while alpha is low and wherever the
    // bent mesh leaves the screen uncovered.
    graphic.DrawTexture(m_Target, Vexa::POINT2DF{0, 0}, Vexa::RECT2DI{0, 0, 800, 600}, Vexa::POINT2DF{0, 0},
                        255);
    const std::uint32_t alpha = static_cast<std::uint32_t>(AlphaByte(m_Alpha)) << 24;
    const std::vector<float>& heights = m_Heights[m_Current];
    for (std::size_t i = 0; i < m_Mesh.vertices.size(); ++i)
    {
        // Heights and mesh vertices share the order r x 41 + c, so one index serves both. Only the
        // top byte of the colour is replaced.
        GRIDVERTEX& v = m_Mesh.vertices[i];
        v.z = heights[i];
        v.diffuse = (v.diffuse & 0x00FFFFFFu) | alpha;
    }
    // The mesh rows run downwards from y = 0.5, so the move up by the height brings them into view
    // space: at 600, the first row lies at 600.5 and the last at 0.5.
    const Vexa::MATRIX4DF m = Vexa::MultiplyMatrix(
        Vexa::MakeTranslateMatrix(0.0f, static_cast<float>(m_Height), 0.0f), graphic.GetViewProjection());
    m_VertexShader.SetConstMatrix(0, Vexa::TransposeMatrix(m));
    graphic.SetTexture(m_Target, 0);
    graphic.SetVertexShader(m_VertexShader);
    graphic.SetPixelShader(m_PixelShader);
    m_Mesh.Draw(graphic);
}

void CLayerFilterWave::Load(Vexa::CXMLReader& reader)
{
    // A missing key yields 0 here, not the value from Setup.
    float speed = 0, animate = 0, power = 0;
    Vexa::CLinearCounter<int> alpha;
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "wavespeed")
            speed = reader.GetFloat();
        else if (key == "animatespeed")
            animate = reader.GetFloat();
        else if (key == "waveinvpower")
            power = reader.GetFloat();
        else
            ReadCounterKeys(reader, key, "alphabegin", "alphaend", "alphastep", "alphanow", alpha);
    }
    m_WaveSpeed = speed;
    m_AnimateSpeed = animate;
    m_WaveInvPower = power;
    m_Alpha = layerxml::Restored(alpha);
}

void CLayerFilterWave::Save(Vexa::CXMLWriter& writer) const
{
    // The height fields are not saved, so loading restores the parameters and the fade but not the
    // shape of the surface.
    layerxml::WriteFloat(writer, "wavespeed", m_WaveSpeed);
    layerxml::WriteFloat(writer, "animatespeed", m_AnimateSpeed);
    layerxml::WriteFloat(writer, "waveinvpower", m_WaveInvPower);
    layerxml::WriteInt(writer, "alphabegin", m_Alpha.start);
    layerxml::WriteInt(writer, "alphaend", m_Alpha.end);
    layerxml::WriteInt(writer, "alphastep", m_Alpha.step);
    layerxml::WriteInt(writer, "alphanow", m_Alpha.nowstep);
}
