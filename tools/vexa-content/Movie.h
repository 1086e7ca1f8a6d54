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
    // Picture n as 800 x 600 pixels of 3 bytes (R, G, B), rows top-down, into rgb (resized as needed).
    void Frame(int n, std::vector<std::uint8_t>& rgb) const;

private:
    Image m_Card;
    std::vector<Image> m_Digits;                      // 0-9, ':', '.', '#'
    std::vector<std::vector<std::uint8_t>> m_Grounds; // per scene, RGB: ground, caption, the corner's panel
    std::vector<Image> m_Lights;                      // the drifting lights of four sizes
};

} // namespace content
