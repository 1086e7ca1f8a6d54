/*
 * Decodes an 8-bit, non-interlaced colour PNG into a blue-green-red texture, with alpha when the
 * picture has it. A session object owns the libpng structures and runs the work in three steps
 * that must come in order: header, output format, rows. A step that fails returns false with
 * libpng's message kept in the session, and the caller then throws it. Between the steps the
 * loader checks the header, and creates the texture once libpng has fixed its row size, so that
 * rows decode straight into texture memory.
 */
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CPNGLoader.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageSize.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

// libpng reports errors by calling the error function, which must not return. It leaves through
// longjmp to the setjmp of the step that called libpng; those steps keep no C++ objects alive, and
// the C++ exception is thrown only after libpng's frames are gone.

namespace Vexa
{

namespace
{
constexpr const char* SOURCE = ".\\Storage\\DefaultFunction\\ImageFileLoader\\CPNGLoader";
// These three are given to the exceptions in place of __LINE__, so the numbers stay the same when
// the code moves.
constexpr int LINE_BIT_DEPTH = 60;
constexpr int LINE_INTERLACE = 61;
constexpr int LINE_COLOUR = 67;

struct Header
{
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    bool transparency = false;
};

class PngSession
{
public:
    explicit PngSession(IFileRead& file) : m_File(file)
    {
        // The session pointer passed here is what OnError gets back through png_get_error_ptr.
        m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngSession::OnError, &PngSession::OnWarning);
        if (m_Png)
            m_Info = png_create_info_struct(m_Png);
        if (!m_Png || !m_Info)
        {
            // The destructor does not run for a constructor that throws, so a half-made session is
            // released here.
            png_destroy_read_struct(m_Png ? &m_Png : nullptr, nullptr, nullptr);
            throw CException(SOURCE, String::FromASCII("png_create_read_struct"), __LINE__);
        }
        png_set_read_fn(m_Png, this, &PngSession::ReadData);
        // A picture wider or higher than maxEdge fails inside png_read_info, before its size
        // reaches the loader.
        png_set_user_limits(m_Png, static_cast<png_uint_32>(SURFACE_SIZE_LIMIT.maxEdge),
                            static_cast<png_uint_32>(SURFACE_SIZE_LIMIT.maxEdge));
    }
    ~PngSession() { png_destroy_read_struct(&m_Png, &m_Info, nullptr); }
    PngSession(const PngSession&) = delete;
    PngSession& operator=(const PngSession&) = delete;

    bool ReadHeader(Header& h)
    {
        // Returns 0 when first called and non-zero when OnError jumps back. Each step sets its own
        // jump point, because one is valid only while the function that set it is still running.
        if (setjmp(png_jmpbuf(m_Png)))
            return false;
        png_read_info(m_Png, m_Info);
        png_get_IHDR(m_Png, m_Info, &h.width, &h.height, &h.bitDepth, &h.colourType, &h.interlace, nullptr,
                     nullptr);
        h.transparency = png_get_valid(m_Png, m_Info, PNG_INFO_tRNS) != 0;
        return true;
    }

    // Asks for blue-green-red bytes, palettes expanded; returns libpng's row size in rowBytes.
    bool SetOutput(bool expandPalette, bool paletteAlpha, std::size_t& rowBytes)
    {
        if (setjmp(png_jmpbuf(m_Png)))
            return false;
        if (expandPalette)
            png_set_palette_to_rgb(m_Png);
        if (paletteAlpha)
            png_set_tRNS_to_alpha(m_Png);
        png_set_bgr(m_Png);
        png_set_interlace_handling(m_Png);
        // Must follow the requests above: it applies them to m_Info, so the row size read next is
        // that of the converted pixels. A palette picture 5 wide with transparency gives 5 * 4 =
        // 20 bytes, not 5.
        png_read_update_info(m_Png, m_Info);
        rowBytes = png_get_rowbytes(m_Png, m_Info);
        return true;
    }

    // Needs one pointer for each picture row, each with room for the row size SetOutput returned.
    bool ReadRows(png_bytepp rows)
    {
        if (setjmp(png_jmpbuf(m_Png)))
            return false;
        png_read_image(m_Png, rows);
        return true;
    }

