#pragma once
// One node of an XML tree: an element with its attributes and children, a text, a comment, or an
// empty placeholder (the writer's next node before it is named).

#include "vexa/Auxiliary/mstring.h"

#include <boost/shared_ptr.hpp>
#include <map>
#include <vector>

namespace Vexa
{

class CXMLNode
{
public:
    enum TYPE
    {
        TYPE_EMPTY = 0,
        TYPE_TEXT = 1,
        TYPE_ELEMENT = 2,
        TYPE_COMMENT = 3,
    };

    CXMLNode() = default;

    mstring GetName() const { return m_Name; }
    mstring GetText() const { return m_Text; }
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    // The value, or an empty string when there is no attribute of exactly that name.
    mstring GetAttribute(const mstring& name) const;

    // Removes the children and becomes a text (SetText) or a comment (SetComment).
    void SetText(const mstring& text);
    void SetComment(const mstring& text);

    // The element-building side used by the document parser and the writer.
    void SetElement(const mstring& name);
    void SetAttribute(const mstring& name, const mstring& value) { m_Attributes[name] = value; }
    void AddChild(const boost::shared_ptr<CXMLNode>& child) { m_Children.push_back(child); }

    int GetType() const { return m_Type; }
    std::vector<boost::shared_ptr<CXMLNode>>& GetChildren() { return m_Children; }
    const std::vector<boost::shared_ptr<CXMLNode>>& GetChildren() const { return m_Children; }
    // Sorted by name in unit order: attributes are written in that order.
    const std::map<mstring, mstring>& GetAttributes() const { return m_Attributes; }

private:
    mstring m_Name;
    int m_Type = TYPE_EMPTY;
    std::vector<boost::shared_ptr<CXMLNode>> m_Children;
    std::map<mstring, mstring> m_Attributes;
    mstring m_Text;
};

} // namespace Vexa
