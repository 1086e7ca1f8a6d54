#include "platform/gdi/Dib.h"

#include <algorithm>

namespace platform::gdi
{

void Dib::Create(int w, int h)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    rowPixels = (width + 3) & ~3;
    pitch = rowPixels * 4;
    pixels.assign(static_cast<std::size_t>(rowPixels) * static_cast<std::size_t>(height), 0u);
}

} // namespace platform::gdi
