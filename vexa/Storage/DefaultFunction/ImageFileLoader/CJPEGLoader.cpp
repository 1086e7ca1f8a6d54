#include "vexa/Storage/DefaultFunction/ImageFileLoader/CJPEGLoader.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageSize.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

// libjpeg's error-exit routine must not return: it leaves through longjmp to the setjmp of the step
// that called the library. Those steps keep no C++ objects alive; the C++ exception is thrown only
// after the library's frames are gone.

namespace Vexa
{

namespace
{
constexpr const char* SOURCE = ".\\Storage\\DefaultFunction\\ImageFileLoader\\CJPEGLoader";

struct ErrorManager
{
    jpeg_error_mgr base; // first, so that the library's pointer is also ours
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// The library's own emit_message passes only the first warning of a picture on to here.
void OnOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    try
    {
        CWarning(SOURCE, __LINE__) << "JPEG Library Error " << text;
    }
    catch (...)
    {
    }
}

class JpegSession
{
public:
    JpegSession()
    {
        m_Info.err = jpeg_std_error(&m_Errors.base);
        m_Errors.base.error_exit = &OnErrorExit;
        m_Errors.base.output_message = &OnOutputMessage;
    }
    ~JpegSession()
    {
        if (m_Created)
            jpeg_destroy_decompress(&m_Info);
    }
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;

    // Sets up the decoder over the bytes and reads the header; the output is blue-green-red for colour
    // and grey pictures and the library's own for the others.
    bool Start(const unsigned char* data, std::size_t size)
    {
        if (setjmp(m_Errors.jump))
            return false;
        m_Created = true; // destroying a half-created decoder is safe: its fields start zero
        jpeg_create_decompress(&m_Info);
        // A progressive picture keeps all its coefficients (6 bytes a pixel for colour): the decoder may
        // use no more than the pixel cap for them (less once the size is known, see LoadJPEGImage), so
        // a forged size fails instead of allocating.
        m_Info.mem->max_memory_to_use = static_cast<long>(SURFACE_SIZE_LIMIT.maxBytes);
        jpeg_mem_src(&m_Info, data, static_cast<unsigned long>(size));
        jpeg_read_header(&m_Info, TRUE);
        const J_COLOR_SPACE in = m_Info.jpeg_color_space;
        if (in == JCS_YCbCr || in == JCS_RGB || in == JCS_GRAYSCALE)
            m_Info.out_color_space = JCS_EXT_BGR;
        return true;
    }

    bool Decompress()
    {
        if (setjmp(m_Errors.jump))
            return false;
        jpeg_start_decompress(&m_Info);
        return true;
    }

    // Decodes every row straight into place, top row first, and finishes.
    bool ReadRows(JSAMPROW* rows)
    {
        if (setjmp(m_Errors.jump))
            return false;
        while (m_Info.output_scanline < m_Info.output_height)
        {
            JDIMENSION line = m_Info.output_scanline;
            jpeg_read_scanlines(&m_Info, rows + line, m_Info.output_height - line);
        }
        jpeg_finish_decompress(&m_Info);
        return true;
    }

    jpeg_decompress_struct& Info() { return m_Info; }
    [[noreturn]] void Throw(int line) const
    {
        throw CException(SOURCE, String::FromASCII(m_Errors.message), line);
    }

private:
    jpeg_decompress_struct m_Info{};
    ErrorManager m_Errors{};
    bool m_Created = false;
};
} // namespace

void LoadJPEGImage(const mstring& fileName, CTextureBufferMemory& texture)
{
    std::vector<unsigned char> bytes;
    ReadFileAll(bytes, fileName);
    JpegSession jpeg;
    if (!jpeg.Start(bytes.data(), bytes.size()))
        jpeg.Throw(__LINE__);
    // Checked before the decoder sizes its buffers by the picture.
    CheckImageSize(SOURCE, __LINE__, jpeg.Info().image_width, jpeg.Info().image_height, PIXELFORMAT_R8G8B8);
    // The texture and the decoder's coefficient buffers together stay within the pixel cap: the
    // decoder gets what the texture leaves (never 0, which would mean no limit at all). A tiny file
    // claiming a large progressive picture then fails before anything large is allocated.
    const std::int64_t textureBytes = std::int64_t{jpeg.Info().image_width} * jpeg.Info().image_height *
                                      GetBitsPerPixel(PIXELFORMAT_R8G8B8) / 8;
    jpeg.Info().mem->max_memory_to_use =
        static_cast<long>(std::max<std::int64_t>(SURFACE_SIZE_LIMIT.maxBytes - textureBytes, 1 << 20));
    if (!jpeg.Decompress())
        jpeg.Throw(__LINE__);
    // CMYK and YCCK pictures come out with four components; the texture has three.
    if (jpeg.Info().output_components != 3)
        throw CException(SOURCE, String::FromASCII("output_components!=3"), __LINE__);

    const int w = static_cast<int>(jpeg.Info().output_width), h = static_cast<int>(jpeg.Info().output_height);
    texture.Create(SIZE2DI{w, h}, PIXELFORMAT_R8G8B8);
    boost::shared_ptr<ISurfaceBufferInfo> view;
    texture.GetSurface(0)->Lock(view);
    texture.GetSurface(0)->Unlock();
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] = view->GetLinePointer(y);
    if (!jpeg.ReadRows(rows.data()))
        jpeg.Throw(__LINE__);
}

} // namespace Vexa
