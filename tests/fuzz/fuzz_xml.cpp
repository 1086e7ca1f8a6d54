// XML documents: parsed from bytes, then walked as the readers of settings do.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <vector>

namespace
{
// Visits the siblings at the reader's position and recurses into their children. The limits of 256
// siblings a level and 32 levels of descent bound the loop and the stack on mutated input.
void Walk(Vexa::CXMLReader& reader, int depth)
{
    for (int n = 0; !reader.IsEnd() && n < 256; ++n, reader.Next())
    {
        reader.GetName();
        reader.GetContentType();
        reader.GetText();
        reader.GetInt();
        reader.GetFloat();
        reader.GetAttribute(Vexa::String::FromASCII("name"));
        if (depth < 32)
        {
            // The scope ends with this block, before the loop calls Next, which relies on the
            // reader being back at the parent's level to reach its next sibling.
            Vexa::CXMLReader::ChildScope scope(&reader);
            reader.EnterChild();
            Walk(reader, depth + 1);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        Vexa::CXMLReader reader;
        reader.LoadFromMemory(std::vector<unsigned char>(data, data + size));
        Walk(reader, 0);
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}
