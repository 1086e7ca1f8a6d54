#pragma once
// Measuring text laid out in fixed cells: a code below 256 takes one cell, any other two; LF ends a
// line; TAB and CR take no room.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"
#include "vexa/Graphic/Geometry.h"

namespace Vexa
{

struct TEXTMEASURE
{
    int longestLine; // in half-width cells, the last line included
    int lineFeeds;
};

TEXTMEASURE MeasureText(const mstring& text);

// (longest line x cell width, (line feeds + 1) x cell height); an empty text is one cell high.
SIZE2DI CalcStringSize(const IFont& font, const mstring& text);

} // namespace Vexa
