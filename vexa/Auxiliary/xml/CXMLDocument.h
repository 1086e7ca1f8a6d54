#pragma once
// The engine's small XML reader: a declaration, nested elements with double-quoted attributes, texts
// and comments, in Shift-JIS on disk. Parsing builds a tree of CXMLNode.

#include "vexa/Auxiliary/xml/CXMLNode.h"

#include <vector>

namespace Vexa
{

class CXMLDocument
{
public:
    CXMLDocument() = default;
    virtual ~CXMLDocument() = default;

    // Reads the whole file (up to a zero byte), converts it and parses it; throws CException.
    void Load(const mstring& path);
    // The same on Shift-JIS bytes in memory.
    void LoadFromMemory(const std::vector<unsigned char>& bytes);
    // Builds a new tree; its root becomes the document's root as soon as the root element is read.
    // Throws CException when the text has no root element or elements are left open at its end.
    void Parse(const mstring& text);

    const boost::shared_ptr<CXMLNode>& GetRoot() const { return m_Root; }

protected:
    // A new tree replaces the old one: a derived reader drops what pointed into the old tree.
    virtual void OnNewTree() {}

    boost::shared_ptr<CXMLNode> m_Root;
};

} // namespace Vexa
