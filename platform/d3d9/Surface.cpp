/*
 * Holds the pixels of a surface and puts off work on them until someone needs the result. Drawing
 * may be pending, a copy from another surface may be owed, and a clear may be remembered as a fill
 * with the rectangle drawn since. Locking, swapping and reading as ARGB first settle what is
 * outstanding, then touch the stored bytes. A version counter ties the converted ARGB copy to the
 * pixels it was made from.
 */
#include "platform/d3d9/Surface.h"

#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/Texture.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d9
{

// Only one of the two stores is filled, and IsDepth() tells the kinds apart by m_Depth being
// non-empty. For colour, a row of five two-byte pixels needs 10 bytes and gets a pitch of 12.
Surface::Surface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable,
                 Texture* container)
    : m_Lockable(lockable), m_Container(container)
{
    m_Desc.Format = format;
    m_Desc.Type = D3DRTYPE_SURFACE;
    m_Desc.Usage = usage;
    m_Desc.Pool = pool;
    m_Desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_Desc.Width = width;
    m_Desc.Height = height;
    if (IsDepthFormat(format))
    {
        m_Depth.assign(std::size_t(width) * height, 0);
        m_DepthMax = format == D3DFMT_D16 ? 0xFFFFu : 0xFFFFFFu;
    }
    else
    {
        // Rows are padded to four bytes, as Direct3D's pitches are.
        m_Pitch = (std::size_t(width) * BytesPerPixel(format) + 3) & ~std::size_t(3);
        m_Bits.assign(m_Pitch * height, 0);
    }
}

Surface::~Surface()
{
    // Drawing that still reads or writes these pixels is done while they exist.
    if (m_Pending)
        FinishPending();
}

void Surface::MarkPending(PendingWork* work, bool written)
{
    // Finishing must leave this surface unmarked, or the old work's written flag would carry over
    // to the new one. Marking again for the same work can only add the flag.
    if (m_Pending && m_Pending != work)
        FinishPending();
    m_Pending = work;
    m_PendingWrites = m_PendingWrites || written;
}

void Surface::FinishPending()
{
    // The work unmarks every surface it uses, this one among them, before it draws.
    m_Pending->Finish();
}

std::uint32_t Surface::AddRef()
{
    return m_Container ? m_Container->AddRef() : RefCounted::AddRef();
}

std::uint32_t Surface::Release()
{
    return m_Container ? m_Container->Release() : RefCounted::Release();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) const
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

// Accepts one lock at a time, and a given rect must be non-empty and inside the surface. The
// checks come before any settling, so a refused call changes nothing.
HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    if (!locked || !m_Lockable || m_Locked || IsDepth())
        return D3DERR_INVALIDCALL;
    std::size_t offset = 0;
    if (rect)
    {
        if (rect->left < 0 || rect->top < 0 || rect->right > INT(m_Desc.Width) ||
            rect->bottom > INT(m_Desc.Height) || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        offset = std::size_t(rect->top) * m_Pitch + std::size_t(rect->left) * BytesPerPixel(m_Desc.Format);
    }
    // The caller uses the returned pointer without passing through Row(), so pending draws, the
    // owed copy and the fill are dealt with now.
    Settle();
    ForgetFill();
    locked->Pitch = INT(m_Pitch);
    locked->pBits = m_Bits.data() + offset;
    m_Locked = true;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (!m_Locked)
        return D3DERR_INVALIDCALL;
    m_Locked = false;
    Touch();
    return D3D_OK;
}

const std::uint32_t* Surface::ArgbPixels(std::size_t& pitchWords, std::uint32_t& alphaOr)
{
    SettleToRead();
    const D3DFORMAT format = m_Desc.Format;
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
    {
        pitchWords = m_Pitch / 4;
        alphaOr = format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0;
        return reinterpret_cast<const std::uint32_t*>(m_Bits.data());
    }
    pitchWords = m_Desc.Width;
    alphaOr = 0;
    // The versions start at 1 and 0, so the first call converts.
    if (m_ShadowVersion != m_Version)
    {
        m_Shadow.resize(std::size_t(m_Desc.Width) * m_Desc.Height);
        for (UINT y = 0; y < m_Desc.Height; ++y)
            ReadRow(format, Row(y), m_Shadow.data() + std::size_t(y) * m_Desc.Width, m_Desc.Width);
        m_ShadowVersion = m_Version;
    }
    return m_Shadow.data();
}

