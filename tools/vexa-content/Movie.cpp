/*
 * Renders the pictures of an 800 x 600 opening movie, each from its number alone. The constructor
 * does the costly work once: ten scene backgrounds, the title card, the counter's glyphs and the
 * drifting lights. Frame then copies a background and lays the sprites over it. Sprites store
 * their rows as runs of transparent, opaque and blended pixels, so the overlay can skip or copy
 * whole stretches. Frame changes no member, so pictures can be asked for in any order.
 */
#include "tools/vexa-content/Movie.h"

#include "tools/vexa-content/Names.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace content
{
namespace
{

using namespace palette;

constexpr int SCENE_PICTURES = 240; // ten seconds a scene

// The two gradient colours of each scene; the constructor and Frame both count on ten rows.
const Colour SCENE_COLOURS[10][2] = {
    {{9, 13, 32, 255}, {40, 58, 108, 255}},     {{30, 40, 100, 255}, {120, 150, 220, 255}},
    {{90, 60, 120, 255}, {240, 160, 120, 255}}, {{20, 70, 90, 255}, {120, 200, 200, 255}},
    {{60, 30, 60, 255}, {200, 100, 120, 255}},  {{10, 50, 40, 255}, {90, 170, 120, 255}},
    {{80, 50, 20, 255}, {230, 180, 100, 255}},  {{20, 20, 60, 255}, {90, 90, 180, 255}},
    {{50, 20, 30, 255}, {180, 90, 90, 255}},    {{9, 13, 32, 255}, {232, 146, 62, 255}},
};

// A sprite over the 800 x 600 RGB picture, clipped.
void BlitOver(std::vector<std::uint8_t>& rgb, const Sprite& sprite, int x, int y)
{
    // Limits the rows to those inside the picture: with y = -10 the loop starts at sprite row 10,
    // with y = 580 it stops before row 20.
    for (int sy = std::max(0, -y); sy < std::min(sprite.height, 600 - y); ++sy)
    {
        std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y + sy) * 800 * 3;
        const std::size_t from = static_cast<std::size_t>(sy) * static_cast<std::size_t>(sprite.width);
        for (const Sprite::Run& run : sprite.rows[static_cast<std::size_t>(sy)])
        {
            if (run.kind == 0)
                continue;
            // Cuts the run to the picture's columns, in sprite coordinates. A run wholly outside
            // gives s0 >= s1 and is skipped, which also keeps the copy length below from going
            // negative.
            const int s0 = std::max(run.start, -x), s1 = std::min(run.start + run.length, 800 - x);
            if (s0 >= s1)
                continue;
            if (run.kind == 1)
            {
                std::memcpy(row + static_cast<std::size_t>(x + s0) * 3, sprite.rgb.data() + (from + s0) * 3,
                            static_cast<std::size_t>(s1 - s0) * 3);
                continue;
            }
            for (int sx = s0; sx < s1; ++sx)
            {
                const unsigned a = sprite.alpha[from + sx];
                const std::uint8_t* p = sprite.rgb.data() + (from + sx) * 3;
                std::uint8_t* q = row + static_cast<std::size_t>(x + sx) * 3;
                // Adding 127 rounds the division by 255 to the nearest value: 200 over 100 at
                // alpha 128 gives 38427 / 255 = 150.
                for (int c = 0; c < 3; ++c)
                    q[c] = static_cast<std::uint8_t>((p[c] * a + q[c] * (255 - a) + 127) / 255);
            }
        }
    }
}

// Gives a character's place in m_Digits, so it has to match the order in which the constructor
// adds the glyphs. Anything unknown falls to 12, the # sign.
int Index(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return c == ':' ? 10 : c == '.' ? 11 : 12;
}

} // namespace

// Splits the RGBA picture into colour and alpha planes and records each row as runs of one kind: 0
// transparent, 1 opaque, 2 partly transparent. Alphas 0, 0, 255, 128 become the runs {0, 2, 0},
// {2, 1, 1} and {3, 1, 2}, given as start, length, kind.
Sprite MakeSprite(const Image& image)
{
    Sprite s;
    s.width = image.width;
    s.height = image.height;
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    s.rgb.resize(count * 3);
    s.alpha.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::copy_n(image.rgba.data() + i * 4, 3, s.rgb.data() + i * 3);
        s.alpha[i] = image.rgba[i * 4 + 3];
    }
    for (int y = 0; y < image.height; ++y)
    {
        std::vector<Sprite::Run> runs;
        for (int x = 0; x < image.width; ++x)
        {
            const std::uint8_t a = s.alpha[static_cast<std::size_t>(y) * image.width + x];
            const int kind = a == 0 ? 0 : a == 255 ? 1 : 2;
            if (!runs.empty() && runs.back().kind == kind)
                ++runs.back().length;
            else
                runs.push_back({x, 1, kind});
        }
        s.rows.push_back(std::move(runs));
    }
    return s;
}

