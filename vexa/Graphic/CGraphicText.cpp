// Text drawing of CGraphic: one textured quad per character from the glyph cache (or the gaiji
// table), laid out in cells horizontally or in vertical columns.

#include "vexa/Graphic/CGraphic.h"

#include "vexa/Graphic/CalcStringSize.h"
#include "vexa/Graphic/TriangleStrip.h"
#include "vexa/Graphic/Vertex2D.h"

#include <vector>

namespace Vexa
{

CTexture* CGraphic::GetCharTexture(const boost::shared_ptr<IFont>& font, unsigned int code)
{
    auto gaiji = m_Gaiji.find(code);
    if (gaiji != m_Gaiji.end())
        return &gaiji->second;
    return m_FontCache.GetTexture(code, font);
}

void CGraphic::PrefetchString(const boost::shared_ptr<IFont>& font, const mstring& text)
{
    mstring glyphs;
    for (const mchar code : text)
    {
        if (!m_Gaiji.count(code))
            glyphs.push_back(code);
    }
    m_FontCache.Prefetch(glyphs, font);
}

void CGraphic::DrawString(const POINT2DF& position, const boost::shared_ptr<IFont>& font,
                          const COLOR_A8R8G8B8& colour, const mstring& text, int count, int layout)
{
    // Before Initialize there is no frame to draw into, nor the shaders a draw sets.
    if (!m_Frame)
        return;
    if (text.empty())
        return;
    const SIZE2DI cell = font->GetSize();
    const float cw = static_cast<float>(cell.w);
    const float ch = static_cast<float>(cell.h);
    const float x0 = position.x - 0.5f;
    const float y0 = position.y - 0.5f;
    const float longest = static_cast<float>(MeasureText(text).longestLine);

    // The first line's origin and the advance direction; unknown layouts act as STRINGLAYOUT_LEFT.
    POINT2DF line{x0, y0};
    bool vertical = false;
    switch (layout)
    {
    case STRINGLAYOUT_RIGHT:
        line.x = x0 - cw * longest;
        break;
    case STRINGLAYOUT_VERTICAL:
        line.x = x0 - 2 * cw;
        vertical = true;
        break;
    case STRINGLAYOUT_VERTICAL_UP:
        line = POINT2DF{x0 - 2 * cw, y0 - (longest - 1) * ch};
        vertical = true;
        break;
    default:
        break;
    }

    // The glyphs the text draws that are not cached yet are rasterised together first. The list of the
    // text's codes keeps its storage from one call to the next.
    thread_local std::vector<unsigned int> codes;
    codes.clear();
    {
        int taken = 0;
        for (const mchar code : text)
        {
            if (code == 10)
                continue;
            if (count >= 0 && taken >= count)
                break;
            ++taken;
            if (code != 9 && code != 13 && !m_Gaiji.count(code))
                codes.push_back(code);
        }
    }
    m_FontCache.RasterizeMissing(codes, font);

    // Text draws with the same depth, culling and filter state as every other 2D call.
    Set2DStates();
    SetVertexShader(m_VertexShaderSprite[0]);
    SetPixelShader(m_PixelShaderFont[0]);

    POINT2DF cursor = line;
    int shown = 0;
    for (const mchar code : text)
    {
        if (code == 10)
        {
            if (vertical)
                line.x -= 2 * cw;
            else
                line.y += ch;
            cursor = line;
            continue;
        }
        // count is the number of characters other than line feeds to process; negative means all.
        if (count >= 0 && shown >= count)
            break;
        ++shown;
        if (code == 9 || code == 13)
            continue; // they take no cell, as the measuring rule says
        const float gw = code > 255 ? 2 * cw : cw;
        CTexture* texture = GetCharTexture(font, code);
        const SIZE2DI picture = texture->GetSize();
        const SIZE2DI device = texture->GetTextureSize();
        if (device.w != 0 && device.h != 0)
        {
            const float u = static_cast<float>(picture.w) / static_cast<float>(device.w);
            const float v = static_cast<float>(picture.h) / static_cast<float>(device.h);
            const VERTEX_SPRITE vertices[4] = {
                {cursor.x, cursor.y, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                {cursor.x + gw, cursor.y, 0.0f, 1.0f, colour, u, 0.0f},
                {cursor.x, cursor.y + ch, 0.0f, 1.0f, colour, 0.0f, v},
                {cursor.x + gw, cursor.y + ch, 0.0f, 1.0f, colour, u, v},
            };
            SetTexture(*texture, 0);
            Post(MakeTriangleStrip(vertices, 4));
        }
        if (vertical)
            cursor.y += ch;
        else
            cursor.x += gw;
    }
}

} // namespace Vexa
