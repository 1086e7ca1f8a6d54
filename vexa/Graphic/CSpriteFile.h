#pragma once
// A handle on an XML sprite file. Files are read once and shared by every handle of the same path
// (letter case aside) until the last handle lets go.

#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/SpriteFileData.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CSpriteFile
{
public:
    struct SPRITEFILE : SPRITEFILEDATA
    {
        CTextureFile texture; // loading starts when the file is read
    };

    CSpriteFile() = default;
    CSpriteFile(const CSpriteFile&) = default;
    CSpriteFile& operator=(const CSpriteFile&) = default;
    ~CSpriteFile() { Release(); }

    // Drops the current file, then shares the cached file of the path or reads it (CException when the
    // XML or the sprite file is damaged).
    void Load(const mstring& path);
    void Release();

    const boost::shared_ptr<SPRITEFILE>& GetFile() const { return m_File; }
    const mstring& GetPath() const { return m_Path; }

private:
    boost::shared_ptr<SPRITEFILE> m_File;
    mstring m_Path;
};

} // namespace Vexa
