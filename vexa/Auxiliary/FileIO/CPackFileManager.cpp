/*
 * Resolves game paths to entries of the mounted pack archives. Mount files a loaded archive under
 * a lower-case folder key, and Find climbs a path's folders through those keys to collect the
 * candidates that Open and IsExist work on. The table is read and changed only under m_Lock, while
 * loading an archive and opening an entry run outside it.
 */
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <boost/make_shared.hpp>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Auxiliary\\FileIO\\CPackFileManager";
const int LINE_MISSING_ARCHIVE = 402;
const int LINE_NOT_LISTED = 315;
const int LINE_NO_ARCHIVE = 546;

// The archive path's text before its first '.', the key part of an archive mounted without a name.
mstring KeyPartOfPath(const mstring& path)
{
    // A dot in a folder name cuts there too: "adv.dat" gives "adv", but "data.v1\adv.dat" gives
    // "data".
    const std::size_t dot = path.find('.');
    return dot == mstring::npos ? path : path.substr(0, dot);
}
} // namespace

CPackFileManager& CPackFileManager::GetInstance()
{
    static CPackFileManager manager;
    return manager;
}

mstring CPackFileManager::MakeKey(const mstring& name)
{
    // The leading backslash gives a top-level name a folder part of its own: "adv/bg.png" becomes
    // "\adv\bg.png". Case is kept, so callers lower the text first.
    mstring key;
    key.reserve(name.size() + 1);
    key.push_back('\\');
    for (const mchar unit : name)
        key.push_back(unit == '/' ? '\\' : unit);
    return key;
}

void CPackFileManager::Mount(const mstring& path, const mstring& name)
{
    if (!CFileRead::IsExist(path))
    {
        CWarning(SOURCE, LINE_MISSING_ARCHIVE) << path << Mstr("が存在してません");
        return;
    }
    // Loading before the lock keeps lookups running during the read, and an exception from Load
    // leaves the table unchanged.
    auto pack = boost::make_shared<CPackFile>();
    pack->Load(path);
    const mstring key = MakeKey(String::ToLower(name.empty() ? KeyPartOfPath(path) : name));

    CCriticalSectionLocker lock(m_Lock);
    m_Mounts[key].push_back(pack);
}

void CPackFileManager::Unmount(const mstring& path)
{
    const mstring key = MakeKey(String::ToLower(KeyPartOfPath(path)));
    const mstring lowerPath = String::ToLower(path);

    CCriticalSectionLocker lock(m_Lock);
    const auto mount = m_Mounts.find(key);
    if (mount == m_Mounts.end())
        return;
    PackList& packs = mount->second;
    // Case is ignored but separators are compared as written. One match goes per call, so an
    // archive mounted twice stays until the second.
    const auto same = std::find_if(packs.begin(), packs.end(),
                                   [&](const boost::shared_ptr<CPackFile>& pack)
                                   { return String::ToLower(pack->GetPath()) == lowerPath; });
    if (same != packs.end())
        packs.erase(same);
    else
        packs.clear();
    // Find takes a key's presence as "mounted", so an empty list must not stay behind.
    if (packs.empty())
        m_Mounts.erase(mount);
}

bool CPackFileManager::Find(const mstring& path, bool firstOnly, std::vector<Candidate>& found)
{
    // An absolute path (the save folder) lies outside the game folder and never in an archive.
    if (path.empty() || path[0] == '\\' || path[0] == '/')
        return false;
    const mstring keyPath = MakeKey(String::ToLower(path));
    // For "adv\bg\a.png" the walk asks "\adv\bg" for "a.png", then "\adv" for "bg\a.png", and
    // stops when the folder is empty.
    mstring folder = String::GetDirectory(keyPath);
    mstring file = String::GetFileName(keyPath);
    bool keyFound = false;

    CCriticalSectionLocker lock(m_Lock);
    while (!folder.empty())
    {
        const auto mount = m_Mounts.find(folder);
        if (mount != m_Mounts.end())
        {
            keyFound = true;
            for (const boost::shared_ptr<CPackFile>& pack : mount->second)
            {
                if (!pack->IsExist(file))
                    continue;
                found.emplace_back(pack, file);
                if (firstOnly)
                    return true;
            }
        }
        file = String::GetFileName(folder) + static_cast<mchar>('\\') + file;
        folder = String::GetDirectory(folder);
    }
    return keyFound;
}

boost::shared_ptr<IFileRead> CPackFileManager::Open(const mstring& path)
{
    std::vector<Candidate> found;
    // All candidates are gathered, so an entry of an unknown storage type lets the next archive
    // try. The two exceptions tell "no key mounted" from "mounted, but not listed".
    if (!Find(path, false, found))
        throw CException(SOURCE, Mstr("アーカイブが見つかりません"), LINE_NO_ARCHIVE);
    if (found.empty())
        throw CException(SOURCE, Mstr("リストに存在しません"), LINE_NOT_LISTED);
    // Entries open outside the table's lock: an archive stays valid while a reader holds it.
    for (const auto& [pack, name] : found)
    {
        boost::shared_ptr<IFileRead> reader = pack->Open(name);
        if (reader)
            return reader;
    }
    // Only entries of unknown storage types hold the path: the reader is empty, as for one such entry.
    return boost::shared_ptr<IFileRead>();
}

bool CPackFileManager::IsExist(const mstring& path)
{
    std::vector<Candidate> found;
    // Find's result is ignored because it is true for a mounted key even when no archive lists the
    // file.
    Find(path, true, found);
    return !found.empty();
}

} // namespace Vexa
