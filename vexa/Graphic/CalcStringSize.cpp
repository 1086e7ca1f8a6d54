/*
 * Counts half-width cells line by line and scales the result by the font's cell size.
 */
#include "vexa/Graphic/CalcStringSize.h"

#include <algorithm>

namespace Vexa
{

TEXTMEASURE MeasureText(const mstring& text)
{
    TEXTMEASURE m{0, 0};
    int width = 0;
    for (const mchar c : text)
    {
        if (c == 9 || c == 13)
            continue;
        if (c == 10)
        {
            ++m.lineFeeds;
            m.longestLine = std::max(m.longestLine, width);
            width = 0;
            continue;
        }
        width += c < 256 ? 1 : 2;
    }
    // The last line has no LF to close it. "AB", LF, "C" gives 2 cells and 1 line feed, so 2 x 2
    // cells.
    m.longestLine = std::max(m.longestLine, width);
    return m;
}

SIZE2DI CalcStringSize(const IFont& font, const mstring& text)
{
    const TEXTMEASURE m = MeasureText(text);
    const SIZE2DI cell = font.GetSize();
    return SIZE2DI{m.longestLine * cell.w, (m.lineFeeds + 1) * cell.h};
}

} // namespace Vexa