// Only the bytes change hands; descriptions and pitches stay, which is why size and format must
// match.
void Surface::SwapPixels(Surface& other)
{
    Settle();
    other.Settle();
    ForgetFill();
    other.ForgetFill();
    m_Bits.swap(other.m_Bits);
    Touch();
    other.Touch();
}

// The pixels are read from the source when the debt is paid, so it must keep them until then. An
// earlier debt is replaced.
void Surface::OweCopyOf(Surface& from)
{
    from.Settle();
    ForgetFill();
    m_OwedFrom = RefPtr<Surface>(&from);
    m_Owed = PixelRect{0, 0, int(m_Desc.Width), int(m_Desc.Height)};
}

void Surface::EndDraws(const PixelRect& r)
{
    if (!m_Fill.drawing)
        return;
    m_Fill.drawing = false;
    PixelRect& d = m_Fill.drawn;
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    // An empty rectangle is replaced, since a union with its zero corner would stretch to the
    // origin. Otherwise x ranges 10 to 20 and 30 to 40 become 10 to 40, gap included.
    if (d.x0 >= d.x1 || d.y0 >= d.y1)
    {
        d = r;
        return;
    }
    d = PixelRect{std::min(d.x0, r.x0), std::min(d.y0, r.y0), std::max(d.x1, r.x1), std::max(d.y1, r.y1)};
}

void Surface::WillOverwrite(const PixelRect& r)
{
    if (!m_OwedFrom)
        return;
    PixelRect& o = m_Owed;
    if (r.x1 <= o.x0 || r.x0 >= o.x1 || r.y1 <= o.y0 || r.y0 >= o.y1)
        return; // nothing owed is written
    // With 640x480 owed, overwriting the top 100 rows leaves rows 100 to 479 owed. A full-width
    // band at rows 100 to 199 would leave two parts, so everything is copied.
    const bool fullHeight = r.y0 <= o.y0 && r.y1 >= o.y1;
    const bool fullWidth = r.x0 <= o.x0 && r.x1 >= o.x1;
    // Only a part that leaves the rest a rectangle is taken off; otherwise the rest is copied now.
    if (fullHeight && r.x0 <= o.x0 && r.x1 > o.x0)
        o.x0 = std::min(r.x1, o.x1);
    else if (fullHeight && r.x1 >= o.x1 && r.x0 < o.x1)
        o.x1 = std::max(r.x0, o.x0);
    else if (fullWidth && r.y0 <= o.y0 && r.y1 > o.y0)
        o.y0 = std::min(r.y1, o.y1);
    else if (fullWidth && r.y1 >= o.y1 && r.y0 < o.y1)
        o.y1 = std::max(r.y0, o.y0);
    else
    {
        PayOwed();
        return;
    }
    if (o.x0 >= o.x1 || o.y0 >= o.y1)
        m_OwedFrom.Reset();
}

// The debt passes to the caller, and rect has meaning only if the returned pointer is not null.
RefPtr<Surface> Surface::TakeOwed(PixelRect& rect)
{
    if (m_Pending)
        FinishPending();
    rect = m_Owed;
    RefPtr<Surface> from = m_OwedFrom;
    m_OwedFrom.Reset();
    return from;
}

void Surface::PayOwed()
{
    const RefPtr<Surface> from = m_OwedFrom;
    m_OwedFrom.Reset(); // first, so that the rows below read and write plainly
    // One byte offset serves both surfaces because their formats match, while each row start uses
    // its own surface's pitch.
    const std::size_t offset = std::size_t(m_Owed.x0) * BytesPerPixel(m_Desc.Format);
    const std::size_t bytes = std::size_t(m_Owed.x1 - m_Owed.x0) * BytesPerPixel(m_Desc.Format);
    for (int y = m_Owed.y0; y < m_Owed.y1; ++y)
        std::memcpy(m_Bits.data() + std::size_t(y) * m_Pitch + offset,
                    from->m_Bits.data() + std::size_t(y) * from->m_Pitch + offset, bytes);
}

} // namespace platform::d3d9