    [[noreturn]] void Throw(int line) const { throw CException(SOURCE, String::FromASCII(m_Error), line); }

private:
    static void OnError(png_structp png, png_const_charp message)
    {
        auto* self = static_cast<PngSession*>(png_get_error_ptr(png));
        // Copies at most 199 characters; the last byte of m_Error stays zero from its initialiser,
        // so a longer message is cut but still terminated.
        std::strncpy(self->m_Error, message ? message : "libpng error", sizeof(self->m_Error) - 1);
        png_longjmp(png, 1);
    }

    static void OnWarning(png_structp, png_const_charp) {}

    // A short read is an error: libpng has asked for bytes the file does not have.
    static void ReadData(png_structp png, png_bytep data, std::size_t length)
    {
        auto* self = static_cast<PngSession*>(png_get_io_ptr(png));
        bool complete = false;
        try
        {
            // Read takes an int, so a length beyond that range counts as a failed read.
            complete = length <= 0x7FFFFFFF &&
                       self->m_File.Read(data, static_cast<int>(length)) == static_cast<int>(length);
        }
        catch (...)
        {
        }
        // Raised only after the try block: a C++ exception must not pass through libpng's frames,
        // so one from Read becomes an ordinary libpng error here.
        if (!complete)
            png_error(png, "Read Error");
    }

    // Not owned; the file must outlive the session, which is why LoadPNGImage declares it first.
    IFileRead& m_File;
    png_structp m_Png = nullptr;
    png_infop m_Info = nullptr;
    char m_Error[200] = {};
};

[[noreturn]] void Fail(const char* message, int line)
{
    throw CException(SOURCE, String::FromASCII(message), line);
}
} // namespace

void LoadPNGImage(const mstring& fileName, CTextureBufferMemory& texture)
{
    CFileRead file;
    file.Open(fileName);
    PngSession png(file);

    Header h;
    if (!png.ReadHeader(h))
        png.Throw(__LINE__);
    if (h.bitDepth != 8)
        Fail("BitDepth!=8", LINE_BIT_DEPTH);
    if (h.interlace != PNG_INTERLACE_NONE)
        Fail("!PNG_INTERLACE_NONE", LINE_INTERLACE);
    // Palette pictures (type 3) carry the colour bit (2) and pass; grey (0) and grey with alpha
    // (4) are refused.
    if ((h.colourType & PNG_COLOR_MASK_COLOR) == 0)
        Fail("!UseColor", LINE_COLOUR);

    const bool palette = h.colourType == PNG_COLOR_TYPE_PALETTE;
    // A tRNS chunk gives alpha only to palette pictures; an RGB picture with one still loads as
    // PIXELFORMAT_R8G8B8.
    const bool alpha = (h.colourType & PNG_COLOR_MASK_ALPHA) != 0 || (palette && h.transparency);
    const PIXELFORMAT format = alpha ? PIXELFORMAT_A8R8G8B8 : PIXELFORMAT_R8G8B8;
    CheckImageSize(SOURCE, __LINE__, h.width, h.height, format);

    std::size_t rowBytes = 0;
    if (!png.SetOutput(palette, palette && h.transparency, rowBytes))
        png.Throw(__LINE__);
    const int w = static_cast<int>(h.width), hgt = static_cast<int>(h.height);
    texture.Create(SIZE2DI{w, hgt}, format);
    boost::shared_ptr<ISurfaceBufferInfo> view;
    texture.GetSurface(0)->Lock(view);
    texture.GetSurface(0)->Unlock();
    // libpng writes whole rows of its own size: they must be exactly the texture's rows.
    if (rowBytes != static_cast<std::size_t>(view->GetPitch()))
        Fail("png_get_rowbytes!=pitch", __LINE__);
    std::vector<png_bytep> rows(static_cast<std::size_t>(hgt));
    for (int y = 0; y < hgt; ++y)
        rows[static_cast<std::size_t>(y)] = view->GetLinePointer(y);
    // On an error the jump ends inside ReadRows, so rows and view are still destroyed normally
    // when Throw leaves this function.
    if (!png.ReadRows(rows.data()))
        png.Throw(__LINE__);
}

} // namespace Vexa
