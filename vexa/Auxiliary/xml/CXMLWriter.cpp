/*
 * Builds a CXMLNode tree from a moving position and then writes it as Shift-JIS XML. BeginChild
 * opens a level, Next adds a sibling and EndChild closes the level; with a level still open
 * afterwards, m_Current is a new empty placeholder, and closing the outermost level returns it to
 * the root. WriteNode skips placeholders, so a trailing one leaves no trace.
 */
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/XMLEntity.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

namespace
{
void AppendAscii(mstring& out, const char* text)
{
    for (; *text; ++text)
        out.push_back(static_cast<unsigned char>(*text));
}
} // namespace

CXMLWriter::CXMLWriter() : m_Root(boost::make_shared<CXMLNode>()), m_Current(m_Root) {}

void CXMLWriter::BeginChild(const mstring& name)
{
    // The position itself becomes the parent, so the first call names the root.
    m_Current->SetElement(name);
    auto child = boost::make_shared<CXMLNode>();
    m_Current->AddChild(child);
    m_Open.push_back(m_Current);
    m_Current = child;
}

void CXMLWriter::Next()
{
    if (m_Open.empty())
        return;
    auto child = boost::make_shared<CXMLNode>();
    m_Open.back()->AddChild(child);
    m_Current = child;
}

void CXMLWriter::EndChild()
{
    if (m_Open.empty())
        return;
    m_Current = m_Open.back();
    m_Open.pop_back();
    // The closed element is complete, so the position moves to a new sibling; the root has none.
    if (!m_Open.empty())
        Next();
}

void CXMLWriter::SetText(const mstring& text)
{
    auto node = boost::make_shared<CXMLNode>();
    node->SetText(text);
    auto& children = m_Current->GetChildren();
    // A second call replaces the first text instead of adding to it; the position stays put until
    // Next.
    if (children.empty())
        children.push_back(node);
    else
        children.front() = node;
}

void CXMLWriter::SetInt(int value)
{
    SetText(String::FromInt(value));
}

void CXMLWriter::SetFloat(float value)
{
    SetText(String::FromFloat(value));
}

void CXMLWriter::WriteText(const mstring& name, const mstring& text)
{
    SetName(name);
    SetText(text);
}

void CXMLWriter::WriteInt(const mstring& name, int value)
{
    SetName(name);
    SetInt(value);
}

void CXMLWriter::WriteFloat(const mstring& name, float value)
{
    SetName(name);
    SetFloat(value);
}

void CXMLWriter::SetAttributeInt(const mstring& name, int value)
{
    SetAttribute(name, String::FromInt(value));
}

void CXMLWriter::WriteNode(mstring& out, const CXMLNode& node)
{
    if (node.GetType() == CXMLNode::TYPE_TEXT)
    {
        XMLEntity::AppendEscaped(out, node.GetText());
        return;
    }
    // Comments are dropped here as well as empty placeholders.
    if (node.GetType() != CXMLNode::TYPE_ELEMENT)
        return;
    const mstring name = node.GetName();
    out.push_back('<');
    out += name;
    for (const auto& [key, value] : node.GetAttributes())
    {
        out.push_back(' ');
        out += key;
        AppendAscii(out, "=\"");
        XMLEntity::AppendEscaped(out, value);
        out.push_back('"');
    }
    out.push_back('>');
    for (const auto& child : node.GetChildren())
        WriteNode(out, *child);
    AppendAscii(out, "</");
    out += name;
    // The line feed goes after the closing tag, so an element holding only text gains no white
    // space.
    AppendAscii(out, ">\n");
}

void CXMLWriter::SaveToMemory(std::vector<unsigned char>& bytes)
{
    // Levels left open are closed, which also puts the position back at the root.
    while (!m_Open.empty())
        EndChild();
    mstring text;
    AppendAscii(text, "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n");
    WriteNode(text, *m_Root);
    const std::string sjis = String::ToSJIS(text);
    bytes.assign(sjis.begin(), sjis.end());
}

} // namespace Vexa
