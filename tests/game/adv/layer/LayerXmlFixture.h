#pragma once
// Writing one element of the adventure state to bytes and reading it back, as the state tree does.

#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <string>
#include <vector>

namespace layertest
{

// The document of one element named root, its children written by save.
template <class SAVE> std::string SaveElement(const char* root, SAVE&& save)
{
    Vexa::CXMLWriter writer;
    writer.BeginChild(Vexa::String::FromASCII(root));
    save(writer);
    std::vector<unsigned char> bytes;
    writer.SaveToMemory(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The reader entered into the root element of the document.
template <class LOAD> void LoadElement(const std::string& document, LOAD&& load)
{
    Vexa::CXMLReader reader;
    reader.LoadFromMemory(std::vector<unsigned char>(document.begin(), document.end()));
    reader.EnterChild();
    load(reader);
    reader.LeaveChild();
}

} // namespace layertest
