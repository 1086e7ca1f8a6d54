#pragma once
// The font driver: fonts are plain records, and each glyph is drawn into a DIB at four times its size
// (antialiased fonts) and reduced to coverage, or drawn at its size and taken as covered or not.

#include "platform/gdi/IGlyphSource.h"
#include "vexa/Graphic/Core/Driver/Windows/IFontDriver.h"
#include "vexa/Graphic/ISurfaceBufferInfo.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CFontDriverWindows : public IFontDriver
{
public:
    // Draws with the installed fonts.
    CFontDriverWindows();
    // Draws with the given glyph source.
    explicit CFontDriverWindows(boost::shared_ptr<platform::gdi::IGlyphSource> source);

    boost::shared_ptr<IFont> CreateFont(const mstring& face, int width, int height, bool antialias, bool bold,
                                        bool italic) override;
    boost::shared_ptr<IFont> CreateDefaultFont(int index, int width, int height, bool antialias, bool bold,
                                               bool italic) override;
    int GetDefaultFontCount() override { return 2; }
    // "ＭＳ ゴシック" for 0, "ＭＳ 明朝" for 1, empty for any other index.
    mstring GetDefaultFontName(int index) override;
    boost::shared_ptr<CSurfaceBufferMemory> Rasterize(const boost::shared_ptr<IFont>& font,
                                                      unsigned int code) override;

    // Alpha of result pixel (x, y) from the 4 x 4 block of DIB pixels at (4x, 4y): their summed values
    // times 255, divided by 16.
    static std::uint8_t SampleCoverage(ISurfaceBufferInfo& dib, int x, int y);
    // SampleCoverage of every pixel of a size cell of 32-bit pixels, written as alpha into out.
    static void ReduceCoverage(ISurfaceBufferInfo& dib, ISurfaceBufferInfo& out, SIZE2DI size);

    // The GDI font of a font drawn at the given scale.
    static platform::gdi::LogicalFont CreateGDIFont(const IFont& font, int scale);

private:
    void DrawGlyph(const IFont& font, unsigned int code, CSurfaceBufferMemory& result);

    boost::shared_ptr<platform::gdi::IGlyphSource> m_Source;
};

} // namespace Vexa
