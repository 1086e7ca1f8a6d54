#include "vexa/Graphic/CSpriteFile.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLDocument.h"

#include <map>

namespace Vexa
{

namespace
{

// Game thread only, like every user of sprite files. Never destroyed: a file still cached at exit
// would otherwise release its texture after the tables it needs are gone.
std::map<mstring, boost::shared_ptr<CSpriteFile::SPRITEFILE>>& Cache()
{
    static auto* cache = new std::map<mstring, boost::shared_ptr<CSpriteFile::SPRITEFILE>>();
    return *cache;
}

} // namespace

void CSpriteFile::Load(const mstring& path)
{
    Release();
    const mstring key = String::ToLower(path);
    auto it = Cache().find(key);
    if (it == Cache().end())
    {
        CXMLDocument document;
        document.Load(path);
        boost::shared_ptr<SPRITEFILE> file(new SPRITEFILE());
        static_cast<SPRITEFILEDATA&>(*file) = ReadSpriteFileData(*document.GetRoot(), path);
        if (!file->textureName.empty())
            file->texture.LoadFile(file->textureName);
        it = Cache().emplace(key, file).first;
    }
    m_File = it->second;
    m_Path = path;
}

void CSpriteFile::Release()
{
    if (!m_File)
        return;
    const auto it = Cache().find(String::ToLower(m_Path));
    // This handle and the cache: nobody else uses the file.
    if (it != Cache().end() && it->second.use_count() <= 2)
        Cache().erase(it);
    m_File.reset();
    m_Path.clear();
}

} // namespace Vexa
