/*
 * Turns the game's path units into disk paths, finds the file they mean whatever the case of its
 * ASCII letters, and reads, appends to or replaces it. ToDiskPath only translates; the opening
 * functions pass the result through Resolve or ResolveForWrite, which try exact names first and a
 * shared cache of folder listings last. FileReplacer expects Open, then Write, then Commit, and
 * Abandon clears away what was not committed.
 */
#include "platform/fs/FileSystem.h"

#include "platform/text/FileName.h"
#include "platform/text/ShiftJis.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform::fs
{

namespace
{
const char REPLACEMENT[] = "\xEF\xBF\xBD";

// Writes a unit as the Shift-JIS bytes it stands for: 0x41 gives one byte, 0x82A0 gives 0x82 and
// then 0xA0.
void AppendUnitBytes(std::string& out, std::uint32_t unit)
{
    if (unit <= 0xFF)
    {
        out.push_back(static_cast<char>(unit));
    }
    else if (unit & 0x80000000u)
    {
        // A gaiji glyph has no Shift-JIS form; its text form is the black square.
        out += "\x81\xA1";
    }
    else
    {
        out.push_back(static_cast<char>((unit >> 8) & 0xFF));
        out.push_back(static_cast<char>(unit & 0xFF));
    }
}

// One path component: UTF-8 where CP932 maps it, the unit's own bytes where it does not. Units of the
// escape row stand for disk bytes that Shift-JIS cannot spell (a home folder's name) and turn back into
// those bytes.
void AppendComponent(std::string& out, std::span<const std::uint32_t> units)
{
    std::string bytes;
    bool ascii = true;
    for (const std::uint32_t unit : units)
    {
        AppendUnitBytes(bytes, unit);
        ascii = ascii && unit < 0x80;
    }
    if (ascii)
    {
        out += bytes;
        return;
    }
    std::string whole = platform::text::SjisToFileName(bytes);
    if (whole.find(REPLACEMENT) == std::string::npos)
    {
        out += whole;
        return;
    }
    // Some unit did not convert, so each is tried alone. That way one bad unit keeps its bytes
    // without costing its neighbours their UTF-8 form.
    for (const std::uint32_t unit : units)
    {
        std::string one;
        AppendUnitBytes(one, unit);
        const std::string converted = platform::text::SjisToFileName(one);
        out += converted.find(REPLACEMENT) == std::string::npos ? converted : one;
    }
}

// The bytes of multi-byte UTF-8 characters are all 0x80 or above, so they pass unchanged.
std::string LowerAscii(const std::string& name)
{
    std::string out(name);
    for (char& c : out)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    }
    return out;
}

std::string Join(const std::string& base, const std::string& name)
{
    if (base.empty())
        return name;
    if (base.back() == '/')
        return base + name;
    return base + "/" + name;
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Folder listings by lower-cased name. A listing is checked against the folder's modification time on
// every use. File systems stamp times coarsely, so a listing read within a second of the folder's last
// change may miss a file created in the same tick: such a listing is read again when it misses.
class ListingCache
{
public:
    // The name in folder that equals name ignoring the case of A to Z; false when there is none.
    bool Find(const std::string& folder, const std::string& name, std::string& match)
    {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
        const std::string lower = LowerAscii(name);

        // Held through the directory read too, and match is copied before it is released, so
        // another thread that clears the map cannot pull a listing away.
        std::lock_guard<std::mutex> guard(m_Lock);
        auto it = m_Listings.find(folder);
        if (it != m_Listings.end() && it->second.inode == st.st_ino && it->second.device == st.st_dev &&
            SameTime(it->second.modified, st.st_mtim))
        {
            if (LookUp(it->second, lower, match))
                return true;
            if (it->second.settled)
                return false;
        }
        // At the limit the cache is emptied as a whole, which costs only new reads. This must come
        // before the reference below is taken.
        if (m_Listings.size() >= MAX_FOLDERS)
            m_Listings.clear();
        Listing& listing = m_Listings[folder];
        Read(folder, st, listing);
        return LookUp(listing, lower, match);
    }

private:
    struct Listing
    {
        ino_t inode = 0;
        dev_t device = 0;
        timespec modified{};
        bool settled = false;
        std::unordered_map<std::string, std::string> byLower;
    };

    static constexpr std::size_t MAX_FOLDERS = 512;

    static bool LookUp(const Listing& listing, const std::string& lower, std::string& match)
    {
        const auto found = listing.byLower.find(lower);
        if (found == listing.byLower.end())
            return false;
        match = found->second;
        return true;
    }

    static void Read(const std::string& folder, const struct stat& st, Listing& listing)
    {
        // Identity and time come from the stat made before the folder is read, so a change during
        // the read leaves an older time here and the next lookup reads again.
        listing.inode = st.st_ino;
        listing.device = st.st_dev;
        listing.modified = st.st_mtim;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Whole seconds are compared: a folder changed in second 100 is settled when read in
        // second 102, but not yet in 101.
        listing.settled = now.tv_sec > st.st_mtim.tv_sec + 1;
        listing.byLower.clear();
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // Of names that differ only in case, the smallest wins, whatever order the folder lists.
            auto [it, inserted] = listing.byLower.emplace(LowerAscii(name), name);
            if (!inserted && name < it->second)
                it->second = name;
        }
        ::closedir(dir);
    }

    std::mutex m_Lock;
    std::unordered_map<std::string, Listing> m_Listings;
};

ListingCache& Listings()
{
    static ListingCache cache;
    return cache;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Atomic, so that two threads opening files at once get different temporary names.
std::atomic<unsigned> g_TemporaryCounter{0};
} // namespace

std::string ToDiskPath(std::span<const std::uint32_t> units)
{
    std::string out;
    out.reserve(units.size() + 8);
    std::size_t start = 0;
    std::size_t end = units.size();
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] == 0)
        {
            end = i;
            break;
        }
    }
    // Running up to and including end writes the last component like the others, but with no slash
    // after it. For a, \, b the pass at the backslash writes "a/" and the pass at end writes "b".
    for (std::size_t i = start; i <= end; ++i)
    {
        if (i == end || units[i] == '\\' || units[i] == '/')
        {
            AppendComponent(out, units.subspan(start, i - start));
            if (i < end)
                out.push_back('/');
            start = i + 1;
        }
    }
    return out;
}

