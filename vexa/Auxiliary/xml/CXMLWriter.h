#pragma once
// Builds an XML tree call by call and writes it as Shift-JIS bytes: the declaration line, then
// elements with their attributes sorted by name, each closing tag followed by LF, nothing indented.

#include "vexa/Auxiliary/xml/CXMLNode.h"

#include <vector>

namespace Vexa
{

class CXMLWriter
{
public:
    // Closes one level when it goes out of scope, also when an exception leaves the scope.
    class ChildScope
    {
    public:
        explicit ChildScope(CXMLWriter* writer) : m_Writer(writer) {}
        ~ChildScope() { m_Writer->EndChild(); }
        ChildScope(const ChildScope&) = delete;
        ChildScope& operator=(const ChildScope&) = delete;

    private:
        CXMLWriter* m_Writer;
    };

    // A new empty placeholder is the current node and the future root.
    CXMLWriter();

    void SetName(const mstring& name) { m_Current->SetElement(name); }
    // The current node becomes the element name and opens: its first child is the new current node.
    void BeginChild(const mstring& name);
    // A new placeholder after the finished child.
    void Next();
    // Closes the innermost element; a fresh placeholder follows it while an element is still open.
    void EndChild();

    void SetText(const mstring& text);
    void SetInt(int value);
    void SetFloat(float value);
    void WriteText(const mstring& name, const mstring& text);
    void WriteInt(const mstring& name, int value);
    void WriteFloat(const mstring& name, float value);
    void SetAttribute(const mstring& name, const mstring& value) { m_Current->SetAttribute(name, value); }
    void SetAttributeInt(const mstring& name, int value);

    // Closes every open element and makes bytes the document (no terminating zero).
    void SaveToMemory(std::vector<unsigned char>& bytes);

private:
    static void WriteNode(mstring& out, const CXMLNode& node);

    boost::shared_ptr<CXMLNode> m_Root;
    boost::shared_ptr<CXMLNode> m_Current;
    std::vector<boost::shared_ptr<CXMLNode>> m_Open;
};

} // namespace Vexa
