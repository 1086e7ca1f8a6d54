#pragma once
// The seven full-screen filters and what they share: the capture target with its depth surface, the
// fades of their counters, the 41 x 31 grid mesh of the fish-eye and the wave, and the raster's band
// clipping. Times reach the filters as frames, fractions as floats; each class keeps its fields public
// for the holder, which sets some of them directly from FilterState.

#include "game/adv/layer/ILayerFilter.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CPixelShaderDefault.h"
#include "vexa/Graphic/CSurfaceRenderTarget.h"
#include "vexa/Graphic/CTextureRenderTarget.h"
#include "vexa/Graphic/CVertexShaderDefault.h"
#include "vexa/Graphic/Vertex2D.h"

#include <array>
#include <cstdint>
#include <vector>

namespace layerfilter
{

// Milliseconds to frames: trunc(ms x 60 / 1000), computed in floating point.
int Frames(int ms);

// A fade from the counter's current value to target over frames (0 frames: at once).
template <typename T> void Fade(Vexa::CLinearCounter<T>& counter, T target, int frames)
{
    counter.start = counter.GetValue();
    counter.end = target;
    counter.step = frames;
    counter.nowstep = 0;
}

// One step of a counter's fade.
template <typename T> void Step(Vexa::CLinearCounter<T>& counter)
{
    ++counter.nowstep;
}

// An int counter's value as an alpha byte.
std::uint8_t AlphaByte(const Vexa::CLinearCounter<int>& counter);

// The depth surface of a capture target: the device size of the target, 16-bit depth.
void CreateDepth(Vexa::CSurfaceRenderTarget& depth, Vexa::CTextureRenderTarget& target);
// The common capture: the depth surface, the target, cleared black and to depth 1.0.
void BeginCapture(Vexa::CGraphic& graphic, Vexa::CSurfaceRenderTarget& depth,
                  Vexa::CTextureRenderTarget& target);
// Back to the screen and its own depth surface.
void ResetTargets(Vexa::CGraphic& graphic);

// A vertex of the grid meshes (24 bytes): position, ARGB colour, texture coordinates.
struct GRIDVERTEX
{
    float x, y, z;
    std::uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(GRIDVERTEX) == 24);

// The grid of 40 x 30 cells of 20 pixels, vertex (c, r) at index r x 41 + c, and its 30 strips.
struct CGridMesh
{
    static constexpr int COLUMNS = 40 + 1;
    static constexpr int ROWS = 30 + 1;
    static constexpr int VERTICES = COLUMNS * ROWS;
    static constexpr int STRIP_INDICES = COLUMNS * 2;

    // Vertex (c, r) at (20c + dx, dy - 20r, 0), opaque white, u = 20c / tw, v = 20r / th.
    void Build(float dx, float dy, int tw, int th);
    // Every strip through the bound texture and shaders, all vertices each time.
    void Draw(Vexa::CGraphic& graphic) const;

    std::vector<GRIDVERTEX> vertices;
    std::array<std::array<std::uint16_t, STRIP_INDICES>, ROWS - 1> strips{};
};

// Posts the pre-transformed vertices as one draw.
void PostSpriteVertices(Vexa::CGraphic& graphic, int primitive,
                        const std::vector<Vexa::VERTEX_SPRITE>& vertices, int primitiveCount);

} // namespace layerfilter

// Cohen-Sutherland outcode of a point against (x, y, w, h): 1 above, else 2 below; plus 4 right, else
// 8 left; points on an edge are inside.
int GetOutCode(const Vexa::RECT2DF& rect, const Vexa::POINT2DF& point);
// Clips the segment to the rectangle in place; true when part of it lies inside.
bool ClipSegmentToRect(Vexa::POINT2DF& first, Vexa::POINT2DF& second, const Vexa::RECT2DF& rect);

// Feeds each shown frame back into the next at a fading alpha, optionally zoomed and shaken.
class CLayerFilterBlur : public ILayerFilter
{
public:
    void Setup(const Vexa::SIZE2DI& size);
    void FadeAlpha(std::uint8_t target, int frames);

    void Update() override;
    void BeginCapture(Vexa::CGraphic& graphic) override;
    void Apply(Vexa::CGraphic& graphic) override;
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) const override;

    std::array<Vexa::CTextureRenderTarget, 2> m_Targets;
    Vexa::CSurfaceRenderTarget m_Depth;
    std::int32_t m_BlendState = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_FrameIndex = 0;
    int m_EffectType = 0;
    float m_ScaleWidth = 0;
    float m_ScaleHeight = 0;
    int m_CenterX = 0;
    int m_CenterY = 0;
    Vexa::CLinearCounter<int> m_Alpha;
};

// The captured picture on the grid mesh, its depth bent by a quadratic curve, through the camera.
class CLayerFilterFishEye : public ILayerFilter
{
public:
    void Setup(int width, int height);
    void FadeDepth(float target, int frames);
    void BendMesh();

    void Update() override;
    void BeginCapture(Vexa::CGraphic& graphic) override;
    void Apply(Vexa::CGraphic& graphic) override;
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) const override;

    layerfilter::CGridMesh m_Mesh;
    Vexa::CTextureRenderTarget m_Target;
    Vexa::CSurfaceRenderTarget m_Depth;
    int m_Width = 0;
    int m_Height = 0;
    Vexa::CLinearCounter<float> m_DepthCounter;
    Vexa::CVertexShaderDefault m_VertexShader;
    Vexa::CPixelShaderDefault m_PixelShader;
};

