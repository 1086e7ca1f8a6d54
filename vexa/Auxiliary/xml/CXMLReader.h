#pragma once
// A read cursor over a parsed document: it walks the children of one element at a time, levels opened
// with EnterChild and closed with LeaveChild (best through a ChildScope).

#include "vexa/Auxiliary/xml/CXMLDocument.h"

namespace Vexa
{

class CXMLReader : public CXMLDocument
{
public:
    // Closes one level when it goes out of scope, also when an exception leaves the scope.
    class ChildScope
    {
    public:
        explicit ChildScope(CXMLReader* reader) : m_Reader(reader) {}
        ~ChildScope() { m_Reader->LeaveChild(); }
        ChildScope(const ChildScope&) = delete;
        ChildScope& operator=(const ChildScope&) = delete;

    private:
        CXMLReader* m_Reader;
    };

    // Opens a level at the node of the position; the position becomes its first child.
    void EnterChild();
    // Back to the node that was entered; nothing with no level open.
    void LeaveChild();
    // The next child of the innermost level, never past its end.
    void Next();
    bool IsEnd() const;

    // The lower-cased name of the node at the position (empty for texts and comments).
    mstring GetName() const;
    // 2: an element with element children; 1: an element with exactly one text and no elements; else 0.
    int GetContentType() const;
    mstring GetText() const;
    int GetInt() const;
    float GetFloat() const;
    // Names compare exactly, case included.
    mstring GetAttribute(const mstring& name) const;

protected:
    void OnNewTree() override { m_Levels.clear(); }

private:
    struct Level
    {
        CXMLNode* node;
        int index;
    };

    // The node at the position; null past the end of a level or before a parse.
    const CXMLNode* Current() const;
    // The text GetInt and GetFloat convert: the first text child's, else the node's own.
    mstring FirstText() const;

    std::vector<Level> m_Levels;
};

} // namespace Vexa
