#include "platform/gdi/FreeTypeGlyphSource.h"

#include "platform/text/ShiftJis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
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

// A font file mapped into memory once for every FreeType instance that opens it: a page of glyph data
// read by one instance is then there for the others without a fault of their own.
class MappedFile
{
public:
    explicit MappedFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info = {};
        if (::fstat(fd, &info) == 0 && info.st_size > 0)
        {
            void* data =
                ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED)
            {
                m_Data = static_cast<const FT_Byte*>(data);
                m_Size = static_cast<std::size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (m_Data)
            ::munmap(const_cast<FT_Byte*>(m_Data), m_Size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Null when the file could not be mapped.
    const FT_Byte* Data() const { return m_Data; }
    std::size_t Size() const { return m_Size; }

private:
    const FT_Byte* m_Data = nullptr;
    std::size_t m_Size = 0;
};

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
        // The mapped file the face reads, when it is read from memory; it goes after the face.
        std::shared_ptr<const MappedFile> file;
        // A FreeType size object for each character size asked for, and the one active on the face:
        // setting a size again redoes the face's scaling and hinting set-up (the same result at a cost),
        // so each size is set once and made active again when asked for.
        std::map<std::pair<FT_F26Dot6, FT_F26Dot6>, FT_Size> sizes;
        std::pair<FT_F26Dot6, FT_F26Dot6> active{0, 0};

        // Makes the size active; false when FreeType refuses it.
        bool Activate(FT_F26Dot6 x, FT_F26Dot6 y)
        {
            const auto key = std::make_pair(x, y);
            if (key == active)
                return true;
            active = {0, 0};
            if (const auto found = sizes.find(key); found != sizes.end())
            {
                if (FT_Activate_Size(found->second) != 0)
                    return false;
                active = key;
                return true;
            }
            // A few sizes are kept; past them the others go (the face itself frees its sizes).
            constexpr std::size_t kept = 16;
            if (sizes.size() >= kept)
            {
                for (auto& [k, size] : sizes)
                    FT_Done_Size(size);
                sizes.clear();
            }
            FT_Size size = nullptr;
            if (FT_New_Size(face, &size) != 0)
                return false;
            if (FT_Activate_Size(size) != 0 || FT_Set_Char_Size(face, x, y, 72, 72) != 0)
            {
                FT_Done_Size(size);
                return false;
            }
            sizes.emplace(key, size);
            active = key;
            return true;
        }
    };

    // One FreeType instance with the faces it opened; used by one thread at a time.
    struct Renderer
    {
        FT_Library library = nullptr;
        // Faces by file and index.
        std::map<std::pair<std::string, int>, LoadedFace> faces;

        Renderer()
        {
            if (FT_Init_FreeType(&library) != 0)
                throw std::runtime_error("FreeType could not be initialised");
        }

        ~Renderer()
        {
            for (auto& [key, f] : faces)
            {
                if (f.face)
                    FT_Done_Face(f.face);
            }
            FT_Done_FreeType(library);
        }

        Renderer(const Renderer&) = delete;
        Renderer& operator=(const Renderer&) = delete;

        // The face of a resolved font, or null when it cannot be opened. A face opened for the first
        // time reads the file mapped by fileOf(path) when there is one, else the file itself.
        template <class FileOf> LoadedFace* Open(const ResolvedFace& resolved, const FileOf& fileOf)
        {
            auto [it, added] = faces.try_emplace({resolved.file, resolved.index});
            if (added)
            {
                LoadedFace& f = it->second;
                f.resolved = resolved;
                f.file = fileOf(resolved.file);
                const bool opened =
                    f.file && f.file->Data()
                        ? FT_New_Memory_Face(library, f.file->Data(), static_cast<FT_Long>(f.file->Size()),
                                             resolved.index, &f.face) == 0
                        : FT_New_Face(library, resolved.file.c_str(), resolved.index, &f.face) == 0;
                if (opened)
                    f.metrics = MeasureFace(f.face);
                else
                    f.face = nullptr;
            }
            return it->second.face ? &it->second : nullptr;
        }
    };

