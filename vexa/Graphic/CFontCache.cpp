#include "vexa/Graphic/CFontCache.h"

#include "vexa/Auxiliary/String.h"

#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/ConvertSurfaceRect.h"
#include "vexa/Storage/CStorageCore.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <tuple>
#include <unordered_set>

namespace Vexa
{

namespace
{
// Process-wide: every glyph texture ever made takes the next number.
unsigned int g_NextFontTextureId = 0;

// What the storage thread is given for a Prefetch: the driver and font to rasterise with and the codes.
struct AheadRequest : StorageFunction::IFunctionParam
{
    boost::shared_ptr<IFontDriver> driver;
    boost::shared_ptr<IFont> font;
    std::vector<unsigned int> codes;
};

// The pictures, one for each code of the request, null where rasterising failed.
struct AheadResult : StorageFunction::IReturnParam
{
    std::vector<boost::shared_ptr<CSurfaceBufferMemory>> pictures;
};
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
    return Register(image);
}

CFontCache::CTextureFont CFontCache::CTextureFont::Create(CSurfaceBufferMemory&& picture)
{
    // A picture of the font driver is a plain top-down surface, what the copy would make of it.
    if (picture.IsBottomUp())
        return Create(picture);
    auto image = boost::make_shared<CTextureBufferMemory>();
    image->Adopt(std::move(picture));
    return Register(image);
}

CFontCache::CTextureFont
CFontCache::CTextureFont::Register(const boost::shared_ptr<CTextureBufferMemory>& image)
{
    const SIZE2DI size = image->GetSize();
    const PIXELFORMAT format = image->GetFormat();
    const unsigned int id = g_NextFontTextureId;
    if (CGraphic* graphic = GetGlobalPointer())
        graphic->RegistTexture(MakeName(id), image);
    CTextureFont texture;
    texture.m_Info.reset(new INFO{size, format, id}, &CTextureFont::Release);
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

CFontCache::~CFontCache()
{
    if (CStorageCore* storage = CStorageCore::GetGlobalPointer())
    {
        for (const REQUEST& request : m_Requests)
            storage->PostRelease(request.slot);
    }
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
        // Insert: the picture is made first, so a failing rasterisation leaves no entry behind. One
        // rasterised ahead is used when it is there.
        boost::shared_ptr<CSurfaceBufferMemory> picture;
        if (!m_Requests.empty())
            CollectAhead();
        if (const auto ahead = m_Ahead.find(key); ahead != m_Ahead.end())
        {
            picture = std::move(ahead->second);
            m_Ahead.erase(ahead);
        }
        else
        {
            picture = m_FontDriver->Rasterize(font, code);
        }
        // The picture is held nowhere else (unless a driver keeps it): its pixels go to the texture.
        CTextureFont texture = picture.use_count() == 1 ? CTextureFont::Create(std::move(*picture))
                                                        : CTextureFont::Create(*picture);
        found = m_Keys.emplace(std::move(key), m_Recency.end()).first;
        m_Recency.push_back(ENTRY{found, std::move(texture), ++m_Stamp, m_Frame});
        found->second = std::prev(m_Recency.end());
    }
    Touch(found);
    return &found->second->texture;
}

void CFontCache::Prefetch(const mstring& text, const boost::shared_ptr<IFont>& font)
{
    CStorageCore* storage = CStorageCore::GetGlobalPointer();
    if (!storage || !m_FontDriver || !font)
        return;
    auto request = boost::make_shared<AheadRequest>();
    std::vector<KEY> keys;
    const int room = AHEAD_CAPACITY - static_cast<int>(m_Ahead.size() + m_Requested.size());
    for (const mchar code : text)
    {
        if (code == 9 || code == 10 || code == 13 || static_cast<int>(keys.size()) >= room)
            continue;
        KEY key = MakeKey(code, *font);
        if (m_Keys.count(key) || m_Ahead.count(key) || !m_Requested.insert(key).second)
            continue;
        request->codes.push_back(code);
        keys.push_back(std::move(key));
    }
    if (keys.empty())
        return;
    request->driver = m_FontDriver;
    request->font = font;
    int slot = 0;
    try
    {
        slot = storage->PostRequest(request, STORAGEFUNCTION_RASTERIZEGLYPHS, mstring());
    }
    catch (const CException&)
    {
        // Every slot is taken: the glyphs are rasterised on first use instead.
        for (const KEY& key : keys)
            m_Requested.erase(key);
        return;
    }
    m_Requests.push_back(REQUEST{slot, std::move(keys)});
}

void CFontCache::RasterizeMissing(const std::vector<unsigned int>& codes,
                                  const boost::shared_ptr<IFont>& font)
{
    if (!m_FontDriver || !font || codes.size() < static_cast<std::size_t>(BATCH_GLYPHS))
        return;
    if (!m_Requests.empty())
        CollectAhead();
    // One key is reused for every code: only the code differs.
    KEY key = MakeKey(0, *font);
    // Each missing code once, in the order the text first draws it.
    std::vector<unsigned int> missing;
    std::unordered_set<unsigned int> seen;
    for (const unsigned int code : codes)
    {
        key.code = code;
        if (!m_Keys.count(key) && !m_Ahead.count(key) && seen.insert(code).second)
            missing.push_back(code);
    }
    if (missing.size() < static_cast<std::size_t>(BATCH_GLYPHS))
        return;
    auto pictures = m_FontDriver->RasterizeMany(font, missing);
    for (std::size_t i = 0; i < missing.size() && i < pictures.size(); ++i)
    {
        if (!pictures[i])
            continue;
        key.code = missing[i];
        m_Ahead.emplace(key, std::move(pictures[i]));
    }
}

void CFontCache::CollectAhead()
{
    CStorageCore* storage = CStorageCore::GetGlobalPointer();
    for (auto request = m_Requests.begin(); request != m_Requests.end();)
    {
        if (storage && storage->IsExecuting(request->slot))
        {
            ++request;
            continue;
        }
        boost::shared_ptr<AheadResult> result;
        if (storage)
        {
            try
            {
                result = boost::dynamic_pointer_cast<AheadResult>(storage->TakeResult(request->slot));
            }
            catch (const CException&)
            {
                // The request failed as a whole (no storage function, say): its glyphs are rasterised
                // on first use, where a failure of their own is raised.
            }
        }
        for (std::size_t i = 0; i < request->keys.size(); ++i)
        {
            const KEY& key = request->keys[i];
            if (result && i < result->pictures.size() && result->pictures[i] && !m_Keys.count(key))
                m_Ahead.emplace(key, result->pictures[i]);
            m_Requested.erase(key);
        }
        request = m_Requests.erase(request);
    }
}

boost::shared_ptr<StorageFunction::IReturnParam>
CFontCache::RasterizeAhead(const mstring&, const boost::shared_ptr<StorageFunction::IFunctionParam>& param)
{
    auto result = boost::make_shared<AheadResult>();
    const auto request = boost::dynamic_pointer_cast<AheadRequest>(param);
    if (!request || !request->driver)
        return result;
    result->pictures = request->driver->RasterizeMany(request->font, request->codes);
    return result;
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
    m_Ahead.clear();
    while (!m_Recency.empty())
    {
        m_Keys.erase(m_Recency.front().key);
        m_Recency.pop_front();
    }
}

} // namespace Vexa
