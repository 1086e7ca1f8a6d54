/*
 * Holds what the screen filters share: capturing the scene into a texture, a grid mesh to bend it
 * and the posting of sprite vertices. A filter calls BeginCapture before the scene is drawn and
 * ResetTargets before it draws the captured texture to the screen, since a texture should not be
 * read while it is the render target.
 */
#include "game/adv/layer/LayerFilters.h"

#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CalcTextureSize.h"
#include "vexa/Graphic/RenderMessage.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>

namespace layerfilter
{

// Converts at 60 frames a second and cuts the fraction: 500 ms give 30 frames, 40 ms give 2 (from
// 2.4) and 10 ms give 0.
int Frames(int ms)
{
    return static_cast<int>(static_cast<double>(ms) * 60.0 / 1000.0);
}

std::uint8_t AlphaByte(const Vexa::CLinearCounter<int>& counter)
{
    // Clamped before the narrowing, as 300 would otherwise wrap round to 44.
    return static_cast<std::uint8_t>(std::clamp(counter.GetValue(), 0, 255));
}

void CreateDepth(Vexa::CSurfaceRenderTarget& depth, Vexa::CTextureRenderTarget& target)
{
    // The target has to be created first, as its size is read here. The depth surface takes the
    // rounded texture size because it must not be smaller than the render target it is used with.
    const Vexa::SIZE2DI size = target.GetSize();
    depth.Create(Vexa::SIZE2DI{Vexa::CalcTextureSize(size.w), Vexa::CalcTextureSize(size.h)},
                 Vexa::PIXELFORMAT_D16);
}

void BeginCapture(Vexa::CGraphic& graphic, Vexa::CSurfaceRenderTarget& depth,
                  Vexa::CTextureRenderTarget& target)
{
    graphic.SetDepthStencil(depth);
    graphic.SetRenderTargetTexture(target);
    // Black and the farthest depth remove what the previous capture left in the target and the
    // depth surface.
    graphic.ClearColor(Vexa::COLOR_R8G8B8{0, 0, 0});
    graphic.ClearZ(1.0f);
}

void ResetTargets(Vexa::CGraphic& graphic)
{
    graphic.ResetRenderTarget();
    graphic.ResetDepthStencil();
}

// Points lie 20 apart with y going down into negative values. With no offset, row 2, column 3 is
// at (60, -40), and in a texture 1024 wide its u is 60 / 1024.
void CGridMesh::Build(float dx, float dy, int tw, int th)
{
    vertices.assign(VERTICES, GRIDVERTEX{});
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c)
        {
            GRIDVERTEX& v = vertices[static_cast<std::size_t>(r * COLUMNS + c)];
            v.x = static_cast<float>(20 * c) + dx;
            v.y = dy - static_cast<float>(20 * r);
            v.z = 0.0f;
            v.diffuse = 0xFFFFFFFFu;
            v.u = static_cast<float>(20 * c) / static_cast<float>(tw);
            v.v = static_cast<float>(20 * r) / static_cast<float>(th);
        }
    for (int i = 0; i < ROWS - 1; ++i)
        for (int j = 0; j < COLUMNS; ++j)
        {
            // Each strip zigzags between row i and the row below it, giving one pair of indices
            // for every column.
            strips[static_cast<std::size_t>(i)][static_cast<std::size_t>(2 * j)] =
                static_cast<std::uint16_t>(i * COLUMNS + j);
            strips[static_cast<std::size_t>(i)][static_cast<std::size_t>(2 * j + 1)] =
                static_cast<std::uint16_t>((i + 1) * COLUMNS + j);
        }
}

void CGridMesh::Draw(Vexa::CGraphic& graphic) const
{
    // A strip of n indices makes n - 2 triangles.
    for (const auto& strip : strips)
        graphic.DrawIndexedPrimitiveUP(vertices.data(), VERTICES, strip.data(), STRIP_INDICES - 2);
}

void PostSpriteVertices(Vexa::CGraphic& graphic, int primitive,
                        const std::vector<Vexa::VERTEX_SPRITE>& vertices, int primitiveCount)
{
    auto message = boost::make_shared<Vexa::RenderMessage::DrawPrimitiveUP>();
    message->primitive = static_cast<Vexa::PRIMITIVE>(primitive);
    const auto* bytes = reinterpret_cast<const unsigned char*>(vertices.data());
    // The message gets its own copy of the vertices, so the caller may change them afterwards.
    message->vertices.assign(bytes, bytes + vertices.size() * sizeof(Vexa::VERTEX_SPRITE));
    message->stride = static_cast<int>(sizeof(Vexa::VERTEX_SPRITE));
    message->primitiveCount = primitiveCount;
    graphic.Post(message);
}

} // namespace layerfilter
