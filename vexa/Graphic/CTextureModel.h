#pragma once
// A texture handle made from a size, a name and a format. It registers and deletes nothing: whoever
// makes it owns the device texture of that name.

#include "vexa/Graphic/CTexture.h"

namespace Vexa
{

class CTextureModel : public CTexture
{
public:
    CTextureModel() = default;
    CTextureModel(const SIZE2DI& size, const mstring& name, PIXELFORMAT format)
        : m_Size(size), m_Name(name), m_Format(format)
    {
    }
    CTextureModel(const CTextureModel& other)
        : CTexture(), m_Size(other.m_Size), m_Name(other.m_Name), m_Format(other.m_Format)
    {
    }
    CTextureModel& operator=(const CTextureModel& other)
    {
        m_Size = other.m_Size;
        m_Name = other.m_Name;
        m_Format = other.m_Format;
        return *this;
    }

    SIZE2DI GetSize() override { return m_Size; }
    PIXELFORMAT GetFormat() override { return m_Format; }
    mstring GetName() override { return m_Name; }

private:
    SIZE2DI m_Size{};
    mstring m_Name;
    PIXELFORMAT m_Format = PIXELFORMAT_NONE;
};

} // namespace Vexa
