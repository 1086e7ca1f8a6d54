// The blur and the fish-eye filters.

#include "game/adv/layer/LayerFilters.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CalcTextureSize.h"
#include "vexa/Graphic/MatrixMath.h"

#include <boost/make_shared.hpp>

using namespace layerfilter;

// Both targets have the same size because they swap roles every frame. One depth surface serves
// both, as only one of them is captured into at a time.
void CLayerFilterBlur::Setup(const Vexa::SIZE2DI& size)
{
    m_Targets[0].Create(size);
    m_Targets[1].Create(size);
    CreateDepth(m_Depth, m_Targets[0]);
    m_Width = size.w;
    m_Height = size.h;
    m_FrameIndex = 0;
    Fade(m_Alpha, 127, 0);
    m_EffectType = 0;
    m_BlendState = 0;
}

void CLayerFilterBlur::FadeAlpha(std::uint8_t target, int frames)
{
    Fade(m_Alpha, static_cast<int>(target), frames);
}

void CLayerFilterBlur::Update()
{
    Step(m_Alpha);
}

// The parity of the frame index picks the target. Apply has to follow each capture, since it
// advances the index that the next capture uses.
void CLayerFilterBlur::BeginCapture(Vexa::CGraphic& graphic)
{
    layerfilter::BeginCapture(graphic, m_Depth, m_Targets[static_cast<std::size_t>(m_FrameIndex % 2)]);
}

// Draws the previous frame's result over the fresh capture while that capture is still the render
// target, then copies the sum to the screen. The sum stays in its target and is the previous
// picture of the next frame, which makes the trail. With normal blending and alpha 127 an old
// frame keeps about 0.5 of its weight after one frame and 0.25 after two.
void CLayerFilterBlur::Apply(Vexa::CGraphic& graphic)
{
    const int n = m_FrameIndex;
    // With index 4 the current picture is target 0 and the previous one target 1; with index 5
    // they are swapped.
    Vexa::CTextureRenderTarget& current = m_Targets[static_cast<std::size_t>(n % 2)];
    Vexa::CTextureRenderTarget& previous = m_Targets[static_cast<std::size_t>((n + 1) % 2)];
    const std::uint8_t a = AlphaByte(m_Alpha);
    const Vexa::RECT2DI source{0, 0, m_Width, m_Height};
    // At index 0 the other target holds no earlier frame of this run, so nothing is fed back.
    if (n >= 1)
    {
        graphic.m_BlendState = static_cast<Vexa::CGraphic::BLENDSTATE>(m_BlendState);
        const Vexa::POINT2DF centre{static_cast<float>(m_CenterX), static_cast<float>(m_CenterY)};
        if (m_EffectType == 0)
            graphic.DrawTexture(previous, Vexa::POINT2DF{0, 0}, source, Vexa::POINT2DF{0, 0}, a);
        else if (m_EffectType == 1)
            graphic.DrawTextureScaled(previous, centre, source, centre, a,
                                      Vexa::SIZE2DF{m_ScaleWidth, m_ScaleHeight});
        else if (m_EffectType == 2)
        {
            // This type shakes the trail: a random shift of up to 5 pixels on each axis and an
            // extra enlargement between 1.0 and 1.1, drawn anew every frame.
            const int dx = Vexa::GetRandomRange(5, -5);
            const int dy = Vexa::GetRandomRange(5, -5);
            const float k = static_cast<float>(Vexa::GetRandomRange(1100, 1000)) / 1000.0f;
            graphic.DrawTextureScaled(
                previous,
                Vexa::POINT2DF{centre.x + static_cast<float>(dx), centre.y + static_cast<float>(dy)}, source,
                centre, a, Vexa::SIZE2DF{m_ScaleWidth * k, m_ScaleHeight * k});
        }
    }
    // The feedback has to be finished before this line, because later draws go to the screen. The
    // blend then returns to normal, so that the opaque copy does not use the feedback's blend and
    // neither do draws after this filter.
    ResetTargets(graphic);
    graphic.m_BlendState = Vexa::CGraphic::BLENDSTATE_NORMAL;
    graphic.DrawTexture(current, Vexa::POINT2DF{0, 0}, source, Vexa::POINT2DF{0, 0}, 255);
    m_FrameIndex = n + 1;
}

void CLayerFilterBlur::Load(Vexa::CXMLReader& reader)
{
    // The default centre is the middle of the size stored by Setup, so Setup has to run before
    // Load.
    int blend = 0, effect = 0, cx = m_Width / 2, cy = m_Height / 2;
    float sw = 0, sh = 0;
    Vexa::CLinearCounter<int> alpha;
    alpha.start = 255;
    alpha.end = 255;
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "bltstate")
            blend = reader.GetInt();
        else if (key == "effecttype")
            effect = reader.GetInt();
        else if (key == "scalewidth")
            sw = reader.GetFloat();
        else if (key == "scaleheight")
            sh = reader.GetFloat();
        else if (key == "offsetx")
            cx = reader.GetInt();
        else if (key == "offsety")
            cy = reader.GetInt();
        else
            layerxml::ReadCounter(reader, key, "alpha", alpha);
    }
    // A blend outside the five the feedback draw has is taken as normal.
    m_BlendState = blend >= 0 && blend <= 4 ? blend : 0;
    // The type is kept unchecked; for a value other than 0, 1 or 2 Apply draws no feedback and
    // shows the plain capture.
    m_EffectType = effect;
    m_ScaleWidth = sw;
    m_ScaleHeight = sh;
    m_CenterX = cx;
    m_CenterY = cy;
    m_Alpha = layerxml::Restored(alpha);
    // Restarting at 0 keeps pictures captured before the load out of the new trail.
    m_FrameIndex = 0;
}

