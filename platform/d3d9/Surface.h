#pragma once
// A surface: the pixels of a render target, back buffer, off-screen memory surface, depth buffer or
// texture level. Colour pixels are stored in the surface's own format, as Lock shows them; depth
// surfaces keep one unsigned value per pixel, quantised to the format's depth bits.

#include "platform/d3d9/PipelineTypes.h"
#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Types.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform::d3d9
{

class Texture;

// Drawing a device has taken but not yet done: surfaces it writes or reads point to it, and any use
// of their pixels that could see or change what it would do first has it finish.
class PendingWork
{
public:
    virtual void Finish() = 0;

protected:
    ~PendingWork() = default;
};

// Set on a thread while it shades queued draws whose surfaces stay marked for the queue (the calling
// thread still adds to it): that thread's own uses of their pixels do not finish the queue.
inline thread_local bool t_ShadingQueued = false;

class Surface : public RefCounted
{
public:
    // A surface of a texture shares the texture's reference count, as Direct3D's texture levels do.
    Surface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable,
            Texture* container = nullptr);

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

    // Device side.
    UINT Width() const { return m_Desc.Width; }
    UINT Height() const { return m_Desc.Height; }
    D3DFORMAT Format() const { return m_Desc.Format; }
    const D3DSURFACE_DESC& Desc() const { return m_Desc; }
    std::size_t Pitch() const { return m_Pitch; }
    std::uint8_t* Row(UINT y)
    {
        Settle();
        WillWrite();
        return m_Bits.data() + y * m_Pitch;
    }
    const std::uint8_t* Row(UINT y) const
    {
        const_cast<Surface*>(this)->SettleToRead();
        return m_Bits.data() + y * m_Pitch;
    }
    bool IsDepth() const { return !m_Depth.empty(); }
    std::uint32_t* DepthRow(UINT y)
    {
        if (!t_ShadingQueued && m_Pending)
            FinishPending();
        // Whoever asks for a row may change it (shading threads ask at once: asked only when set).
        if (m_DepthFilled.load(std::memory_order_relaxed))
            m_DepthFilled.store(false, std::memory_order_relaxed);
        return m_Depth.data() + std::size_t(y) * m_Desc.Width;
    }
    // Whether every depth value is value, as a clear of the whole surface left them, no row asked for
    // since (a clear to the same value then has nothing to do).
    bool DepthFilledWith(std::uint32_t value) const
    {
        return m_DepthFilled.load(std::memory_order_relaxed) && m_DepthFill == value;
    }
    void SetDepthFilled(std::uint32_t value)
    {
        m_DepthFill = value;
        m_DepthFilled.store(true, std::memory_order_relaxed);
    }
    std::uint32_t DepthMax() const { return m_DepthMax; }

    // Every change of the pixels (unlock, draw, clear, copy) advances the version, so that sampling
    // rebuilds its ARGB copy of formats other than 32-bit ARGB.
    void Touch() { ++m_Version; }
    // The pixels as ARGB words (pitch in words), and the alpha bits to add (0xFF000000 for X8R8G8B8,
    // which is sampled in place).
    const std::uint32_t* ArgbPixels(std::size_t& pitchWords, std::uint32_t& alphaOr);

    // Presenting without copying. Two surfaces of one size and format exchange their pixels; then
    // this one is taken to hold the same pixels as `from` again (as a copy would leave it), but they
    // are copied only when and where they are needed: any access to this surface's pixels first
    // copies the part still owed, except what callers announced they overwrite.
    void SwapPixels(Surface& other);
    void OweCopyOf(Surface& from);
    // The caller writes every pixel of r before it reads any, so that part need not be copied. It
    // then writes them through OverwrittenRow, which copies nothing.
    void WillOverwrite(const PixelRect& r);
    // Hands the caller what is still owed (the surface to copy from, null when nothing, and the part
    // of it in rect): the caller copies it itself, for example row by row on several threads,
    // before anything reads those pixels.
    RefPtr<Surface> TakeOwed(PixelRect& rect);
    std::uint8_t* OverwrittenRow(UINT y)
    {
        if (!t_ShadingQueued && m_Pending)
            FinishPending();
        WillWrite();
        return m_Bits.data() + y * m_Pitch;
    }

    // A clear of the whole surface to one colour is remembered, so that the next clear to that colour
    // rewrites only what was drawn since: every pixel outside `drawn` still holds `colour`. Any write
    // to the pixels forgets it (a row asked for to write, a lock, a swap, a copy owed), except the
    // draws of the device, which add where they wrote to drawn (BeginDraws, EndDraws).
    // Whether the surface is known to hold colour outside drawn.
    bool KnownFill(D3DCOLOR colour, PixelRect& drawn) const
    {
        drawn = m_Fill.drawn;
        return m_Fill.known && m_Fill.colour == colour;
    }
    // Every pixel now holds colour.
    void SetFill(D3DCOLOR colour)
    {
        m_Fill.known = true;
        m_Fill.colour = colour;
        m_Fill.drawn = PixelRect{0, 0, 0, 0};
    }
    // Until EndDraws, rows asked for to write are those of the device's draws, which then add where
    // they wrote (r, a rectangle holding every pixel they may have changed) to drawn.
    void BeginDraws()
    {
        if (m_Fill.known)
            m_Fill.drawing = true;
    }
    void EndDraws(const PixelRect& r);

    // Work that writes this surface (written) or only reads it. Until UnmarkPending, every use of
    // the pixels first finishes a writing work; one that only reads is finished before the pixels
    // change. Marking for another work first finishes the one already marked.
    void MarkPending(PendingWork* work, bool written);
    // Whether the surface is already marked so for work.
    bool PendingFor(const PendingWork* work, bool written) const
    {
        return m_Pending == work && (m_PendingWrites || !written);
    }
    void UnmarkPending()
    {
        m_Pending = nullptr;
        m_PendingWrites = false;
    }

private:
    friend class Texture;
    ~Surface() override;
    void Settle()
    {
        if (!t_ShadingQueued && m_Pending)
            FinishPending();
        if (m_OwedFrom)
            PayOwed();
    }
    void SettleToRead()
    {
        if (!t_ShadingQueued && m_Pending && m_PendingWrites)
            FinishPending();
        if (m_OwedFrom)
            PayOwed();
    }
    void FinishPending();
    void PayOwed();
    // Shading threads ask for rows at once: the fill is forgotten only when no draw is announced, and
    // then only by the thread that writes the surface alone.
    void WillWrite()
    {
        if (m_Fill.known && !m_Fill.drawing)
            m_Fill.known = false;
    }
    void ForgetFill() { m_Fill.known = m_Fill.drawing = false; }

    D3DSURFACE_DESC m_Desc{};
    bool m_Lockable;
    bool m_Locked = false;
    Texture* m_Container;
    std::size_t m_Pitch = 0;
    std::vector<std::uint8_t> m_Bits;
    std::vector<std::uint32_t> m_Depth;
    std::uint32_t m_DepthMax = 0;
    std::atomic<bool> m_DepthFilled{false};
    std::uint32_t m_DepthFill = 0;
    std::uint64_t m_Version = 1;
    std::uint64_t m_ShadowVersion = 0;
    std::vector<std::uint32_t> m_Shadow;
    // The surface whose pixels in m_Owed this one still has to copy.
    RefPtr<Surface> m_OwedFrom;
    PixelRect m_Owed{0, 0, 0, 0};
    PendingWork* m_Pending = nullptr;
    bool m_PendingWrites = false;
    struct Fill
    {
        bool known = false;
        bool drawing = false;
        D3DCOLOR colour = 0;
        PixelRect drawn{0, 0, 0, 0};
    } m_Fill;
};

} // namespace platform::d3d9
