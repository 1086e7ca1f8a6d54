/*
 * Keeps values as text with a number mark and serves them by type: a getter given an index out of
 * range or a value of the other type returns its fallback, so a 0 from GetInt may also mean no
 * number there.
 */
#include "vexa/Auxiliary/CDataTag.h"

#include "vexa/Auxiliary/String.h"

namespace Vexa
{

void CDataTag::SetName(const mstring& name)
{
    m_Name = String::ToLower(name);
}

void CDataTag::AddString(const mstring& text)
{
    m_Data.push_back(CData{text, 0});
}

void CDataTag::AddInt(int value)
{
    m_Data.push_back(CData{String::FromInt(value), 1});
}

mstring CDataTag::GetString(int index, const mstring& defaultText) const
{
    if (index < 0 || index >= GetCount() || m_Data[index].number != 0)
        return defaultText;
    return m_Data[index].text;
}

int CDataTag::GetInt(int index) const
{
    if (index < 0 || index >= GetCount() || m_Data[index].number == 0)
        return 0;
    return String::ToInt(m_Data[index].text);
}

} // namespace Vexa
