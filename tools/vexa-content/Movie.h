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

// A picture prepared for fast drawing over RGB rows: its pixels as RGB and alpha, and per row the runs of
// transparent, opaque and partly covered pixels.
struct Sprite
{
    struct Run
    {
        int start, length;
        int kind; // 0 transparent, 1 opaque, 2 partly covered
    };
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb, alpha;
    std::vector<std::vector<Run>> rows;
};
Sprite MakeSprite(const Image& image);

class MovieRenderer
{
public:
    // Renders every text the pictures use once; Frame may then run on several threads at once.
    MovieRenderer();
    // Picture n as 800 x 600 pixels of 3 bytes (R, G, B), rows top-down, into rgb (resized as needed).
    void Frame(int n, std::vector<std::uint8_t>& rgb) const;

private:
    Sprite m_Card;
    std::vector<Sprite> m_Digits;                     // 0-9, ':', '.', '#'
    std::vector<std::vector<std::uint8_t>> m_Grounds; // per scene, RGB: ground, caption, the corner's panel
    std::vector<Sprite> m_Lights;                     // the drifting lights of four sizes
};

} // namespace content
