#pragma once
// The opening movie's pictures: 800 x 600, 24 a second, each with its number and time in large digits, so
// a skipped or late picture shows at once.

#include "tools/vexa-content/Canvas.h"

#include <memory>
#include <vector>

namespace content
{

inline constexpr int MOVIE_PICTURES = 2385;
inline constexpr int MOVIE_JPEG_QUALITY = 85;

class MovieRenderer
{
public:
    // Renders every text the pictures use once; Frame may then run on several threads at once.
    MovieRenderer();
    Image Frame(int n) const;

private:
    Image m_Card;
    std::vector<Image> m_Digits;      // 0-9, ':', '.', '#'
    std::vector<Image> m_Backgrounds; // per scene: ground, caption and the corner's panel
    std::vector<Image> m_Lights;      // the drifting lights of four sizes
};

// 3 bytes a pixel, for JPEG encoding.
std::vector<std::uint8_t> ToRGB(const Image& image);

} // namespace content
