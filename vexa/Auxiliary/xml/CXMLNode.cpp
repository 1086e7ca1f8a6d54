/*
 * Keeps a node's type in step with its content: becoming a text or comment drops the children,
 * while naming an element keeps the children and attributes it already has.
 */
#include "vexa/Auxiliary/xml/CXMLNode.h"

namespace Vexa
{

mstring CXMLNode::GetAttribute(const mstring& name) const
{
    const auto found = m_Attributes.find(name);
    return found == m_Attributes.end() ? mstring() : found->second;
}

void CXMLNode::SetText(const mstring& text)
{
    m_Children.clear();
    m_Text = text;
    m_Type = TYPE_TEXT;
}

void CXMLNode::SetComment(const mstring& text)
{
    m_Children.clear();
    m_Text = text;
    m_Type = TYPE_COMMENT;
}

void CXMLNode::SetElement(const mstring& name)
{
    m_Name = name;
    m_Type = TYPE_ELEMENT;
}

} // namespace Vexa
