#include "tools/vexa-content/LayerDrawContent.h"

#include "game/adv/layer/CLayerDrawAnimation.h"
#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Codec.h"

#include <cmath>
#include <cstdio>

namespace content
{
namespace
{
// A colour ramp with a checker of 50-pixel squares, so a picture's placement can be read off the screen.
Image Backdrop(int width, int height, Colour a, Colour b)
{
    Image image = MakeImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Colour c = Mix(a, b, static_cast<float>(x + y) / static_cast<float>(width + height));
            const bool dark = (x / 50 + y / 50) % 2 != 0;
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(dark ? c.r * 3 / 4 : c.r);
            p[1] = static_cast<std::uint8_t>(dark ? c.g * 3 / 4 : c.g);
            p[2] = static_cast<std::uint8_t>(dark ? c.b * 3 / 4 : c.b);
            p[3] = 255;
        }
    return image;
}

// White with the alpha given at each pixel.
template <class F> Image Mask(int size, F alpha)
{
    Image image = MakeImage(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(alpha(x, y));
        }
    return image;
}
} // namespace

std::vector<ContentFile> LayerDrawDemoFiles()
{
    std::vector<ContentFile> files;
    const Colour sky{90, 150, 220}, dusk{230, 140, 90};
    files.push_back(
        {"adv\\bg\\layerdemo_wide.png", Kind::Picture, EncodePNG(Backdrop(900, 700, sky, dusk), false)});
    files.push_back(
        {"adv\\bg\\layerdemo_bmp.bmp", Kind::Picture, EncodeBMP(Backdrop(800, 600, dusk, sky), 24)});
    files.push_back({"adv\\bg\\layerdemo_jpg.jpg", Kind::Picture, EncodeJPEG(Backdrop(800, 600, sky, sky))});
    // Masks of power-of-two sides: a radial one and a linear one.
    files.push_back({"adv\\mask\\radial256.png", Kind::Picture,
                     EncodePNG(Mask(256,
                                    [](int x, int y)
                                    {
                                        const float d = std::hypot(static_cast<float>(x) - 127.5f,
                                                                   static_cast<float>(y) - 127.5f);
                                        return std::min(255, static_cast<int>(d * 255 / 181));
                                    }),
                               true)});
    files.push_back({"adv\\mask\\linear1024.png", Kind::Picture,
                     EncodePNG(Mask(1024, [](int x, int) { return x / 4; }), true)});

    // The frame animations: small frames, each telling its sequence and number.
    for (int row = 0; row < CLayerDrawAnimation::ROW_COUNT; ++row)
    {
        const ANIMATIONROW& r = *CLayerDrawAnimation::GetRow(row);
        for (int f = r.firstFrame; f < r.firstFrame + r.frameCount; ++f)
        {
            Image image = MakeImage(160, 120, Colour{static_cast<std::uint8_t>(40 + row * 15), 30, 60});
            FillRect(image, Rect{0, 110, 160 * (f + 1) / (r.firstFrame + r.frameCount), 10}, palette::WHITE);
            char text[32];
            std::snprintf(text, sizeof text, "%d-%d", row, f);
            DrawText(image, 80, 40, text, Style(28), Align::Centre);
            char path[160];
            std::snprintf(path, sizeof path, r.pathFormat, f);
            files.push_back({path, Kind::Picture, EncodeJPEG(image)});
        }
    }
    return files;
}

} // namespace content
