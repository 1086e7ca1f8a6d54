#pragma once
// Where glyph pixels come from. The engine's font driver draws through this interface so that tests can
// hand it glyphs of known shape; FreeTypeGlyphSource is the one that draws installed fonts.

#include "platform/gdi/Dib.h"
#include "platform/gdi/GlyphBits.h"
#include "platform/gdi/LogicalFont.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform::gdi
{

class IGlyphSource
{
public:
    virtual ~IGlyphSource() = default;

    // Draws one character, given as its Shift-JIS bytes, with its cell's top-left corner at (0, 0) of the
    // bitmap: every covered pixel is set to colour, the others are left as they are. Characters the font
    // or code page lacks draw nothing.
    virtual void DrawCharacter(const LogicalFont& font, const std::string& sjis, Dib& target,
                               std::uint32_t colour) = 0;

    // Draws one character as DrawCharacter does, setting the bit of every covered pixel: the pixels
    // DrawCharacter would colour in a bitmap of the same size. Returns false, drawing nothing, when the
    // source has no such drawing (or not for this font): the caller then draws with DrawCharacter.
    virtual bool DrawCharacterBits(const LogicalFont&, const std::string&, GlyphBits&) { return false; }

    // True when both drawing calls may run on several threads at once.
    virtual bool IsConcurrent() const { return false; }

    // Runs job(0) .. job(parts - 1), some of them at the same time, and returns when all are done.
    using ParallelRun = std::function<void(int parts, const std::function<void(int)>& job)>;

    // Readies what drawing the font takes on up to the given number of threads at once (fonts opened,
    // sizes set up), its work shared among the parts of run, so that the first characters drawn do not
    // pay for it. Drawing works without it.
    virtual void Prepare(const LogicalFont&, int /*threads*/, const ParallelRun& /*run*/) {}
};

} // namespace platform::gdi
