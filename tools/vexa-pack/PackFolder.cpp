/*
 * Moves files between folder trees on disk and pack archives, translating names between UTF-8 disk
 * paths and the Shift-JIS names of the archive. CollectFolder turns a tree into entries for the
 * writer; ListArchive and ExtractArchive both open the archive with LoadArchive, work through its
 * file list and ask IndexComplete at the end, so that a damaged archive still yields the entries
 * that could be read. In extraction each name has to pass SafeRelativePath and then a check of its
 * real place on disk. Failures come back as false with a message in error.
 */
#include "tools/vexa-pack/PackFolder.h"

#include "platform/fs/FileSystem.h"
#include "platform/text/ShiftJis.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CPackFile.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace VexaPack
{

namespace
{
// The archive path as the engine names files: Shift-JIS units of the UTF-8 command-line path.
bool EnginePath(const std::filesystem::path& path, Vexa::mstring& units, std::string& error)
{
    std::string sjis;
    // A name that Shift-JIS cannot hold is refused here, because the engine could not name the
    // file at all.
    if (!platform::text::TryUtf8ToSjis(path.string(), sjis))
    {
        error = path.string() + ": the name cannot be written in Shift-JIS";
        return false;
    }
    units = Vexa::String::FromSJIS(sjis);
    return true;
}

bool LoadArchive(const std::filesystem::path& archive, Vexa::CPackFile& pack, std::string& error)
{
    std::error_code ec;
    // The error_code form returns false for a path that cannot be examined, where the other form
    // would throw.
    if (!std::filesystem::is_regular_file(archive, ec))
    {
        error = archive.string() + ": no such archive file";
        return false;
    }
    Vexa::mstring path;
    if (!EnginePath(archive, path, error))
        return false;
    try
    {
        pack.Load(path);
    }
    catch (const Vexa::CException& e)
    {
        error = archive.string() + ": " + platform::text::SjisToUtf8(Vexa::String::ToSJIS(e.GetMessage()));
        return false;
    }
    // Load can return without an exception and still have no archive open; an empty path is taken
    // as the sign of that.
    if (pack.GetPath().empty())
    {
        error = archive.string() + ": not a DAF2 archive";
        return false;
    }
    return true;
}

bool IndexComplete(const std::filesystem::path& archive, const Vexa::CPackFile& pack, std::string& error)
{
    // The header states how many entries the index should hold, so a smaller or larger list means
    // that reading the index went wrong.
    if (pack.GetFileList().size() == pack.GetHeader().fileCount)
        return true;
    std::ostringstream text;
    text << archive.string() << ": damaged index, " << pack.GetFileList().size() << " of "
         << pack.GetHeader().fileCount << " entries read";
    error = text.str();
    return false;
}

std::string StorageName(std::uint32_t type)
{
    if (type == 0)
        return "stored";
    if (type == 1)
        return "zlib";
    return "type " + std::to_string(type);
}

std::string Utf8Name(const Vexa::mstring& name)
{
    return platform::text::SjisToUtf8(Vexa::String::ToSJIS(name));
}

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    // An empty file sets the fail state on content, not on file, so it still counts as read and
    // gives an empty string.
    content << file.rdbuf();
    bytes = content.str();
    return !file.bad();
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root)
{
    // Compares whole path steps, not characters, so /a/bc is not inside /a/b. The root itself
    // counts as inside. Both paths have to be canonical, since a ".." step or a link would be
    // compared as a plain name.
    const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return mismatch.first == root.end();
}
} // namespace

