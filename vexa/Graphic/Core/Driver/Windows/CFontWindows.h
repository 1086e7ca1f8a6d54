#pragma once
// The font of the Windows font driver: the values it was made with, nothing more.

#include "vexa/Graphic/Core/Driver/Windows/IFont.h"

namespace Vexa
{

class CFontWindows : public IFont
{
public:
    CFontWindows(const mstring& face, int width, int height, bool antialias, bool bold, bool italic)
        : m_Face(face), m_Width(width), m_Height(height), m_AntiAlias(antialias), m_Bold(bold),
          m_Italic(italic)
    {
    }

    mstring GetName() const override { return m_Face; }
    SIZE2DI GetSize() const override { return SIZE2DI{m_Width, m_Height}; }
    bool IsAntiAlias() const override { return m_AntiAlias; }
    bool IsBold() const override { return m_Bold; }
    bool IsItalic() const override { return m_Italic; }

private:
    const mstring m_Face;
    const int m_Width;
    const int m_Height;
    const bool m_AntiAlias;
    const bool m_Bold;
    const bool m_Italic;
};

} // namespace Vexa
