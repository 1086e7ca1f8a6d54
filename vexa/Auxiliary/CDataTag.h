#pragma once
// One record of a data file: a lower-case name and a row of values in file order.

#include "vexa/Auxiliary/CData.h"

#include <vector>

namespace Vexa
{

class CDataTag
{
public:
    CDataTag() = default;

    // Stored lower-cased.
    void SetName(const mstring& name);
    const mstring& GetName() const { return m_Name; }

    void AddString(const mstring& text);
    // The decimal text of the value, as a number.
    void AddInt(int value);
    // A value as read from a file.
    void AddData(const CData& data) { m_Data.push_back(data); }

    int GetCount() const { return static_cast<int>(m_Data.size()); }
    // The text of a string value at the index, else the default.
    mstring GetString(int index, const mstring& defaultText) const;
    // The decimal value of a number value at the index, else 0.
    int GetInt(int index) const;
    const std::vector<CData>& GetData() const { return m_Data; }

private:
    mstring m_Name;
    std::vector<CData> m_Data;
};

} // namespace Vexa
