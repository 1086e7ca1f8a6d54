#pragma once
// The factory of fonts and the rasteriser of their glyphs.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

class IFontDriver
{
public:
    virtual ~IFontDriver() = default;
    virtual boost::shared_ptr<IFont> CreateFont(const mstring& face, int width, int height, bool antialias,
                                                bool bold, bool italic) = 0;
    virtual boost::shared_ptr<IFont> CreateDefaultFont(int index, int width, int height, bool antialias,
                                                       bool bold, bool italic) = 0;
    virtual int GetDefaultFontCount() = 0;
    virtual mstring GetDefaultFontName(int index) = 0;
    // A new A8R8G8B8 picture of one character: the cell (two cells wide for codes of 256 and above),
    // black, its alpha the glyph's coverage. The glyph cache may call it on the storage thread (glyphs
    // rasterised ahead) while the game thread calls it too.
    virtual boost::shared_ptr<CSurfaceBufferMemory> Rasterize(const boost::shared_ptr<IFont>& font,
                                                              unsigned int code) = 0;
    // Rasterize of each code, in order; a code whose rasterising fails with a CException gets a null
    // picture. Drivers may share the codes among threads; this one rasterises them one after another.
    virtual std::vector<boost::shared_ptr<CSurfaceBufferMemory>>
    RasterizeMany(const boost::shared_ptr<IFont>& font, const std::vector<unsigned int>& codes);
};

} // namespace Vexa
