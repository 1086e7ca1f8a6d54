#pragma once
// A vertex-buffer handle of a model: a name only; the model file owns the buffer.

#include "vexa/Graphic/CVertex.h"

namespace Vexa
{

class CVertexModel : public CVertex
{
public:
    CVertexModel() = default;
    explicit CVertexModel(const mstring& name) : m_Name(name) {}
    CVertexModel(const CVertexModel& other) : CVertex(), m_Name(other.m_Name) {}
    CVertexModel& operator=(const CVertexModel& other)
    {
        m_Name = other.m_Name;
        return *this;
    }

    mstring GetName() override { return m_Name; }

private:
    mstring m_Name;
};

} // namespace Vexa