// The keys mirror those of Load; "offsetx" and "offsety" hold the centre of the scaling. The frame
// index and the pictures are not written, so a restored trail starts empty.
void CLayerFilterBlur::Save(Vexa::CXMLWriter& writer) const
{
    layerxml::WriteInt(writer, "bltstate", m_BlendState);
    layerxml::WriteInt(writer, "effecttype", m_EffectType);
    layerxml::WriteFloat(writer, "scalewidth", m_ScaleWidth);
    layerxml::WriteFloat(writer, "scaleheight", m_ScaleHeight);
    layerxml::WriteInt(writer, "offsetx", m_CenterX);
    layerxml::WriteInt(writer, "offsety", m_CenterY);
    layerxml::WriteCounter(writer, "alpha", m_Alpha);
}

void CLayerFilterFishEye::Setup(int width, int height)
{
    m_VertexShader.Create(4);
    m_PixelShader.Create(7);
    m_Target.Create(Vexa::SIZE2DI{width, height});
    CreateDepth(m_Depth, m_Target);
    const Vexa::SIZE2DI size = m_Target.GetSize();
    // The texture coordinates are divided by the device texture's size, not the picture's, as the
    // texture can be larger than the screen.
    m_Mesh.Build(0.0f, 0.0f, Vexa::CalcTextureSize(size.w), Vexa::CalcTextureSize(size.h));
    m_Width = width;
    m_Height = height;
    Fade(m_DepthCounter, 0.0f, 0);
}

void CLayerFilterFishEye::FadeDepth(float target, int frames)
{
    Fade(m_DepthCounter, target, frames);
}

// Sets every height anew from the counter, so repeated calls do not add up. The bend 2t(1 - t)c is
// 0 at the borders and c / 2 in the middle; the two axes are averaged and a positive c is lowered
// by c / 4. For c = 100 the centre gets (50 + 50) / 2 - 25 = 25, the middle of a side 0 and a
// corner -25.
void CLayerFilterFishEye::BendMesh()
{
    const float c = m_DepthCounter.GetValue();
    const float d = c > 0 ? c / 4.0f : 0.0f;
    const auto bend = [c](float t) { return 2.0f * t * (1.0f - t) * c; };
    const float width = static_cast<float>(m_Width), height = static_cast<float>(m_Height);
    for (GRIDVERTEX& v : m_Mesh.vertices)
    {
        // The mesh runs from y = 0 down to negative values, so the sign is turned to get a share
        // from 0 to 1.
        const float g = -v.y / height;
        const float l = v.x / width;
        v.z = (bend(g) + bend(l)) / 2.0f - d;
    }
}

void CLayerFilterFishEye::Update()
{
    Step(m_DepthCounter);
}

void CLayerFilterFishEye::BeginCapture(Vexa::CGraphic& graphic)
{
    layerfilter::BeginCapture(graphic, m_Depth, m_Target);
}

void CLayerFilterFishEye::Apply(Vexa::CGraphic& graphic)
{
    BendMesh();
    // The captured texture has to stop being the render target before it is read as a texture
    // below.
    ResetTargets(graphic);
    // The mesh's top row to the top of the screen, moved by the half-pixel offset, then the camera.
    const Vexa::MATRIX4DF m =
        Vexa::MultiplyMatrix(Vexa::MakeTranslateMatrix(-0.5f, static_cast<float>(m_Height) + 0.5f, 0.0f),
                             graphic.GetViewProjection());
    m_VertexShader.SetConstMatrix(0, Vexa::TransposeMatrix(m));
    graphic.SetTexture(m_Target, 0);
    graphic.SetVertexShader(m_VertexShader);
    graphic.SetPixelShader(m_PixelShader);
    auto cull = boost::make_shared<Vexa::RenderMessage::SetRenderState>();
    cull->state = Vexa::RENDERSTATE_CULLMODE;
    cull->value = 0;
    graphic.Post(cull);
    m_Mesh.Draw(graphic);
}

void CLayerFilterFishEye::Load(Vexa::CXMLReader& reader)
{
    Vexa::CLinearCounter<float> depth;
    for (; !reader.IsEnd(); reader.Next())
        layerxml::ReadCounter(reader, layerxml::Key(reader), "depth", depth);
    m_DepthCounter = layerxml::Restored(depth);
}

// Only the counter is written; the mesh follows from it at the next Apply.
void CLayerFilterFishEye::Save(Vexa::CXMLWriter& writer) const
{
    layerxml::WriteCounter(writer, "depth", m_DepthCounter);
}
