// XML sprite files: the document parsed, then read as a sprite file's cells, sprites and animations.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLDocument.h"
#include "vexa/Graphic/SpriteFileData.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        Vexa::CXMLDocument document;
        document.LoadFromMemory(std::vector<unsigned char>(data, data + size));
        if (document.GetRoot())
            Vexa::ReadSpriteFileData(*document.GetRoot(), Vexa::String::FromASCII("sprite\\in.xml"));
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}
