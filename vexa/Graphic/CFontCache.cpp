#include "vexa/Graphic/CFontCache.h"

#include "vexa/Auxiliary/String.h"

#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/ConvertSurfaceRect.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <tuple>

namespace Vexa
{

namespace
{
// Process-wide: every glyph texture ever made takes the next number.
unsigned int g_NextFontTextureId = 0;
} // namespace

mstring CFontCache::CTextureFont::MakeName(unsigned int id)
{
    char text[32];
    std::snprintf(text, sizeof(text), "TEXTURE_FONT_%08x", id);
    return String::FromASCII(text);
}

mstring CFontCache::CTextureFont::GetName()
{
    return m_Info ? MakeName(m_Info->id) : mstring();
}

CFontCache::CTextureFont CFontCache::CTextureFont::Create(CSurfaceBufferMemory& picture)
{
    auto image = boost::make_shared<CTextureBufferMemory>();
    image->Create(picture.GetSize(), picture.GetFormat());
    ConvertSurfaceRect(nullptr, *image->GetSurface(0), picture, nullptr);

    const unsigned int id = g_NextFontTextureId;
    if (CGraphic* graphic = GetGlobalPointer())
        graphic->RegistTexture(MakeName(id), image);
    CTextureFont texture;
    texture.m_Info.reset(new INFO{picture.GetSize(), picture.GetFormat(), id}, &CTextureFont::Release);
    ++g_NextFontTextureId;
    return texture;
}

void CFontCache::CTextureFont::Release(INFO* info)
{
    if (CGraphic* graphic = GetGlobalPointer())
        graphic->DeleteTexture(MakeName(info->id));
    delete info;
}

bool CFontCache::KeyLess::operator()(const KEY& a, const KEY& b) const
{
    if (a.code != b.code)
        return a.code < b.code;
    if (const int c = a.face.compare(b.face); c != 0)
        return c < 0;
    // Flags order true before false: compare them negated.
    return std::make_tuple(a.width, a.height, !a.antialias, !a.bold, !a.italic) <
           std::make_tuple(b.width, b.height, !b.antialias, !b.bold, !b.italic);
}

CFontCache::CFontCache()
{
    Trim();
}

CFontCache::KEY CFontCache::MakeKey(unsigned int code, const IFont& font)
{
    const SIZE2DI size = font.GetSize();
    return KEY{font.GetName(), size.w, size.h, code, font.IsAntiAlias(), font.IsBold(), font.IsItalic()};
}

CTexture* CFontCache::GetTexture(unsigned int code, const boost::shared_ptr<IFont>& font)
{
    KEY key = MakeKey(code, *font);
    auto found = m_Keys.find(key);
    if (found == m_Keys.end())
    {
        // Insert: the picture is made first, so a failing rasterisation leaves no entry behind.
        const boost::shared_ptr<CSurfaceBufferMemory> picture = m_FontDriver->Rasterize(font, code);
        CTextureFont texture = CTextureFont::Create(*picture);
        found = m_Keys.emplace(std::move(key), m_Recency.end()).first;
        m_Recency.push_back(ENTRY{found, std::move(texture), ++m_Stamp, m_Frame});
        found->second = std::prev(m_Recency.end());
    }
    Touch(found);
    return &found->second->texture;
}

void CFontCache::Touch(KeyTable::iterator key)
{
    ENTRY& entry = *key->second;
    entry.stamp = ++m_Stamp;
    entry.frame = m_Frame;
    m_Recency.splice(m_Recency.end(), m_Recency, key->second);
}

void CFontCache::Trim()
{
    while (static_cast<int>(m_Keys.size()) > CAPACITY && m_Recency.front().frame != m_Frame)
    {
        m_Keys.erase(m_Recency.front().key);
        m_Recency.pop_front();
    }
    ++m_Frame;
}

void CFontCache::Clear()
{
    while (!m_Recency.empty())
    {
        m_Keys.erase(m_Recency.front().key);
        m_Recency.pop_front();
    }
}

} // namespace Vexa
