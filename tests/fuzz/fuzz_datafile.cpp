// Data files (plain or packed text of records): read, every record walked, written back as text.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CDataTag.h"
#include "vexa/Auxiliary/CException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Vexa::mstring name = vexafuzz::WriteInput("in.txt", data, size);
    try
    {
        Vexa::CDataFileParser parser;
        parser.Load(name);
        while (const auto tag = parser.GetNextTag())
        {
            for (int i = 0; i < tag->GetCount() && i < 8; ++i)
            {
                tag->GetInt(i);
                tag->GetString(i, Vexa::mstring());
            }
        }
        Vexa::CDataFileParser copy;
        copy.Parse(parser.MakeText());
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}
