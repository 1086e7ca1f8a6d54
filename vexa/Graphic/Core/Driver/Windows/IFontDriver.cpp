/*
 * Supplies batch rasterising on top of the virtual Rasterize. An exception other than CException
 * still leaves the loop and discards the pictures made so far.
 */
#include "vexa/Graphic/Core/Driver/Windows/IFontDriver.h"

#include "vexa/Auxiliary/CException.h"

namespace Vexa
{

std::vector<boost::shared_ptr<CSurfaceBufferMemory>>
IFontDriver::RasterizeMany(const boost::shared_ptr<IFont>& font, const std::vector<unsigned int>& codes)
{
    std::vector<boost::shared_ptr<CSurfaceBufferMemory>> pictures;
    pictures.reserve(codes.size());
    for (const unsigned int code : codes)
    {
        // Starts null for each code and is stored even after a failure, so pictures[i] belongs to
        // codes[i].
        boost::shared_ptr<CSurfaceBufferMemory> picture;
        try
        {
            picture = Rasterize(font, code);
        }
        catch (const CException&)
        {
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

} // namespace Vexa
