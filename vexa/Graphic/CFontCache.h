#pragma once
// The glyph cache of the graphics front end: each distinct (font, character) is rasterised once by
// the font driver, uploaded as a small texture and kept while it is in use. Least recently used glyphs
// are dropped at the end of a frame when more than the capacity are held, but never one that the frame
// just ended drew, so a page showing more glyphs than the capacity does not upload them again each frame.
// The glyphs of a text about to be shown can be rasterised ahead on the storage thread (Prefetch): their
// first use then only uploads the picture made there, the same picture GetTexture would have made.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/Core/Driver/Windows/IFontDriver.h"
#include "vexa/Storage/StorageFunction.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

namespace Vexa
{

class CTextureBufferMemory;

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
        // The same upload of a picture held nowhere else: its pixels become the texture's, uncopied.
        static CTextureFont Create(CSurfaceBufferMemory&& picture);

        SIZE2DI GetSize() override { return m_Info ? m_Info->size : SIZE2DI{0, 0}; }
        PIXELFORMAT GetFormat() override { return m_Info ? m_Info->format : PIXELFORMAT_NONE; }
        mstring GetName() override;

        // The name of the texture of an id.
        static mstring MakeName(unsigned int id);

    private:
        // Registers the glyph texture of the image under the next id.
        static CTextureFont Register(const boost::shared_ptr<CTextureBufferMemory>& image);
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
    // Pictures rasterised ahead and not yet used are held up to this many; Prefetch asks for no more.
    static constexpr int AHEAD_CAPACITY = 2 * CAPACITY;

    CFontCache();
    // Lets go of the requests still on the storage thread.
    ~CFontCache();
    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;

    void SetFontDriver(const boost::shared_ptr<IFontDriver>& driver) { m_FontDriver = driver; }

    // The texture of one character of a font, rasterised and uploaded on its first use. The pointer
    // stays valid at least until the next Trim.
    CTexture* GetTexture(unsigned int code, const boost::shared_ptr<IFont>& font);

    // Asks the storage thread to rasterise the characters of text (line feeds, tabs and carriage returns
    // aside) that are neither cached nor already asked for. Without a running storage core it does
    // nothing: GetTexture rasterises them on first use as ever.
    void Prefetch(const mstring& text, const boost::shared_ptr<IFont>& font);

    // Rasterises at once, with the font driver's RasterizeMany, the glyphs of codes (in their order,
    // each once) that are neither cached nor held ahead, when there are at least BATCH_GLYPHS of them:
    // a text about to be drawn hands its codes here so that a page of new glyphs is rasterised on
    // several threads. The pictures wait ahead for their first GetTexture; a glyph whose rasterising
    // failed is rasterised again there, where the failure is raised.
    void RasterizeMissing(const std::vector<unsigned int>& codes, const boost::shared_ptr<IFont>& font);
    static constexpr int BATCH_GLYPHS = 16;

    // Takes in the pictures of finished Prefetch requests; GetTexture does it before rasterising a glyph.
    void CollectAhead();

    // The number of pictures rasterised ahead and not yet used.
    int GetAheadCount() const { return static_cast<int>(m_Ahead.size()); }
    // True while a Prefetch request is on the storage thread.
    bool IsPrefetching() const { return !m_Requests.empty(); }

    // The storage function of Prefetch (STORAGEFUNCTION_RASTERIZEGLYPHS): rasterises the request's
    // characters with its font driver. A character whose rasterisation fails gets no picture; its first
    // use rasterises it again on the game thread and the failure is raised there.
    static boost::shared_ptr<StorageFunction::IReturnParam>
    RasterizeAhead(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param);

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

    struct REQUEST
    {
        int slot;
        std::vector<KEY> keys; // in the order of the request's characters
    };

    KeyTable m_Keys;
    Recency m_Recency; // oldest first
    std::int64_t m_Stamp = 0;
    std::int64_t m_Frame = 0;
    boost::shared_ptr<IFontDriver> m_FontDriver;
    // Requests on the storage thread, the keys they cover, and the pictures they made.
    std::vector<REQUEST> m_Requests;
    std::set<KEY, KeyLess> m_Requested;
    std::map<KEY, boost::shared_ptr<CSurfaceBufferMemory>, KeyLess> m_Ahead;
};

} // namespace Vexa
