#include "platform/gdi/FreeTypeGlyphSource.h"

#include "platform/text/ShiftJis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace platform::gdi
{

namespace
{
// The first code point of UTF-8 text; 0xFFFD (the converter's mark for a byte sequence CP932 lacks) and
// empty text give 0.
char32_t FirstCodePoint(const std::string& utf8)
{
    if (utf8.empty())
        return 0;
    const auto b = [&](std::size_t i) { return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0u; };
    char32_t c = 0;
    const unsigned lead = b(0);
    if (lead < 0x80)
        c = lead;
    else if ((lead & 0xE0) == 0xC0)
        c = ((lead & 0x1F) << 6) | (b(1) & 0x3F);
    else if ((lead & 0xF0) == 0xE0)
        c = ((lead & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    else
        c = ((lead & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    return c == 0xFFFD ? 0 : c;
}

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\u3000';
}

// Vertical metrics and the half-width advance of a face, in font units.
struct FaceMetrics
{
    double ascent = 0;
    double descent = 0;
    double halfAdvance = 0;
};

FaceMetrics MeasureFace(FT_Face face)
{
    FaceMetrics m;
    const double em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    // GDI's cell is the Windows ascent and descent of the OS/2 table when the font has one.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    {
        m.ascent = os2->usWinAscent;
        m.descent = os2->usWinDescent;
    }
    else if (face->ascender - face->descender > 0)
    {
        m.ascent = face->ascender;
        m.descent = -face->descender;
    }
    else
    {
        m.ascent = em * 0.88;
        m.descent = em * 0.12;
    }
    const FT_UInt zero = FT_Get_Char_Index(face, U'0');
    if (zero != 0 && FT_Load_Glyph(face, zero, FT_LOAD_NO_SCALE) == 0 && face->glyph->advance.x > 0)
        m.halfAdvance = static_cast<double>(face->glyph->advance.x);
    else
        m.halfAdvance = em / 2;
    return m;
}
} // namespace

struct FreeTypeGlyphSource::Impl
{
    struct LoadedFace
    {
        FT_Face face = nullptr;
        FaceMetrics metrics;
        ResolvedFace resolved;
        // The character size last set on the face: setting it again redoes the face's scaling and
        // hinting set-up, the same result at a cost, so a glyph of the same size skips it.
        FT_F26Dot6 sizeX = 0, sizeY = 0;
    };

    const FontCatalog& catalog;
    FT_Library library = nullptr;
    std::mutex lock;
    // Faces by file and index, and the resolution of each (face name, bold, italic) asked for.
    std::map<std::pair<std::string, int>, LoadedFace> faces;
    std::map<std::tuple<std::string, bool, bool>, ResolvedFace> resolutions;

    explicit Impl(const FontCatalog& c) : catalog(c)
    {
        if (FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType could not be initialised");
    }

    ~Impl()
    {
        for (auto& [key, f] : faces)
        {
            if (f.face)
                FT_Done_Face(f.face);
        }
        FT_Done_FreeType(library);
    }

    // The face for a font, or null when the placeholder has to stand in.
    LoadedFace* Find(const LogicalFont& font)
    {
        const bool bold = font.weight >= 600;
        const auto key = std::make_tuple(font.face, bold, font.italic);
        auto r = resolutions.find(key);
        if (r == resolutions.end())
            r = resolutions.emplace(key, catalog.Resolve(font.face, bold, font.italic)).first;
        const ResolvedFace& resolved = r->second;
        if (resolved.file.empty())
            return nullptr;
        auto [it, added] = faces.try_emplace({resolved.file, resolved.index});
        if (added)
        {
            it->second.resolved = resolved;
            if (FT_New_Face(library, resolved.file.c_str(), resolved.index, &it->second.face) == 0)
                it->second.metrics = MeasureFace(it->second.face);
            else
                it->second.face = nullptr;
        }
        return it->second.face ? &it->second : nullptr;
    }
};

FreeTypeGlyphSource::FreeTypeGlyphSource(const FontCatalog& catalog) : m_Impl(std::make_unique<Impl>(catalog))
{
}

FreeTypeGlyphSource::~FreeTypeGlyphSource() = default;

void FreeTypeGlyphSource::DrawCharacter(const LogicalFont& font, const std::string& sjis, Dib& target,
                                        std::uint32_t colour)
{
    const char32_t character = FirstCodePoint(text::SjisToUtf8(sjis));
    if (character == 0 || IsSpace(character) || font.width <= 0 || font.height <= 0)
        return;

    std::lock_guard<std::mutex> guard(m_Impl->lock);
    Impl::LoadedFace* loaded = m_Impl->Find(font);
    if (!loaded)
    {
        DrawPlaceholder(font, sjis, target, colour);
        return;
    }
    FT_Face face = loaded->face;
    const FaceMetrics& m = loaded->metrics;
    const double em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const double scaleY = font.height / (m.ascent + m.descent);
    const double scaleX = font.width / m.halfAdvance;
    const auto emX = static_cast<FT_F26Dot6>(std::lround(em * scaleX * 64));
    const auto emY = static_cast<FT_F26Dot6>(std::lround(em * scaleY * 64));
    if (emX <= 0 || emY <= 0)
        return;
    if (emX != loaded->sizeX || emY != loaded->sizeY)
    {
        loaded->sizeX = loaded->sizeY = 0;
        if (FT_Set_Char_Size(face, emX, emY, 72, 72) != 0)
            return;
        loaded->sizeX = emX, loaded->sizeY = emY;
    }
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0)
        return;

    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        // GDI makes bold and italic of a face that has none by thickening and slanting the outline.
        if (font.weight >= 600 && !loaded->resolved.bold)
            FT_Outline_Embolden(&slot->outline,
                                FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24);
        if (font.italic && !loaded->resolved.italic)
        {
            FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return;

    const int baseline = static_cast<int>(std::lround(m.ascent * scaleY));
    const FT_Bitmap& bitmap = slot->bitmap;
    PlotBits(target, bitmap.buffer, bitmap.pitch, static_cast<int>(bitmap.width),
             static_cast<int>(bitmap.rows), slot->bitmap_left, baseline - slot->bitmap_top, colour);
}

void DrawPlaceholder(const LogicalFont& font, const std::string& sjis, Dib& target, std::uint32_t colour)
{
    const char32_t character = FirstCodePoint(text::SjisToUtf8(sjis));
    if (character == 0 || IsSpace(character))
        return;
    const int cellWidth = font.width * (sjis.size() >= 2 ? 2 : 1);
    const int left = cellWidth / 8;
    const int right = cellWidth - cellWidth / 8;
    const int top = font.height / 8;
    const int bottom = font.height - font.height / 8;
    const int line = std::max(1, font.height / 16);
    for (int y = std::max(top, 0); y < std::min(bottom, target.height); ++y)
    {
        std::uint32_t* out = target.Row(y);
        const bool edgeRow = y < top + line || y >= bottom - line;
        for (int x = std::max(left, 0); x < std::min(right, target.width); ++x)
        {
            if (edgeRow || x < left + line || x >= right - line)
                out[x] = colour;
        }
    }
}

} // namespace platform::gdi