// Tries the whole path as spelled, then walks it from the left and replaces each component that
// does not exist. With Save/data.bin on disk, "save/DATA.BIN" becomes "Save" after the first step
// and "Save/data.bin" after the second.
bool Resolve(const std::string& path, std::string& actual)
{
    if (path.empty())
        return false;
    if (Exists(path))
    {
        actual = path;
        return true;
    }
    // base is the part matched so far; an empty one means the current folder.
    std::string base = path[0] == '/' ? "/" : "";
    std::size_t pos = 0;
    while (pos <= path.size())
    {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string component = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (component.empty())
            continue;
        const std::string candidate = Join(base, component);
        // A "." or ".." is kept without a test, since the listings leave both out.
        if (component == "." || component == ".." || Exists(candidate))
        {
            base = candidate;
            continue;
        }
        std::string match;
        if (!Listings().Find(base.empty() ? "." : base, component, match))
            return false;
        base = Join(base, match);
    }
    actual = base;
    return !actual.empty();
}

// Anything that exists but is not a folder counts as a File. The second stat can still fail when
// the entry vanishes after Resolve, which gives None.
Kind GetKind(const std::string& path)
{
    std::string actual;
    if (!Resolve(path, actual))
        return Kind::None;
    struct stat st;
    if (::stat(actual.c_str(), &st) != 0)
        return Kind::None;
    return S_ISDIR(st.st_mode) ? Kind::Directory : Kind::File;
}

// Asks the system, not the stream, so bytes still waiting in the stdio buffer are not counted. On
// failure size is left alone.
bool GetOpenFileSize(std::FILE* file, std::int64_t& size)
{
    struct stat st;
    if (!file || ::fstat(::fileno(file), &st) != 0)
        return false;
    size = static_cast<std::int64_t>(st.st_size);
    return true;
}