bool CollectFolder(const std::filesystem::path& folder, std::vector<Entry>& entries, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
    {
        error = folder.string() + ": no such folder";
        return false;
    }
    // Keyed by archive name for two reasons: the entries come out in name order whatever order the
    // disk returns them in, and two files with the same archive name are noticed.
    std::map<std::string, std::filesystem::path> byName;
    // A failed step sets ec and ends the loop; the test after the loop then reports it, where
    // otherwise the archive would silently lack files.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    {
        // This test follows links, so a link to a file is packed with the content of that file,
        // while the iterator does not descend into linked folders.
        if (!it->is_regular_file(ec))
            continue;
        const std::string relative = std::filesystem::relative(it->path(), folder, ec).generic_string();
        std::string sjis;
        if (!platform::text::TryUtf8ToSjis(relative, sjis))
        {
            error = relative + ": the name cannot be written in Shift-JIS";
            return false;
        }
        const std::string name = ArchiveName(sjis);
        // Names are compared after ArchiveName has folded them: "Data/A.png" and "data/a.png" both
        // become "data\a.png", and the second one is refused.
        const auto [at, inserted] = byName.emplace(name, it->path());
        if (!inserted)
        {
            error = relative + " and " + std::filesystem::relative(at->second, folder).generic_string() +
                    " differ only in letter case";
            return false;
        }
    }
    if (ec)
    {
        error = folder.string() + ": " + ec.message();
        return false;
    }
    // The caller's vector is untouched until all names have passed; a file that cannot be read
    // after this point leaves it partly filled.
    entries.clear();
    for (const auto& [name, path] : byName)
    {
        Entry entry;
        entry.name = name;
        if (!ReadFileBytes(path, entry.data))
        {
            error = path.string() + ": cannot read";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool ListArchive(const std::filesystem::path& archive, std::ostream& out, std::string& error)
{
    Vexa::CPackFile pack;
    if (!LoadArchive(archive, pack, error))
        return false;
    for (const auto& [name, info] : pack.GetFileList())
        out << StorageName(info.type) << '\t' << info.unpacked << '\t' << info.size << '\t' << Utf8Name(name)
            << '\n';
    // Checked after the listing, so the entries that were read are shown even when the result is
    // false.
    return IndexComplete(archive, pack, error);
}

bool SafeRelativePath(const std::string& sjisName, std::filesystem::path& relative)
{
    // Works on characters and not on bytes, because the second byte of a Shift-JIS character can
    // have the value of '\\' and would be taken for a separator.
    const Vexa::mstring units = Vexa::String::FromSJIS(sjisName);
    if (units.empty() || units[0] == '\\' || units[0] == '/')
        return false;
    relative.clear();
    std::size_t start = 0;
    // Runs one step past the end so that the last part is handled like the others: "a\b.txt" gives
    // "a" and "b.txt". A doubled or trailing separator gives an empty part, which is refused
    // below.
    for (std::size_t i = 0; i <= units.size(); ++i)
    {
        if (i < units.size() && units[i] != '\\' && units[i] != '/')
            continue;
        const Vexa::mstring part = units.substr(start, i - start);
        start = i + 1;
        const std::string disk =
            platform::fs::ToDiskPath(std::span<const std::uint32_t>(part.data(), part.size()));
        // Tests the name as it will stand on disk, after the conversion, so a part that only
        // becomes ".." through it is caught too. A ':' could name a drive, and a zero character
        // would cut the path short in system calls.
        if (disk.empty() || disk == "." || disk == ".." || disk.find(':') != std::string::npos ||
            disk.find('\0') != std::string::npos)
            return false;
        // Parts are added as they pass, so after a false result relative may hold the beginning of
        // the name and must not be used.
        relative /= disk;
    }
    return true;
}

bool ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                    std::string& error)
{
    Vexa::CPackFile pack;
    if (!LoadArchive(archive, pack, error))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // canonical needs an existing path, hence the creation before it. Its own result in ec
    // decides, so a folder that already existed is fine.
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec)
    {
        error = folder.string() + ": cannot create the folder";
        return false;
    }
    // Collects the trouble of each entry, so that one bad entry does not keep the others from
    // being written.
    std::vector<std::string> problems;
    for (const auto& [name, info] : pack.GetFileList())
    {
        const std::string shown = Utf8Name(name);
        std::filesystem::path relative;
        if (!SafeRelativePath(Vexa::String::ToSJIS(name), relative))
        {
            problems.push_back(shown + ": refused, the name leaves the folder");
            continue;
        }
        const std::filesystem::path target = root / relative;
        std::filesystem::create_directories(target.parent_path(), ec);
        // A link inside the folder could still point out of it: the real place must stay inside.
        const std::filesystem::path parent = std::filesystem::canonical(target.parent_path(), ec);
        // Opening a link would write to the file it points to, so a link at the target is refused
        // like a folder. An ordinary file already there is overwritten.
        if (ec || !IsInside(parent, root) || std::filesystem::is_symlink(target, ec) ||
            std::filesystem::is_directory(target, ec))
        {
            problems.push_back(shown + ": refused, the place is outside the folder or not a file");
            continue;
        }
        std::string bytes;
        try
        {
            // A null reader is reported as a storage type the reader does not know; damage found
            // while opening or reading arrives as an exception instead.
            boost::shared_ptr<Vexa::IFileRead> reader = pack.Open(name);
            if (!reader)
            {
                problems.push_back(shown + ": skipped, unknown " + StorageName(info.type));
                continue;
            }
            bytes.resize(static_cast<std::size_t>(reader->GetSize()));
            bytes.resize(
                static_cast<std::size_t>(reader->Read(bytes.data(), static_cast<int>(bytes.size()))));
        }
        catch (const Vexa::CException& e)
        {
            problems.push_back(shown + ": " +
                               platform::text::SjisToUtf8(Vexa::String::ToSJIS(e.GetMessage())));
            continue;
        }
        // Uses the resolved parent that was just checked, not target, so the place written is the
        // place tested.
        std::ofstream file(parent / target.filename(), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last bytes, so a full disk shows in the test below. A file that
        // could not be opened fails the same test.
        file.close();
        if (!file)
            problems.push_back(shown + ": cannot write");
    }
    std::string incomplete;
    if (!IndexComplete(archive, pack, incomplete))
        problems.push_back(incomplete);
    if (problems.empty())
        return true;
    error.clear();
    for (const std::string& problem : problems)
        error += (error.empty() ? "" : "\n") + problem;
    return false;
}

} // namespace VexaPack
