#pragma once
// Draws glyphs of the installed fonts with FreeType the way GDI's TextOut draws one character of a
// fixed-pitch font: scaled so that ascent + descent fill the cell height and a half-width character the
// cell width, the baseline at the scaled ascent, pixels either covered or not (no grey levels).
// FreeType faces serve one thread at a time, so each thread drawing at once gets a FreeType instance of
// its own from a pool; the instances are kept for the next glyphs, and can be readied ahead (Prepare).

#include "platform/gdi/FontCatalog.h"
#include "platform/gdi/IGlyphSource.h"

#include <memory>

namespace platform::gdi
{

class FreeTypeGlyphSource : public IGlyphSource
{
public:
    // Resolves faces through the given catalogue (the system's one when none is given); the catalogue
    // must outlive the source.
    explicit FreeTypeGlyphSource(const FontCatalog& catalog = FontCatalog::System());
    ~FreeTypeGlyphSource() override;
    FreeTypeGlyphSource(const FreeTypeGlyphSource&) = delete;
    FreeTypeGlyphSource& operator=(const FreeTypeGlyphSource&) = delete;

    void DrawCharacter(const LogicalFont& font, const std::string& sjis, Dib& target,
                       std::uint32_t colour) override;
    // Without an installed Japanese font it returns false: the placeholder is drawn by DrawCharacter.
    bool DrawCharacterBits(const LogicalFont& font, const std::string& sjis, GlyphBits& target) override;
    bool IsConcurrent() const override { return true; }
    // Makes the given number of FreeType instances (at most MAX_RENDERERS) hold the font's face with its
    // size set up, each on a part of run; nothing is run when as many idle instances are ready already.
    void Prepare(const LogicalFont& font, int threads, const ParallelRun& run) override;
    static constexpr int MAX_RENDERERS = 8;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

// The built-in placeholder used when no Japanese font is installed: an outlined box inside the cell for
// every visible character (two cells wide for a double-byte one), nothing for a space.
void DrawPlaceholder(const LogicalFont& font, const std::string& sjis, Dib& target, std::uint32_t colour);

} // namespace platform::gdi
