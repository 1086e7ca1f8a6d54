#pragma once
// The layer tests' backdrop (every pixel says where it came from) as an opaque 800 x 600 picture to
// write as a file.

#include "game/adv/layer/LayerFrame.h"
#include "tools/imagewriter/ImageWriter.h"

namespace layertest
{

inline imagewriter::Image BackdropImage()
{
    imagewriter::Image image{800, 600, {}};
    image.rgba.resize(800u * 600u * 4u);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
        {
            const std::uint32_t p = Backdrop(x, y);
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * 800 + x) * 4];
            out[0] = static_cast<std::uint8_t>(p >> 16);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p);
            out[3] = 255;
        }
    return image;
}

} // namespace layertest
