#pragma once
// Storage function 1: reads a picture file (BMP, PNG or JPEG, recognised by its first bytes) into a new
// memory texture on the storage thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Storage/StorageFunction.h"

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace Vexa
{

class LoadTextureReturn : public StorageFunction::IReturnParam
{
public:
    boost::shared_ptr<CTextureBufferMemory> m_Texture;
};

// The parameter is not used. Throws CException for a file that cannot be opened or read.
boost::shared_ptr<StorageFunction::IReturnParam>
LoadTexture(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param);

// The pictures decoded lately, each kept with the file bytes it was decoded from. Scenes let go of their
// pictures when they end and the next scene often asks for the same files again (the text window, the
// menus, the field's parts): a file whose bytes are still the ones decoded gives the same memory texture
// again without decoding it. A file that changed is decoded anew, so saved thumbnails written over stay
// right. The decoded pictures and file bytes held stay under the limit, the least recently used going
// first. The texture handed out is shared, and only read after its load (the graphics core copies it onto
// the device). Safe to use from several threads.
class CPictureCache
{
public:
    static constexpr std::size_t DEFAULT_LIMIT = 96u << 20;

    explicit CPictureCache(std::size_t limit = DEFAULT_LIMIT) : m_Limit(limit) {}

    // As LoadTexture does, through the cache.
    boost::shared_ptr<StorageFunction::IReturnParam> Load(const mstring& fileName);

    // Decodes done so far, and the bytes held (tests).
    int GetDecodeCount() const;
    std::size_t GetHeldBytes() const;

private:
    struct ENTRY
    {
        std::vector<unsigned char> bytes;
        boost::shared_ptr<CTextureBufferMemory> texture;
        std::size_t size = 0; // bytes of the file and of the decoded picture
        std::uint64_t lastUse = 0;
    };

    // Under the lock: drops the least recently used entries until `incoming` more bytes fit.
    void MakeRoom(std::size_t incoming);

    const std::size_t m_Limit;
    mutable std::mutex m_Lock;
    std::map<mstring, ENTRY> m_Entries;
    std::size_t m_Held = 0;
    std::uint64_t m_Uses = 0;
    int m_Decodes = 0;
};

} // namespace Vexa
