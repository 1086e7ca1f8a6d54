// Clearing, presenting and the copies between surfaces.

#include "platform/d3d9/DepthTest.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/Resampler.h"
#include "platform/d3d9/RowFilter.h"
#include "platform/d3d9/Sampler.h"
#include "platform/d3d9/ShadeWorkers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::d3d9
{
namespace
{
bool Intersect(PixelRect& r, const PixelRect& o)
{
    r.x0 = std::max(r.x0, o.x0);
    r.y0 = std::max(r.y0, o.y0);
    r.x1 = std::min(r.x1, o.x1);
    r.y1 = std::min(r.y1, o.y1);
    return r.x0 < r.x1 && r.y0 < r.y1;
}

bool RectOf(const Surface& s, const RECT* rect, PixelRect& out)
{
    out = PixelRect{0, 0, int(s.Width()), int(s.Height())};
    if (!rect)
        return true;
    if (rect->left < 0 || rect->top < 0 || rect->right > out.x1 || rect->bottom > out.y1 ||
        rect->left >= rect->right || rect->top >= rect->bottom)
        return false;
    out = PixelRect{rect->left, rect->top, rect->right, rect->bottom};
    return true;
}

void CopyPixels(const Surface& from, Surface& to)
{
    for (UINT y = 0; y < from.Height(); ++y)
        std::memcpy(to.Row(y), from.Row(y), std::min(from.Pitch(), to.Pitch()));
    to.Touch();
}
} // namespace

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD)
{
    if ((count > 0 && !rects) || ((flags & D3DCLEAR_ZBUFFER) && !m_DepthStencil))
        return D3DERR_INVALIDCALL;
    if (m_Lost)
        return D3D_OK;
    Finish();
    const PixelRect viewport{int(m_Viewport.X), int(m_Viewport.Y), int(m_Viewport.X + m_Viewport.Width),
                             int(m_Viewport.Y + m_Viewport.Height)};
    std::vector<PixelRect> areas;
    if (count == 0)
        areas.push_back(viewport);
    for (DWORD i = 0; i < count; ++i)
        areas.push_back(PixelRect{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2});
    Surface& target = *m_RenderTarget.Get();
    Surface* const depth = (flags & D3DCLEAR_ZBUFFER) ? m_DepthStencil.Get() : nullptr;
    for (PixelRect area : areas)
    {
        if (!Intersect(area, viewport))
            continue;
        PixelRect rt = area, rd = area;
        const bool colour = (flags & D3DCLEAR_TARGET) &&
                            Intersect(rt, PixelRect{0, 0, int(target.Width()), int(target.Height())});
        const bool depthToo =
            depth && Intersect(rd, PixelRect{0, 0, int(depth->Width()), int(depth->Height())});
        if (!colour && !depthToo)
            continue;
        if (colour)
            target.WillOverwrite(rt);
        // Pixels the surface is known to hold in this colour already are not written again: only
        // those drawn since it was last cleared whole to it.
        PixelRect drawn, rw = rt;
        const bool known = colour && target.KnownFill(color, drawn);
        const bool colourRows = colour && (!known || Intersect(rw, drawn));
        const std::uint32_t value = depthToo ? QuantiseDepth(z, depth->DepthMax()) : 0;
        // A depth surface whose every value is already that one, untouched since, stays as it is.
        const bool wholeDepth = depthToo && rd.x0 == 0 && rd.y0 == 0 && rd.x1 == int(depth->Width()) &&
                                rd.y1 == int(depth->Height());
        const bool depthRows = depthToo && !(wholeDepth && depth->DepthFilledWith(value));
        // The rows written here are accounted for below.
        target.BeginDraws();
        if (colourRows || depthRows)
            ClearRows(target, colourRows ? &rw : nullptr, color, depthRows ? depth : nullptr, rd, value);
        if (wholeDepth)
            depth->SetDepthFilled(value);
        if (!colour)
        {
            target.EndDraws(PixelRect{0, 0, 0, 0});
            continue;
        }
        target.Touch();
        // What the surface holds now: a whole clear sets the fill, and so does one covering what was
        // drawn since a fill of its colour; one of the fill's colour elsewhere changes nothing of
        // what is known, one of another colour adds its rectangle to what was drawn.
        const bool coversDrawn =
            rt.x0 <= drawn.x0 && rt.y0 <= drawn.y0 && rt.x1 >= drawn.x1 && rt.y1 >= drawn.y1;
        const bool wholeTarget =
            rt.x0 == 0 && rt.y0 == 0 && rt.x1 == int(target.Width()) && rt.y1 == int(target.Height());
        target.EndDraws(known ? PixelRect{0, 0, 0, 0} : rt);
        if (wholeTarget || (known && coversDrawn))
            target.SetFill(color);
    }
    return D3D_OK;
}