// A shrunk copy blurred by offset draws, enlarged again and combined with the picture by max.
class CLayerFilterGlow : public ILayerFilter
{
public:
    // What the draws of one frame are measured in: the shrunk size q x r and its halves d, e.
    struct GEOMETRY
    {
        int q, r, d, e;
    };
    static GEOMETRY Measure(int width, int height, int divisor);

    void Setup(const Vexa::SIZE2DI& size);
    void FadeStrength(int target, int frames);

    void Update() override;
    void BeginCapture(Vexa::CGraphic& graphic) override;
    void Apply(Vexa::CGraphic& graphic) override;
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) const override;

    Vexa::CTextureRenderTarget m_Target;
    Vexa::CTextureRenderTarget m_Small;
    Vexa::CSurfaceRenderTarget m_Depth;
    int m_Width = 0;
    int m_Height = 0;
    int m_Divisor = 0;
    Vexa::CLinearCounter<int> m_Strength;
};

// Parallel bands at an angle, each sliding along its own direction on a sine wave.
class CLayerFilterLaster : public ILayerFilter
{
public:
    void Setup(int width, int height);
    // Bands line pixels apart at angle (radians, folded into 0 to just under pi); a line of 0 or less
    // is taken as 10 with a warning.
    void SetLines(int line, float angle);
    void DrawLines(float frame, float speed, float height, Vexa::CGraphic& graphic);
    // Moves band-edge ends onto the screen corners the bands would leave uncovered.
    void CloseCorners(float W, float H);

    void Update() override;
    void BeginCapture(Vexa::CGraphic& graphic) override;
    void Apply(Vexa::CGraphic& graphic) override;
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) const override;

    std::vector<Vexa::POINT2DF> m_Points;
    std::vector<Vexa::VERTEX_SPRITE> m_Vertices;
    Vexa::CTextureRenderTarget m_Target;
    Vexa::CSurfaceRenderTarget m_Depth;
    int m_Width = 0;
    int m_Height = 0;
    float m_Angle = 0;
    int m_Line = 0;
    Vexa::CLinearCounter<float> m_Speed;
    Vexa::CLinearCounter<float> m_HeightCounter;
    int m_FrameCount = 0;
    Vexa::CVertexShaderDefault m_VertexShader;
    Vexa::CPixelShaderDefault m_PixelShader;
};

// The picture in square blocks: shrunk by the block size, enlarged with point sampling.
class CLayerFilterMosaic : public ILayerFilter
{
public:
    void Setup(const Vexa::SIZE2DI& size);
    void FadePixel(int target, int frames);

    void Update() override;
    void BeginCapture(Vexa::CGraphic& graphic) override;
    void Apply(Vexa::CGraphic& graphic) override;
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) const override;

    Vexa::CTextureRenderTarget m_Target;
    Vexa::CTextureRenderTarget m_Small;
    Vexa::CSurfaceRenderTarget m_Depth;
    int m_Width = 0;
    int m_Height = 0;
    Vexa::CLinearCounter<int> m_Pixel;
};

// Every pixel row shifted sideways by a new random amount each frame, the gap showing its mirrored edge.
class CLayerFilterTVNoise : public ILayerFilter
{
public:
    void Setup(int width, int height);
    void BuildRows();

    void Update() override;
    void BeginCapture(Vexa::CGraphic& graphic) override;
    void Apply(Vexa::CGraphic& graphic) override;
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) const override;

    std::vector<Vexa::VERTEX_SPRITE> m_Vertices;
    Vexa::CTextureRenderTarget m_Target;
    Vexa::CSurfaceRenderTarget m_Depth;
    Vexa::CLinearCounter<int> m_Bure;
    int m_Width = 0;
    int m_Height = 0;
    Vexa::CVertexShaderDefault m_VertexShader;
    Vexa::CPixelShaderDefault m_PixelShader;
};

// A wave simulation on the grid; the picture bent by its heights drawn over the plain one.
class CLayerFilterWave : public ILayerFilter
{
public:
    void Setup(int width, int height);
    // Adds strength to grid point (x / 20, y / 20); a pixel off the grid is ignored with a warning.
    void AddImpulse(int x, int y, float strength);
    void StepWave(float dt);
    // The current height of grid point (c, r).
    float Height(int c, int r) const;

    void Update() override;
    void BeginCapture(Vexa::CGraphic& graphic) override;
    void Apply(Vexa::CGraphic& graphic) override;
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) const override;

    layerfilter::CGridMesh m_Mesh;
    Vexa::CTextureRenderTarget m_Target;
    Vexa::CSurfaceRenderTarget m_Depth;
    std::vector<float> m_Heights[2];
    int m_Current = 0;
    float m_WaveSpeed = 0;
    float m_AnimateSpeed = 0;
    float m_WaveInvPower = 0;
    int m_Width = 0;
    int m_Height = 0;
    Vexa::CLinearCounter<int> m_Alpha;
    Vexa::CVertexShaderDefault m_VertexShader;
    Vexa::CPixelShaderDefault m_PixelShader;
};
