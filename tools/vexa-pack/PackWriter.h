#pragma once
// Builds pack archives ("DAF2") exactly as Vexa::CPackFile reads them: the 48-byte header, the index
// (zlib-packed or plain) and the entry data, with a fresh key per archive stored at the key positions
// the reader takes it from (Vexa::CPackFile::KEY_POSITIONS).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace VexaPack
{

enum class Storage
{
    Auto,   // zlib-packed only when that is smaller
    Stored, // always plain
    Packed, // always zlib-packed
};

struct Entry
{
    // Shift-JIS, '\' between folders; archive names are lower case (see ArchiveName).
    std::string name;
    std::string data;
    // Overrides the archive's choice for this entry.
    std::optional<Storage> storage;
    // Writes this storage type number with the data plain (for types the reader does not know).
    std::optional<std::uint32_t> rawType;
};

struct Options
{
    bool packIndex = true;
    Storage storage = Storage::Auto;
    // A random key unless given.
    std::optional<std::uint32_t> key;
};

// The archive name of a path below the mount point: lower case (A to Z only, on characters, never on
// trail bytes), '\' between folders.
std::string ArchiveName(const std::string& sjisPath);

// The bytes of an archive holding the entries in the given order.
std::string BuildArchive(const std::vector<Entry>& entries, const Options& options);

// Writes BuildArchive's bytes to a file; false with a message on failure.
bool WriteArchive(const std::filesystem::path& path, const std::vector<Entry>& entries,
                  const Options& options, std::string& error);

} // namespace VexaPack