MovieRenderer::MovieRenderer()
{
    Image card = MakeImage(440, 150);
    GradientRounded(card, {2, 2, 436, 146}, 24, CREAM, CREAM_DARK);
    StrokeRounded(card, {2, 2, 436, 146}, 24, 4, ACCENT);
    TextStyle title;
    title.size = 64;
    title.fill = INK;
    title.edge = CLEAR;
    DrawText(card, 220, 18, "Larkspin2", title, Align::Centre);
    title.size = 26;
    title.fill = ACCENT;
    DrawText(card, 220, 100, "OPENING MOVIE", title, Align::Centre);
    m_Card = MakeSprite(card);
    TextStyle digits;
    digits.size = 60;
    digits.edgeWidth = 3;
    for (const char* c : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ".", "#"})
        m_Digits.push_back(MakeSprite(RenderText(c, digits)));
    TextStyle caption;
    caption.size = 30;
    const auto& tracks = Tracks();
    for (int scene = 0; scene < 10; ++scene)
    {
        Image ground = MakeImage(800, 600);
        GradientRect(ground, {0, 0, 800, 600}, SCENE_COLOURS[scene][0], SCENE_COLOURS[scene][1]);
        // A dark panel behind the picture number and clock, which Frame writes at y 20 and 84.
        FillRounded(ground, {14, 14, 330, 146}, 14, WithAlpha(NIGHT_DEEP, 170));
        char text[96];
        std::snprintf(text, sizeof text, "SCENE %d  ", scene + 1);
        // Scene 1 takes the title at index 1, so entry 0 is passed over and the list needs at
        // least eleven entries.
        Blit(ground, RenderText(text + tracks[static_cast<std::size_t>(scene + 1)].title, caption), 24, 530);
        FillRect(ground, {0, 592, 800, 8}, NIGHT_DEEP);
        std::vector<std::uint8_t> rgb(800 * 600 * 3);
        for (std::size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3)
            std::copy_n(ground.rgba.data() + i, 3, rgb.data() + j);
        m_Grounds.push_back(std::move(rgb));
    }
    for (int size = 0; size < 4; ++size)
    {
        // Radii 10, 16, 22 and 28; the image is 4 pixels wider than the disc, leaving a margin of
        // 2 around it.
        const float radius = 10.0f + size * 6;
        Image light = MakeImage(static_cast<int>(radius * 2) + 4, static_cast<int>(radius * 2) + 4);
        FillCircle(light, radius + 2, radius + 2, radius, WithAlpha(CREAM, 60));
        m_Lights.push_back(MakeSprite(light));
    }
}

// Composes picture n into rgb, replacing whatever it held. n has to run from 0 to MOVIE_PICTURES -
// 1.
void MovieRenderer::Frame(int n, std::vector<std::uint8_t>& rgb) const
{
    // Past the tenth scene the last background stays, so the index cannot run over.
    const int scene = std::min(9, n / SCENE_PICTURES);
    rgb = m_Grounds[static_cast<std::size_t>(scene)];
    const double t = n / 24.0;
    // Drifting lights, then the title card moving on its own path.
    for (int i = 0; i < 12; ++i)
    {
        const Sprite& light = m_Lights[static_cast<std::size_t>(i % 4)];
        // Each light has its own speed, from 30 to 107 pixels a second, and wraps from 850 to -50.
        // The widest light reaches 30 pixels from its centre, so the jump happens out of sight.
        const double x = std::fmod(i * 97.0 + t * (30 + 7 * i), 900.0) - 50;
        const double y = 120 + 380 * std::fmod(i * 0.618, 1.0) + 20 * std::sin(t + i);
        BlitOver(rgb, light, static_cast<int>(x) - light.width / 2, static_cast<int>(y) - light.height / 2);
    }
    // The card swings over x 30 to 330 in 8 seconds and y 160 to 300 in 6, so its path repeats
    // after 24 seconds and stays within the picture.
    const int cardX = static_cast<int>(180 + 150 * std::sin(t * 6.2831853 / 8));
    const int cardY = static_cast<int>(230 + 70 * std::cos(t * 6.2831853 / 6));
    BlitOver(rgb, m_Card, cardX, cardY);
    // The picture number and the time in the top-left corner.
    char number[16], clock[16];
    std::snprintf(number, sizeof number, "#%04d", n);
    // Rounded to whole milliseconds before being split, so the fields carry properly: picture 100
    // is 4167 ms, shown as 00:04.167.
    const int ms = static_cast<int>(std::lround(n * 1000.0 / 24));
    std::snprintf(clock, sizeof clock, "%02d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
    const auto line = [&](const char* text, int y)
    {
        int x = 26;
        for (const char* c = text; *c; ++c)
        {
            const Sprite& d = m_Digits[static_cast<std::size_t>(Index(*c))];
            BlitOver(rgb, d, x, y);
            // Neighbouring glyph images overlap by 8 pixels, which draws the characters closer
            // together.
            x += d.width - 8;
        }
    };
    line(number, 20);
    line(clock, 84);
    // Progress along the bottom edge.
    const int done = 800 * n / (MOVIE_PICTURES - 1);
    // Paints over the dark bar baked into the background. Dividing by MOVIE_PICTURES - 1 makes
    // picture 0 show no progress and the last one exactly 800 columns; a larger n would run past
    // the row.
    for (int y = 592; y < 600; ++y)
        for (int x = 0; x < done; ++x)
        {
            std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * 800 + x) * 3;
            p[0] = ACCENT.r;
            p[1] = ACCENT.g;
            p[2] = ACCENT.b;
        }
}

} // namespace content
