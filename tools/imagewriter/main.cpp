// vexa-imagewriter <in.png> <out> [--alpha] [--palette] [--quality N] [--bits 8|24|32] [--top-down]:
// rewrites a PNG picture as the file named by out's extension (.png, .jpg or .bmp), for demo content.

#include "tools/imagewriter/ImageWriter.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{
// Returns the exit status for a wrong command line, so callers can print the help and leave in one
// statement. Status 1 is kept for files that cannot be read, encoded or written.
int Usage()
{
    std::cerr << "usage: vexa-imagewriter <in.png> <out.png|out.jpg|out.bmp> [--alpha] [--palette] "
                 "[--quality N] [--bits 8|24|32] [--top-down]\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    bool alpha = false, palette = false, topDown = false;
    int quality = 90, bits = 24;
    // Options start after the two file names. An option that needs a value but comes last fails
    // its i + 1 test and ends in the usage message.
    for (int i = 3; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--alpha")
            alpha = true;
        else if (option == "--palette")
            palette = true;
        else if (option == "--top-down")
            topDown = true;
        else if (option == "--quality" && i + 1 < argc)
            quality = std::atoi(argv[++i]);
        else if (option == "--bits" && i + 1 < argc)
            bits = std::atoi(argv[++i]);
        else
            return Usage();
    }
    // Binary mode keeps the PNG bytes unchanged on systems that translate line ends.
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::optional<imagewriter::Image> image = imagewriter::DecodePNG(bytes.str());
    if (!in || !image)
    {
        std::cerr << "vexa-imagewriter: cannot read " << argv[1] << " as a PNG picture\n";
        return 1;
    }
    const std::filesystem::path out = argv[2];
    // The comparison is case-sensitive, so ".PNG" gets the usage message.
    const std::string extension = out.extension().string();
    try
    {
        // The whole file is built in memory before WriteBytes opens the output, so an encoder that
        // throws, for example on --bits 16, leaves an existing output file untouched. With both
        // --palette and --alpha, the palette form is written.
        std::string file;
        if (extension == ".png")
            file = palette ? imagewriter::EncodePalettePNG(*image) : imagewriter::EncodePNG(*image, alpha);
        else if (extension == ".jpg" || extension == ".jpeg")
            file = imagewriter::EncodeJPEG(*image, quality);
        else if (extension == ".bmp")
            file = imagewriter::EncodeBMP(*image, bits, topDown);
        else
            return Usage();
        if (!imagewriter::WriteBytes(out, file))
        {
            std::cerr << "vexa-imagewriter: cannot write " << out.string() << "\n";
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "vexa-imagewriter: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
