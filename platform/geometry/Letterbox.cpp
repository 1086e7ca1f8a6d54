/*
 * Computes both the width-filling and the height-filling size, then keeps whichever stays within
 * the screen.
 */
#include "platform/geometry/Letterbox.h"

namespace platform::geometry
{

LetterboxRect Letterbox(int width, int height, int screenWidth, int screenHeight)
{
    if (width <= 0 || height <= 0)
        return {0, 0, screenWidth, screenHeight};
    const long long scaledHeight = (long long)screenWidth * height / width;
    const long long scaledWidth = (long long)screenHeight * width / height;
    // 640x480 on 1920x1080: scaledHeight 1440 exceeds 1080, so the width becomes 1440 and x 240.
    if (scaledHeight > screenHeight)
        return {int((screenWidth - scaledWidth) / 2), 0, int(scaledWidth), screenHeight};
    return {0, int((screenHeight - scaledHeight) / 2), screenWidth, int(scaledHeight)};
}

} // namespace platform::geometry
