/*
 * Makes a sheet of caption letters and three short synthesised jingles. The sheet is returned as a
 * specification whose ground painter draws the letters when called, while the jingles are computed
 * at once. For sound, notes given as a start time and a semitone are added into one floating-point
 * buffer, which is then scaled to 16-bit mono samples. No state is kept between calls.
 */
#include "tools/vexa-content/MinigameContent.h"

#include "tools/vexa-content/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content
{
namespace
{
using namespace palette;

constexpr int CELL = 96;
constexpr int RATE = 44100;
constexpr double TAU = 6.283185307179586;

// x and y are the pixel position of the cell's top left corner on the sheet, in multiples of CELL.
struct LETTERCELL
{
    int x, y;
    const char* letter;
};

// One letter filling its cell, on a faint round plate that shows the cell's extent.
void Letter(Image& image, const LETTERCELL& cell, Colour fill, Colour plate)
{
    FillRounded(image, {cell.x + 6, cell.y + 6, CELL - 12, CELL - 12}, 18, WithAlpha(plate, 110));
    DrawTextIn(image, {cell.x, cell.y + 4, CELL, CELL - 8}, cell.letter, Style(72, fill, EDGE));
}

// Cells run on without a break between words in a 4 x 5 grid: the last T of START opens the row
// where CLEAR! begins. The 19 letters leave the final cell empty.
void CaptionSheet(Image& image)
{
    const LETTERCELL fail[] = {{0, 0, "G"},  {96, 0, "A"},  {192, 0, "M"},  {288, 0, "E"},
                               {0, 96, "O"}, {96, 96, "V"}, {192, 96, "E"}, {288, 96, "R"}};
    const LETTERCELL start[] = {
        {0, 192, "S"}, {96, 192, "T"}, {192, 192, "A"}, {288, 192, "R"}, {0, 288, "T"}};
    const LETTERCELL clear[] = {{96, 288, "C"}, {192, 288, "L"}, {288, 288, "E"},
                                {0, 384, "A"},  {96, 384, "R"},  {192, 384, "!"}};
    for (const LETTERCELL& c : fail)
        Letter(image, c, GREY_LIGHT, NIGHT_DEEP);
    for (const LETTERCELL& c : start)
        Letter(image, c, ACCENT, NIGHT);
    for (const LETTERCELL& c : clear)
        Letter(image, c, ACCENT_LIGHT, NIGHT_LIGHT);
}

// A soft plucked note added into a mono buffer; nothing past the buffer's end.
void Pluck(std::vector<double>& out, double start, double length, double freq, double level)
{
    const std::size_t s0 = static_cast<std::size_t>(start * RATE);
    const std::size_t n = static_cast<std::size_t>(length * RATE);
    for (std::size_t i = 0; i < n && s0 + i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / RATE;
        // Three factors shape the note: a 4 ms rise that avoids a click, an exponential decay, and
        // a 20 ms fade that brings it to zero at length.
        const double env = std::min(1.0, t / 0.004) * std::exp(-t * 5.0) * std::min(1.0, (length - t) / 0.02);
        out[s0 + i] += level * env * (std::sin(TAU * freq * t) + 0.3 * std::sin(TAU * 2 * freq * t));
    }
}

// Equal-tempered pitch counted from A at 440 Hz: 12 gives 880 Hz, -9 about 261.6 Hz.
double Note(int semitones)
{
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

// Exactly seconds long, peaking at 0.7 of full scale, ending in silence.
Sound Jingle(double seconds, const std::vector<std::pair<double, int>>& notes, double noteLength)
{
    std::vector<double> mix(static_cast<std::size_t>(seconds * RATE + 0.5), 0.0);
    // A note is shortened to end with the jingle, so its fade is not cut off. Each start has to
    // lie before seconds, as the remaining length must not be negative.
    for (const auto& [at, semitones] : notes)
        Pluck(mix, at, std::min(noteLength, seconds - at), Note(semitones), 1.0);
    // Starting just above zero avoids a division by zero when the mix is silent.
    double peak = 1e-9;
    for (const double v : mix)
        peak = std::max(peak, std::fabs(v));
    Sound s;
    s.channels = 1;
    s.rate = RATE;
    s.samples.resize(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        s.samples[i] = static_cast<std::int16_t>(std::lround(mix[i] / peak * 0.7 * 32767));
    return s;
}
} // namespace

std::vector<PictureSpec> MinigamePictures()
{
    PictureSpec sheet;
    sheet.path = "mini\\common\\micom001.png";
    sheet.width = 384;
    // Five rows of 96 pixels, matching the cell positions in CaptionSheet.
    sheet.height = 480;
    sheet.format = Format::PngRGBA;
    sheet.ground = CaptionSheet;
    return {sheet};
}

std::vector<MinigameSound> MinigameJingles()
{
    return {
        // Go: two quick high notes.
        {"se\\mini\\minigame\\se0120800.wav", Jingle(0.5, {{0.0, 7}, {0.12, 12}}, 0.38)},
        // Clear: a rising major arpeggio held.
        {"se\\mini\\minigame\\se0120900.wav", Jingle(2.0, {{0.0, 0}, {0.15, 4}, {0.3, 7}, {0.45, 12}}, 1.5)},
        // Fail: a falling minor line, slow.
        {"se\\mini\\minigame\\se0121000.wav", Jingle(2.5, {{0.0, 3}, {0.35, 0}, {0.7, -4}, {1.05, -9}}, 1.4)},
    };
}

} // namespace content
