/*
 * Reads a parsed tree through a stack of levels, each a node and the index of its current child;
 * Current turns the top of the stack into a node and the getters start from it. With no level open
 * the position is the root. Levels hold plain pointers into the tree that m_Root owns, so they
 * must not outlive it.
 */
#include "vexa/Auxiliary/xml/CXMLReader.h"

#include "vexa/Auxiliary/String.h"

#include <cstdlib>

namespace Vexa
{

const CXMLNode* CXMLReader::Current() const
{
    if (m_Levels.empty())
        return m_Root.get();
    const Level& level = m_Levels.back();
    if (!level.node || level.index >= level.node->GetChildCount())
        return nullptr;
    return level.node->GetChildren()[static_cast<std::size_t>(level.index)].get();
}

void CXMLReader::EnterChild()
{
    // Past the end there is nothing to enter: the level is empty, and LeaveChild still pairs with it.
    m_Levels.push_back(Level{const_cast<CXMLNode*>(Current()), 0});
}

void CXMLReader::LeaveChild()
{
    if (!m_Levels.empty())
        m_Levels.pop_back();
}

void CXMLReader::Next()
{
    if (m_Levels.empty())
        return;
    Level& level = m_Levels.back();
    if (level.node && level.index < level.node->GetChildCount())
        ++level.index;
}

bool CXMLReader::IsEnd() const
{
    // The root position counts as the end, so a loop over children has to call EnterChild first.
    return m_Levels.empty() || Current() == nullptr;
}

mstring CXMLReader::GetName() const
{
    const CXMLNode* node = Current();
    return node ? String::ToLower(node->GetName()) : mstring();
}

int CXMLReader::GetContentType() const
{
    const CXMLNode* node = Current();
    if (!node || node->GetType() != CXMLNode::TYPE_ELEMENT)
        return 0;
    int texts = 0;
    for (const auto& child : node->GetChildren())
    {
        if (child->GetType() == CXMLNode::TYPE_ELEMENT)
            return 2;
        // Comments are passed over, but a comment between two texts leaves two of them, which
        // gives 0.
        if (child->GetType() == CXMLNode::TYPE_TEXT)
            ++texts;
    }
    return texts == 1 ? 1 : 0;
}

mstring CXMLReader::FirstText() const
{
    const CXMLNode* node = Current();
    if (!node)
        return mstring();
    for (const auto& child : node->GetChildren())
    {
        if (child->GetType() == CXMLNode::TYPE_TEXT)
            return child->GetText();
    }
    return node->GetText();
}

mstring CXMLReader::GetText() const
{
    return GetContentType() != 0 ? FirstText() : mstring();
}

int CXMLReader::GetInt() const
{
    // atoi reads a leading number: 12px gives 12, a text without one gives 0. Unlike GetText, no
    // content type is checked.
    return std::atoi(String::ToSJIS(FirstText()).c_str());
}

float CXMLReader::GetFloat() const
{
    return static_cast<float>(std::atof(String::ToSJIS(FirstText()).c_str()));
}

mstring CXMLReader::GetAttribute(const mstring& name) const
{
    const CXMLNode* node = Current();
    return node ? node->GetAttribute(name) : mstring();
}

} // namespace Vexa
