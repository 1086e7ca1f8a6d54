/*
 * Builds the crowd-search game's files in memory: pictures are painted into an Image and encoded
 * as 24-bit BMP or PNG, and sounds are synthesised sample by sample and encoded as WAVE.
 * SasakiFiles ties this together, pairing each encoded result with its game path and kind. The two
 * sheets come from one painter and differ only in tint, so the same rectangles fit both.
 */
#include "tools/vexa-content/SasakiContent.h"

#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Codec.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content
{
namespace
{
using namespace palette;

constexpr int RATE = 44100;
constexpr double TAU = 6.283185307179586;

// Notes one after another (frequency, seconds), each with a quick attack and a decay.
Sound Notes(std::initializer_list<std::pair<double, double>> notes)
{
    // Time restarts at zero for each note, so each begins from silence and the joins depend on the
    // decay. A 0.1 s note is cut at about 41% of its level (exp(-0.9)), while the closing 0.35 s
    // note falls to about 4%.
    Sound sound;
    for (const auto& [frequency, seconds] : notes)
    {
        const auto n = static_cast<std::size_t>(seconds * RATE);
        for (std::size_t i = 0; i < n; ++i)
        {
            const double t = static_cast<double>(i) / RATE;
            const double level = std::min(1.0, t / 0.004) * std::exp(-t * 9);
            // The octave above adds some brightness. The two amplitudes sum to at most 0.9, and
            // 0.9 * 0.6 = 0.54 of full scale, so the 16-bit cast cannot overflow.
            const double x = std::sin(TAU * frequency * t) * 0.7 + std::sin(TAU * frequency * 2 * t) * 0.2;
            sound.samples.push_back(static_cast<std::int16_t>(std::lround(x * level * 0.6 * 32767)));
        }
    }
    return sound;
}

Image Explanation(const char* title, const char* target)
{
    Image image = MakeImage(800, 600);
    GradientRect(image, {0, 0, 800, 600}, NIGHT_LIGHT, NIGHT);
    DrawTextIn(image, {0, 140, 800, 80}, title, Style(44, WHITE, EDGE));
    DrawTextIn(image, {0, 300, 800, 60}, "Find the one in the panel and click it", Style(28, CREAM, EDGE));
    DrawTextIn(image, {0, 370, 800, 60}, target, Style(28, ACCENT_LIGHT, EDGE));
    DrawTextIn(image, {0, 440, 800, 60}, "Move the mouse to an edge to look around", Style(24, CREAM, EDGE));
    return image;
}

// The scope (0, 0, 128, 128), the target panel (0, 128, 166, 166) and the digits 0 to 9 in two rows of
// 64 x 64 cells from (128, 0); the rest is clear.
Image Sheet(Colour tint)
{
    // The size follows from the layout: 128 + 5 * 64 = 448 wide and 128 + 166 = 294 high.
    Image image = MakeImage(SASAKI_SHEET_W, SASAKI_SHEET_H);
    StrokeCircle(image, 64, 64, 52, 5, WithAlpha(tint, 230));
    FillRect(image, {62, 8, 4, 40}, WithAlpha(tint, 230));
    FillRect(image, {62, 80, 4, 40}, WithAlpha(tint, 230));
    FillRect(image, {8, 62, 40, 4}, WithAlpha(tint, 230));
    FillRect(image, {80, 62, 40, 4}, WithAlpha(tint, 230));
    FillRounded(image, {2, 130, 162, 162}, 14, WithAlpha(CREAM, 220));
    StrokeRounded(image, {2, 130, 162, 162}, 14, 4, tint);
    DrawText(image, 83, 136, "TARGET", Style(18, INK, CLEAR), Align::Centre);
    for (int d = 0; d < 10; ++d)
    {
        // Digit 7, for example, lands at x = 128 + 2 * 64 = 256, y = 64. The tile is inset by 2
        // pixels, so neighbouring digits keep a clear gap of 4.
        const int x = 128 + (d % 5) * 64, y = (d / 5) * 64;
        FillRounded(image, {x + 2, y + 2, 60, 60}, 8, WithAlpha(NIGHT_DEEP, 200));
        DrawText(image, x + 32, y + 8, std::to_string(d), Style(44, tint, EDGE), Align::Centre);
    }
    return image;
}
} // namespace

std::vector<ContentFile> SasakiFiles()
{
    const std::string folder = "mini\\sasaki\\";
    std::vector<ContentFile> files;
    files.push_back({folder + "setumei.bmp", Kind::Picture,
                     EncodeBMP(Explanation("SASAKI: the crowd search", "road, front yard, forest"), 24)});
    files.push_back({folder + "setumei_h.bmp", Kind::Picture,
                     EncodeBMP(Explanation("SASAKI: the crowd search", "front yard, rooftop, forest"), 24)});
    files.push_back({folder + "setumei_j.bmp", Kind::Picture,
                     EncodeBMP(Explanation("SASAKI: the crowd search", "rooftop, road, forest"), 24)});
    files.push_back({folder + "Parts1.png", Kind::Picture, EncodePNG(Sheet(ACCENT), true)});
    files.push_back({folder + "Parts2.png", Kind::Picture, EncodePNG(Sheet(ACCENT_LIGHT), true)});
    const std::string se = "se\\mini\\sasaki\\";
    // The find: a rising chime; the wrong click: two low notes down.
    files.push_back({se + "se0717100.wav", Kind::Wave,
                     EncodeWAVE(Notes({{784, 0.1}, {988, 0.1}, {1175, 0.1}, {1568, 0.35}}))});
    files.push_back({se + "se0430000.wav", Kind::Wave, EncodeWAVE(Notes({{220, 0.15}, {165, 0.3}}))});
    return files;
}

} // namespace content
