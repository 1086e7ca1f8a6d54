#pragma once
// An index-buffer handle of a model: a name only; the model file owns the buffer.

#include "vexa/Graphic/CIndex.h"

namespace Vexa
{

class CIndexModel : public CIndex
{
public:
    CIndexModel() = default;
    explicit CIndexModel(const mstring& name) : m_Name(name) {}
    CIndexModel(const CIndexModel& other) : CIndex(), m_Name(other.m_Name) {}
    CIndexModel& operator=(const CIndexModel& other)
    {
        m_Name = other.m_Name;
        return *this;
    }

    mstring GetName() override { return m_Name; }

private:
    mstring m_Name;
};

} // namespace Vexa
