// vexa-lwowriter cube <out.lwo> [<edge>]
// vexa-lwowriter quad <out.lwo> <image file> [<width> <height>]
// Writes one of the simple demo models as an LWO2 file.

#include "tools/lwowriter/LwoWriter.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    // Both accepted shapes also check argc, so argv[2] is known to exist by the time the file is
    // opened.
    const std::string shape = argc > 1 ? argv[1] : "";
    lwowriter::Model model;
    if (shape == "cube" && (argc == 3 || argc == 4))
        model = lwowriter::MakeCube(argc == 4 ? std::strtof(argv[3], nullptr) : 1.0f);
    else if (shape == "quad" && (argc == 4 || argc == 6))
        model = lwowriter::MakeTexturedQuad(argc == 6 ? std::strtof(argv[4], nullptr) : 1.0f,
                                            argc == 6 ? std::strtof(argv[5], nullptr) : 1.0f, argv[3]);
    else
    {
        std::cerr << "usage: vexa-lwowriter cube <out.lwo> [<edge>]\n"
                     "       vexa-lwowriter quad <out.lwo> <image file> [<width> <height>]\n";
        return 2;
    }
    const std::string bytes = lwowriter::Write(model);
    // Binary mode matters: newline translation on Windows would insert bytes and make the chunk
    // sizes wrong.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open, a failed write and a failed flush all leave the stream in a failed state, so
    // this single test after flushing covers all three.
    if (!out.flush())
    {
        std::cerr << "vexa-lwowriter: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
