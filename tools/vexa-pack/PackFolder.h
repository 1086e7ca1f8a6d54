#pragma once
// Between folder trees on disk and archives: packing a folder, listing and unpacking an archive.

#include "tools/vexa-pack/PackWriter.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace VexaPack
{

// Every file below folder as an entry named by its path below folder (ArchiveName of its Shift-JIS
// form), in name order. False with a message for a name Shift-JIS cannot hold or two names that differ
// only in case.
bool CollectFolder(const std::filesystem::path& folder, std::vector<Entry>& entries, std::string& error);

// One line per entry: storage ("stored", "zlib" or "type N"), unpacked size, stored size, name (UTF-8).
// False with a message when the file is no archive or its index is damaged (the entries read are listed).
bool ListArchive(const std::filesystem::path& archive, std::ostream& out, std::string& error);

// Writes every entry below folder. Names that would leave the folder (a ".." step, an absolute path, a
// drive) are refused and nothing outside folder is ever written. False with a message when any entry
// was refused or could not be read or written.
bool ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                    std::string& error);

// The relative disk path of an archive entry name, or false when the name would leave its folder.
bool SafeRelativePath(const std::string& sjisName, std::filesystem::path& relative);

} // namespace VexaPack
