#pragma once
// The font driver: fonts are plain records, and each glyph is drawn into a DIB at four times its size
// (antialiased fonts) and reduced to coverage, or drawn at its size and taken as covered or not.
// Sources that draw 1-bit bitmaps are reduced from the bits; others draw into a 32-bit DIB. Many glyphs
// asked for at once are shared among a few threads when the source allows drawing on several at once;
// the threads are kept from call to call, so a page of new glyphs does not wait for threads to start.

#include "platform/d3d9/ShadeWorkers.h"
#include "platform/gdi/IGlyphSource.h"
#include "vexa/Graphic/Core/Driver/Windows/IFontDriver.h"
#include "vexa/Graphic/ISurfaceBufferInfo.h"

#include <boost/shared_ptr.hpp>
#include <mutex>

namespace Vexa
{

class CFontDriverWindows : public IFontDriver
{
public:
    // Draws with the installed fonts.
    CFontDriverWindows();
    // Draws with the given glyph source.
    explicit CFontDriverWindows(boost::shared_ptr<platform::gdi::IGlyphSource> source);

    // Also readies the glyph source for drawing the font on the worker threads.
    boost::shared_ptr<IFont> CreateFont(const mstring& face, int width, int height, bool antialias, bool bold,
                                        bool italic) override;
    boost::shared_ptr<IFont> CreateDefaultFont(int index, int width, int height, bool antialias, bool bold,
                                               bool italic) override;
    int GetDefaultFontCount() override { return 2; }
    // "ＭＳ ゴシック" for 0, "ＭＳ 明朝" for 1, empty for any other index.
    mstring GetDefaultFontName(int index) override;
    boost::shared_ptr<CSurfaceBufferMemory> Rasterize(const boost::shared_ptr<IFont>& font,
                                                      unsigned int code) override;
    std::vector<boost::shared_ptr<CSurfaceBufferMemory>>
    RasterizeMany(const boost::shared_ptr<IFont>& font, const std::vector<unsigned int>& codes) override;

    // The most threads RasterizeMany uses, the calling one included (at least 1). The default is the
    // number of cores less two, 1 to 4.
    void SetWorkerCount(int count);
    int GetWorkerCount() const { return m_Workers; }
    // A thread is given at least this many glyphs of a RasterizeMany.
    static constexpr int GLYPHS_PER_WORKER = 8;

    // Alpha of result pixel (x, y) from the 4 x 4 block of DIB pixels at (4x, 4y): their summed values
    // times 255, divided by 16.
    static std::uint8_t SampleCoverage(ISurfaceBufferInfo& dib, int x, int y);
    // SampleCoverage of every pixel of a size cell of 32-bit pixels, written as alpha into out.
    static void ReduceCoverage(ISurfaceBufferInfo& dib, ISurfaceBufferInfo& out, SIZE2DI size);
    // The same alpha from a 1-bit bitmap of the drawing, the covered pixels' bits set (the DIB's pixels
    // holding 1): the number of set bits of each 4 x 4 block times 255, divided by 16, when antialiased;
    // 255 for a set bit and 0 for a clear one when not, the bitmap then of the cell's size.
    static void ReduceBits(const platform::gdi::GlyphBits& bits, ISurfaceBufferInfo& out, SIZE2DI size,
                           bool antialias);

    // The GDI font of a font drawn at the given scale.
    static platform::gdi::LogicalFont CreateGDIFont(const IFont& font, int scale);

private:
    void DrawGlyph(const IFont& font, unsigned int code, CSurfaceBufferMemory& result);

    boost::shared_ptr<platform::gdi::IGlyphSource> m_Source;
    int m_Workers;
    // The kept threads serve one RasterizeMany at a time; a call made while they are busy (the storage
    // thread's and the game thread's at once) rasterises on its own thread.
    std::mutex m_PoolLock;
    platform::d3d9::ShadeWorkers m_Pool;
};

} // namespace Vexa