std::FILE* OpenRead(const std::string& path)
{
    std::string actual;
    if (!Resolve(path, actual))
        return nullptr;
    std::FILE* f = std::fopen(actual.c_str(), "rb");
    if (!f)
        return nullptr;
    // fopen opens folders on Linux; on the system the game was made for it does not.
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode))
    {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

std::string ResolveForWrite(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The root and an empty folder need no matching. The trailing slash is taken off for Resolve
    // and put back after it; a folder without a match stays as given.
    if (!folder.empty() && folder != "/")
    {
        std::string actual;
        folder.pop_back();
        if (Resolve(folder, actual))
            folder = actual;
        folder += '/';
    }
    const std::string exact = folder + name;
    if (name.empty() || Exists(exact))
        return exact;
    std::string match;
    if (Listings().Find(folder.empty() ? "." : folder, name, match))
        return folder + match;
    return exact;
}

std::FILE* OpenWrite(const std::string& path)
{
    return std::fopen(ResolveForWrite(path).c_str(), "wb");
}

namespace
{
long SystemWrite(int fd, const void* data, std::size_t size)
{
    return static_cast<long>(::write(fd, data, size));
}

int SystemFsync(int fd)
{
    return ::fsync(fd);
}

int SystemClose(int fd)
{
    return ::close(fd);
}

int SystemRename(const char* from, const char* to)
{
    return ::rename(from, to);
}
} // namespace

WriteCalls SystemWriteCalls()
{
    return WriteCalls{&SystemWrite, &SystemFsync, &SystemClose, &SystemRename};
}

// Hands out the live table itself, so an assignment through the reference changes the calls made
// from then on.
WriteCalls& GetWriteCalls()
{
    static WriteCalls calls = SystemWriteCalls();
    return calls;
}

// The path is used as it stands, with no case matching. An interrupted write is repeated because
// it wrote nothing, but a short one is not continued, since the rest could land after another
// writer's bytes. If 4 of 10 bytes are written the result is 4.
long AppendToFile(const std::string& path, const void* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    long written;
    do
        written = GetWriteCalls().write(fd, data, size);
    while (written < 0 && errno == EINTR);
    GetWriteCalls().close(fd);
    return written <= 0 && size != 0 ? -1 : written;
}

FileReplacer::~FileReplacer()
{
    Abandon();
}

// An object can be used again: a replacement still under way is dropped first. A target that is a
// folder is refused here, because the rename in Commit could not replace it.
bool FileReplacer::Open(const std::string& path)
{
    Abandon();
    m_Target = ResolveForWrite(path);
    struct stat st;
    if (m_Target.empty() || m_Target.back() == '/' ||
        (::stat(m_Target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return false;
    // O_EXCL makes the open fail rather than take over an existing file, and the next counter
    // value then gives a new name. Errors other than a taken name end the loop.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        m_Temporary =
            m_Target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(g_TemporaryCounter++);
        m_Fd = ::open(m_Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_Fd >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    m_Temporary.clear();
    return false;
}

// A short write goes on where it stopped: 10 bytes with 6 taken leave 4 for the next call. Commit
// does not remember a false from here, so the caller must then abandon the replacement instead of
// committing it.
bool FileReplacer::Write(const void* data, std::size_t size)
{
    if (m_Fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const long n = GetWriteCalls().write(m_Fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        // An error, or a write that made no progress (a full disk reports 0 or ENOSPC).
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileReplacer::Commit()
{
    if (m_Fd < 0)
        return false;
    // The data is synced before the rename, so that the target's name does not come to stand for
    // bytes that have not reached the disk.
    bool ok = GetWriteCalls().fsync(m_Fd) == 0;
    // A failed close can lose data the kernel still held; it fails the whole write.
    ok = GetWriteCalls().close(m_Fd) == 0 && ok;
    // The descriptor is given up even when close failed, so that Abandon does not close it a
    // second time.
    m_Fd = -1;
    if (ok)
        ok = GetWriteCalls().rename(m_Temporary.c_str(), m_Target.c_str()) == 0;
    if (!ok)
    {
        ::unlink(m_Temporary.c_str());
        m_Temporary.clear();
        return false;
    }
    m_Temporary.clear();
    // The rename itself reaches the disk with the folder's own sync.
    const std::size_t slash = m_Target.rfind('/');
    // For "/a.txt" the slash is at 0 and the folder is "/", not an empty string; a bare name lies
    // in ".".
    const std::string folder = slash == std::string::npos ? "." : m_Target.substr(0, slash == 0 ? 1 : slash);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // The file is already replaced at this point, so a failed sync of the folder does not change
    // the result.
    return true;
}

// May be called at any time, even twice, because the descriptor and the name are each reset once
// dealt with.
void FileReplacer::Abandon()
{
    if (m_Fd >= 0)
    {
        GetWriteCalls().close(m_Fd);
        m_Fd = -1;
    }
    if (!m_Temporary.empty())
    {
        ::unlink(m_Temporary.c_str());
        m_Temporary.clear();
    }
}

} // namespace platform::fs
