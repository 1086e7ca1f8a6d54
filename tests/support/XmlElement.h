#pragma once
// Writing one element of a saved state to bytes and reading it back, as the state tree does: the
// element's children written by a Save(writer) call, and a Load(reader) call on the parsed element.

#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <string>
#include <vector>

namespace vexatest
{

// The document of one element of the given name, its children written by save(writer).
template <class F> std::string SaveElement(const char* element, F&& save)
{
    Vexa::CXMLWriter writer;
    writer.BeginChild(Vexa::String::FromASCII(element));
    {
        Vexa::CXMLWriter::ChildScope scope(&writer);
        save(writer);
    }
    std::vector<unsigned char> bytes;
    writer.SaveToMemory(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Parses the bytes and calls load(reader) on the first child of the root element.
template <class F> void LoadElement(const std::string& bytes, F&& load)
{
    Vexa::CXMLReader reader;
    reader.LoadFromMemory(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    reader.EnterChild();
    Vexa::CXMLReader::ChildScope scope(&reader);
    load(reader);
}

} // namespace vexatest