    // A renderer taken from the pool for one drawing, handed back when it ends.
    class Lease
    {
    public:
        explicit Lease(Impl& impl) : m_Impl(impl), m_Renderer(impl.Take()) {}
        ~Lease() { m_Impl.Give(std::move(m_Renderer)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Renderer& operator*() { return *m_Renderer; }

    private:
        Impl& m_Impl;
        std::unique_ptr<Renderer> m_Renderer;
    };

    const FontCatalog& catalog;
    std::mutex lock;
    // The resolution of each (face name, bold, italic) asked for, and the renderers not in use.
    std::map<std::tuple<std::string, bool, bool>, ResolvedFace> resolutions;
    std::vector<std::unique_ptr<Renderer>> idle;
    // The font files mapped so far, by path, shared by the renderers' faces.
    std::map<std::string, std::shared_ptr<const MappedFile>> files;

    std::shared_ptr<const MappedFile> File(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(lock);
        auto& file = files[path];
        if (!file)
            file = std::make_shared<const MappedFile>(path);
        return file;
    }

    explicit Impl(const FontCatalog& c) : catalog(c) { idle.push_back(std::make_unique<Renderer>()); }

    std::unique_ptr<Renderer> Take()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!idle.empty())
            {
                std::unique_ptr<Renderer> r = std::move(idle.back());
                idle.pop_back();
                return r;
            }
        }
        return std::make_unique<Renderer>();
    }

    void Give(std::unique_ptr<Renderer> r)
    {
        std::lock_guard<std::mutex> guard(lock);
        idle.push_back(std::move(r));
    }

    ResolvedFace Resolve(const LogicalFont& font)
    {
        const bool bold = font.weight >= 600;
        const auto key = std::make_tuple(font.face, bold, font.italic);
        std::lock_guard<std::mutex> guard(lock);
        auto r = resolutions.find(key);
        if (r == resolutions.end())
            r = resolutions.emplace(key, catalog.Resolve(font.face, bold, font.italic)).first;
        return r->second;
    }

    // Opens the font's face in the renderer and makes the font's size active on it (sized false when the
    // size cannot be had). Null when the font resolves to no face.
    LoadedFace* SetUp(Renderer& renderer, const LogicalFont& font, bool& sized)
    {
        sized = false;
        const ResolvedFace resolved = Resolve(font);
        LoadedFace* loaded = resolved.file.empty() ? nullptr
                                                   : renderer.Open(resolved, [this](const std::string& path)
                                                                   { return File(path); });
        if (!loaded)
            return nullptr;
        const auto [emX, emY] = CharacterSize(*loaded, font);
        sized = emX > 0 && emY > 0 && loaded->Activate(emX, emY);
        return loaded;
    }

    // The FreeType character size of a font on its face: ascent and descent fill the cell height, a
    // half-width advance the cell width.
    static std::pair<FT_F26Dot6, FT_F26Dot6> CharacterSize(const LoadedFace& loaded, const LogicalFont& font)
    {
        const FaceMetrics& m = loaded.metrics;
        const double em = loaded.face->units_per_EM > 0 ? loaded.face->units_per_EM : 1000;
        const double scaleY = font.height / (m.ascent + m.descent);
        const double scaleX = font.width / m.halfAdvance;
        return {static_cast<FT_F26Dot6>(std::lround(em * scaleX * 64)),
                static_cast<FT_F26Dot6>(std::lround(em * scaleY * 64))};
    }

    // The number of idle renderers that hold the face of a resolved font with the font's size set up.
    int CountReady(const ResolvedFace& resolved, const LogicalFont& font)
    {
        std::lock_guard<std::mutex> guard(lock);
        int ready = 0;
        for (const auto& renderer : idle)
        {
            const auto found = renderer->faces.find({resolved.file, resolved.index});
            if (found != renderer->faces.end() && found->second.face &&
                found->second.sizes.count(CharacterSize(found->second, font)))
                ++ready;
        }
        return ready;
    }

    // Renders a character of a font as a 1-bit bitmap in the renderer's glyph slot. Returns false when
    // the font resolves to no face (the placeholder has to stand in); a character the face cannot
    // render gives true and a null bitmap. On a bitmap, left and top are where its top-left pixel lands
    // in the cell.
    bool RenderMono(Renderer& renderer, const LogicalFont& font, char32_t character, const FT_Bitmap*& bitmap,
                    int& left, int& top)
    {
        bitmap = nullptr;
        bool sized = false;
        LoadedFace* loaded = SetUp(renderer, font, sized);
        if (!loaded)
            return false;
        if (!sized)
            return true;
        FT_Face face = loaded->face;
        const FaceMetrics& m = loaded->metrics;
        const double scaleY = font.height / (m.ascent + m.descent);
        const FT_UInt index = FT_Get_Char_Index(face, character);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0)
            return true;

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
            return true;
        bitmap = &slot->bitmap;
        left = slot->bitmap_left;
        top = static_cast<int>(std::lround(m.ascent * scaleY)) - slot->bitmap_top;
        return true;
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
    Impl::Lease renderer(*m_Impl);
    const FT_Bitmap* bitmap = nullptr;
    int left = 0, top = 0;
    if (!m_Impl->RenderMono(*renderer, font, character, bitmap, left, top))
    {
        DrawPlaceholder(font, sjis, target, colour);
        return;
    }
    if (bitmap)
        PlotBits(target, bitmap->buffer, bitmap->pitch, static_cast<int>(bitmap->width),
                 static_cast<int>(bitmap->rows), left, top, colour);
}

void FreeTypeGlyphSource::Prepare(const LogicalFont& font, int threads, const ParallelRun& run)
{
    threads = std::min(threads, MAX_RENDERERS);
    if (font.width <= 0 || font.height <= 0 || threads <= 0)
        return;
    const ResolvedFace resolved = m_Impl->Resolve(font);
    if (resolved.file.empty() || m_Impl->CountReady(resolved, font) >= threads)
        return;
    // Each part takes a renderer of its own, all held until every part is done, so that each of them
    // is set up; the faces open on several threads at once.
    std::vector<std::unique_ptr<Impl::Lease>> renderers(static_cast<std::size_t>(threads));
    run(threads,
        [&](int part)
        {
            try
            {
                auto& renderer = renderers[static_cast<std::size_t>(part)];
                renderer = std::make_unique<Impl::Lease>(*m_Impl);
                bool sized = false;
                m_Impl->SetUp(**renderer, font, sized);
            }
            catch (const std::exception&)
            {
                // No further FreeType instance, or no memory: drawing meets and reports the failure.
            }
        });
}

bool FreeTypeGlyphSource::DrawCharacterBits(const LogicalFont& font, const std::string& sjis,
                                            GlyphBits& target)
{
    const char32_t character = FirstCodePoint(text::SjisToUtf8(sjis));
    if (character == 0 || IsSpace(character) || font.width <= 0 || font.height <= 0)
        return true;
    Impl::Lease renderer(*m_Impl);
    const FT_Bitmap* bitmap = nullptr;
    int left = 0, top = 0;
    if (!m_Impl->RenderMono(*renderer, font, character, bitmap, left, top))
        return false;
    if (bitmap)
        OrBits(target, bitmap->buffer, bitmap->pitch, static_cast<int>(bitmap->width),
               static_cast<int>(bitmap->rows), left, top);
    return true;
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
