#pragma once
// The mount table of pack archives: mount keys (folder names such as \adv) to the archives mounted
// under them, in mounting order. Lookups run on the storage and the game thread while the game thread
// mounts, so the table has a lock of its own.

#include "vexa/Auxiliary/CCriticalSection.h"
#include "vexa/Auxiliary/FileIO/CPackFile.h"

#include <list>
#include <utility>
#include <vector>

namespace Vexa
{

class CPackFileManager
{
public:
    // The one table of the program.
    static CPackFileManager& GetInstance();

    // Never throws for a missing archive (a warning line); the key is the mount name, or the path's text
    // before its first '.' when the name is empty.
    void Mount(const mstring& path, const mstring& name);
    // Removes the archive mounted from path under the key made of path's text before its first '.';
    // when no archive of that key has this path, every archive of the key goes (the movie mounts
    // "opening_low.dat" or "opening.dat" under \opening and unmounts with "opening.dat").
    void Unmount(const mstring& path);

    // Walks the folders of the path up from the nearest, asking every archive of every matching key in
    // mounting order; the first that holds the rest of the path opens it. Throws CException when none.
    boost::shared_ptr<IFileRead> Open(const mstring& path);
    bool IsExist(const mstring& path);

    static mstring MakeKey(const mstring& name);

private:
    using PackList = std::list<boost::shared_ptr<CPackFile>>;

    // An archive holding the path and the path's name inside it.
    using Candidate = std::pair<boost::shared_ptr<CPackFile>, mstring>;
    // The archives holding the path, in the order of the walk (only the first when firstOnly); false
    // when no key on the folder chain is mounted.
    bool Find(const mstring& path, bool firstOnly, std::vector<Candidate>& found);

    CCriticalSection m_Lock;
    std::map<mstring, PackList> m_Mounts;
};

} // namespace Vexa