void Device::ClearRows(Surface& target, const PixelRect* rt, D3DCOLOR color, Surface* depth,
                       const PixelRect& rd, std::uint32_t value)
{
    const unsigned bpp = BytesPerPixel(target.Format());
    const bool colour = rt != nullptr,
               words = target.Format() == D3DFMT_A8R8G8B8 || target.Format() == D3DFMT_X8R8G8B8;
    const PixelRect c = colour ? *rt : rd;
    const std::vector<std::uint32_t> colours(colour && !words ? std::size_t(c.x1 - c.x0) : 0, color);
    // Rows are asked for here, on this thread.
    std::uint32_t* const depthBase = depth ? depth->DepthRow(0) : nullptr;
    // Both surfaces' rows in one pass over the rows, shared out when they are many.
    const int top = std::min(colour ? c.y0 : rd.y0, depth ? rd.y0 : c.y0),
              bottom = std::max(colour ? c.y1 : rd.y1, depth ? rd.y1 : c.y1);
    const double pixels = (colour ? double(c.x1 - c.x0) * (c.y1 - c.y0) : 0.0) +
                          (depth ? double(rd.x1 - rd.x0) * (rd.y1 - rd.y0) : 0.0);
    EachRowRange(top, bottom, pixels,
                 [&](int y0, int y1)
                 {
                     for (int y = std::max(y0, c.y0); colour && y < std::min(y1, c.y1); ++y)
                     {
                         std::uint8_t* row = target.OverwrittenRow(UINT(y)) + std::size_t(c.x0) * bpp;
                         if (words)
                             std::fill_n(reinterpret_cast<std::uint32_t*>(row), std::size_t(c.x1 - c.x0),
                                         color);
                         else
                             WriteRow(target.Format(), colours.data(), row, colours.size());
                     }
                     for (int y = std::max(y0, rd.y0); depth && y < std::min(y1, rd.y1); ++y)
                         std::fill_n(depthBase + std::size_t(y) * depth->Width() + std::size_t(rd.x0),
                                     std::size_t(rd.x1 - rd.x0), value);
                 });
}

