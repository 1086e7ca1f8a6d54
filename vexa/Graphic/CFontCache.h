#pragma once
// The glyph cache of the graphics front end: each distinct (font, character) is rasterised once by
// the font driver, uploaded as a small texture and kept while it is in use. Least recently used glyphs
// are dropped at the end of a frame when more than the capacity are held, but never one that the frame
// just ended drew, so a page showing more glyphs than the capacity does not upload them again each frame.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/Core/Driver/Windows/IFontDriver.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <map>

namespace Vexa
{

class CFontCache
{
public:
    // A glyph texture. Copies share their INFO; the last holder's release deletes the device texture.
    class CTextureFont : public CTexture
    {
    public:
        struct INFO
        {
            SIZE2DI size;
            PIXELFORMAT format;
            unsigned int id;
        };

        CTextureFont() = default;
        // Uploads a glyph picture as the texture "TEXTURE_FONT_%08x" of the next id.
        static CTextureFont Create(CSurfaceBufferMemory& picture);

        SIZE2DI GetSize() override { return m_Info ? m_Info->size : SIZE2DI{0, 0}; }
        PIXELFORMAT GetFormat() override { return m_Info ? m_Info->format : PIXELFORMAT_NONE; }
        mstring GetName() override;

        // The name of the texture of an id.
        static mstring MakeName(unsigned int id);

    private:
        static void Release(INFO* info);
        boost::shared_ptr<INFO> m_Info;
    };

    struct KEY
    {
        mstring face;
        int width;
        int height;
        unsigned int code;
        bool antialias;
        bool bold;
        bool italic;
    };

    // Code first, then face, cell size and the flags (true before false).
    struct KeyLess
    {
        bool operator()(const KEY& a, const KEY& b) const;
    };

    static constexpr int CAPACITY = 200;

    CFontCache();

    void SetFontDriver(const boost::shared_ptr<IFontDriver>& driver) { m_FontDriver = driver; }

    // The texture of one character of a font, rasterised and uploaded on its first use. The pointer
    // stays valid at least until the next Trim.
    CTexture* GetTexture(unsigned int code, const boost::shared_ptr<IFont>& font);

    // Ends a frame of use: drops least recently used glyphs down to the capacity, sparing every glyph
    // used since the previous Trim.
    void Trim();

    // Releases every glyph, the least recently used first.
    void Clear();

    int GetCount() const { return static_cast<int>(m_Keys.size()); }

    static KEY MakeKey(unsigned int code, const IFont& font);

private:
    struct ENTRY;
    using Recency = std::list<ENTRY>;
    using KeyTable = std::map<KEY, Recency::iterator, KeyLess>;
    struct ENTRY
    {
        KeyTable::iterator key;
        CTextureFont texture;
        std::int64_t stamp;
        std::int64_t frame; // the frame of the entry's last use
    };

    void Touch(KeyTable::iterator key);

    KeyTable m_Keys;
    Recency m_Recency; // oldest first
    std::int64_t m_Stamp = 0;
    std::int64_t m_Frame = 0;
    boost::shared_ptr<IFontDriver> m_FontDriver;
};

} // namespace Vexa
