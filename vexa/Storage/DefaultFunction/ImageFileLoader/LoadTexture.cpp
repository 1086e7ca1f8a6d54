/*
 * Decodes picture files for the storage functions, either directly through LoadTexture or through
 * CPictureCache, which hands out one shared texture while a file's bytes stay the same. Load reads
 * the whole file, looks for an entry with equal bytes under the lock, decodes without the lock on
 * a miss and locks again to store the result. m_Held is the sum of the sizes of the entries in
 * m_Entries, so adding or removing an entry must change both under the same lock.
 */
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/WarningLog.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageFile.h"
#include "vexa/Storage/MakeStorageKey.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

namespace
{
boost::shared_ptr<LoadTextureReturn> Returning(const boost::shared_ptr<CTextureBufferMemory>& texture)
{
    auto result = boost::make_shared<LoadTextureReturn>();
    result->m_Texture = texture;
    return result;
}

boost::shared_ptr<CTextureBufferMemory> Decode(const mstring& fileName)
{
    auto texture = boost::make_shared<CTextureBufferMemory>();
    LoadImageFile(fileName, *texture);
    return texture;
}

std::size_t PictureBytes(CTextureBufferMemory& texture)
{
    const SIZE2DI size = texture.GetSize();
    // Four bytes a pixel at most, whatever the format.
    return size.w > 0 && size.h > 0 ? static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h) * 4
                                    : 0;
}
} // namespace

boost::shared_ptr<StorageFunction::IReturnParam>
LoadTexture(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
{
    return Returning(Decode(fileName));
}

// A hit still costs reading the file, and saves only the decoding. Both the hit and the miss
// return a new LoadTextureReturn around the texture, so the result object itself is not shared
// between requests.
boost::shared_ptr<StorageFunction::IReturnParam> CPictureCache::Load(const mstring& fileName)
{
    std::vector<unsigned char> bytes;
    try
    {
        ReadFileAll(bytes, fileName);
    }
    catch (const CException&)
    {
        // The decoder reports an unreadable file in its own words.
        return Returning(Decode(fileName));
    }
    const mstring key = MakeStorageKey(fileName);
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        auto it = m_Entries.find(key);
        // The whole contents are compared, not a date or a checksum, so a file rewritten at the
        // same length is still noticed.
        if (it != m_Entries.end() && it->second.bytes == bytes)
        {
            it->second.lastUse = ++m_Uses;
            return Returning(it->second.texture);
        }
        // The name is known but its bytes differ: the stale entry goes before decoding, so it is
        // gone even when the new decode throws.
        if (it != m_Entries.end())
        {
            m_Held -= it->second.size;
            m_Entries.erase(it);
        }
    }
    // Decoded outside the lock; a failure throws as LoadTexture's does and keeps nothing. A picture that
    // decoded with a warning (a cut JPEG) is not kept either, so each load of it warns again.
    const std::uint64_t warnings = WarningLog::LinesOnThisThread();
    const boost::shared_ptr<CTextureBufferMemory> texture = Decode(fileName);
    const bool warned = WarningLog::LinesOnThisThread() != warnings;
    // Must be taken before bytes is moved into the entry. A 10000-byte file of 100 x 50 pixels
    // counts as 10000 + 20000 = 30000.
    const std::size_t size = bytes.size() + PictureBytes(*texture);
    std::lock_guard<std::mutex> guard(m_Lock);
    ++m_Decodes;
    // A picture larger than the whole limit is handed out without being stored; otherwise MakeRoom
    // would empty the cache and still not fit it.
    if (warned || size > m_Limit)
        return Returning(texture);
    if (auto it = m_Entries.find(key); it != m_Entries.end())
    {
        // Another thread decoded the same name meanwhile: keep the newer one.
        m_Held -= it->second.size;
        m_Entries.erase(it);
    }
    // Room is made before the new entry exists: a fresh entry has lastUse 0 and would itself be
    // picked as the oldest.
    MakeRoom(size);
    ENTRY& entry = m_Entries[key];
    entry.bytes = std::move(bytes);
    entry.texture = texture;
    entry.size = size;
    entry.lastUse = ++m_Uses;
    m_Held += size;
    return Returning(texture);
}

void CPictureCache::MakeRoom(std::size_t incoming)
{
    // With a limit of 100, 90 held and 30 coming, dropping an entry of 15 leaves 75 + 30 = 105, so
    // one more goes. The empty test ends the loop whatever the incoming size is.
    while (!m_Entries.empty() && m_Held + incoming > m_Limit)
    {
        auto oldest = m_Entries.begin();
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        m_Held -= oldest->second.size;
        m_Entries.erase(oldest);
    }
}

int CPictureCache::GetDecodeCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Decodes;
}

std::size_t CPictureCache::GetHeldBytes() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Held;
}

} // namespace Vexa