void Device::EachRowRange(int top, int bottom, double pixels, const std::function<void(int, int)>& rows)
{
    // Below this many pixels a fill is over before the other threads would start.
    constexpr double kParallelPixels = 65536.0;
    const int parts = std::min(int(m_ShadingWorkers), bottom - top);
    if (parts <= 1 || pixels < kParallelPixels)
    {
        rows(top, bottom);
        return;
    }
    if (!m_Workers)
        m_Workers = std::make_unique<ShadeWorkers>();
    // About four ranges a thread, taken in turn, so that a thread that starts late leaves its share
    // to the others instead of holding up the rest.
    const int height = bottom - top, ranges = std::min(4 * parts, height);
    m_Workers->Run(parts, ranges,
                   [&](int part) { rows(top + height * part / ranges, top + height * (part + 1) / ranges); });
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (m_Lost)
        return D3DERR_DEVICELOST;
    Finish();
    // The presented pixels change hands instead of being copied; the back buffer keeps them too, as
    // a copy would, but takes them back only where it is read or partly written again.
    Surface& back = *m_BackBuffer.Get();
    Surface& front = *m_FrontBuffer.Get();
    front.SwapPixels(back);
    back.OweCopyOf(front);
    if (m_PresentTarget)
        m_PresentTarget->Show(*m_FrontBuffer.Get());
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(Surface* renderTarget, Surface* destination)
{
    if (!renderTarget || !destination || (renderTarget->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0 ||
        destination->Desc().Pool != D3DPOOL_SYSTEMMEM || renderTarget->Width() != destination->Width() ||
        renderTarget->Height() != destination->Height() || renderTarget->Format() != destination->Format())
        return D3DERR_INVALIDCALL;
    Finish();
    CopyPixels(*renderTarget, *destination);
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(UINT swapChain, Surface* destination)
{
    Surface& front = *m_FrontBuffer.Get();
    if (swapChain != 0 || !destination || destination->Width() != front.Width() ||
        destination->Height() != front.Height() || destination->IsDepth())
        return D3DERR_INVALIDCALL;
    std::vector<std::uint32_t> row(front.Width());
    for (UINT y = 0; y < front.Height(); ++y)
    {
        ReadRow(front.Format(), front.Row(y), row.data(), row.size());
        WriteRow(destination->Format(), row.data(), destination->Row(y), row.size());
    }
    destination->Touch();
    return D3D_OK;
}

HRESULT Device::StretchRect(Surface* source, const RECT* sourceRect, Surface* dest, const RECT* destRect,
                            D3DTEXTUREFILTERTYPE filter)
{
    PixelRect s, d;
    if (!source || !dest || source == dest || source->IsDepth() || dest->IsDepth() ||
        (dest->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0 || !RectOf(*source, sourceRect, s) ||
        !RectOf(*dest, destRect, d) || filter > D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    Finish();
    std::size_t pitch;
    std::uint32_t alphaOr;
    const std::uint32_t* texels = source->ArgbPixels(pitch, alphaOr);
    const TextureView view{texels, pitch, alphaOr, int(source->Width()), int(source->Height())};
    dest->WillOverwrite(d);
    dest->BeginDraws();
    const int dw = d.x1 - d.x0, dh = d.y1 - d.y0;
    const unsigned bpp = BytesPerPixel(dest->Format());
    const RectScaler scaler(view, s, dw, dh, filter == D3DTEXF_LINEAR);
    const bool argb = dest->Format() == D3DFMT_A8R8G8B8 || dest->Format() == D3DFMT_X8R8G8B8;
    // A result larger than a core's caches (a frame scaled for presenting) is written past them: it
    // would only push out what is read again, and its lines need not be read before being written.
    constexpr double kStreamedBytes = 2.0 * 1024 * 1024;
    const bool streamed = argb && double(dw) * dh * 4 >= kStreamedBytes;
    // Ranges of rows on the shading workers, each with its own blended source rows.
    EachRowRange(0, dh, double(dw) * dh,
                 [&](int y0, int y1)
                 {
                     RectScaler::RowCache cache = scaler.NewCache();
                     std::vector<std::uint32_t> row(argb ? 0 : static_cast<std::size_t>(dw));
                     for (int y = y0; y < y1; ++y)
                     {
                         std::uint8_t* to = dest->OverwrittenRow(UINT(d.y0 + y)) + std::size_t(d.x0) * bpp;
                         if (argb)
                         {
                             // Scaled straight into the target's row.
                             scaler.Row(y, reinterpret_cast<std::uint32_t*>(to), cache, streamed);
                             continue;
                         }
                         scaler.Row(y, row.data(), cache, false);
                         WriteRow(dest->Format(), row.data(), to, row.size());
                     }
                     if (streamed)
                         StreamedStoresDone();
                 });
    dest->EndDraws(d);
    dest->Touch();
    return D3D_OK;
}

} // namespace platform::d3d9
