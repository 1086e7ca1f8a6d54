/*
 * Joins file names, some with a slot number, onto the save folder, and tests or removes files by
 * path. Each path getter ends in GetSaveDataFolder, so asking for a path can throw CException.
 */
#include "game/app/save/SavePaths.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/Windows/CShell.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace Vexa;

namespace
{
mstring SlotName(const char* pattern, int slot)
{
    char name[64];
    // The slot is padded to three digits: slot 7 with the thumbnail pattern gives "thumb007.dat".
    std::snprintf(name, sizeof(name), pattern, slot);
    return GetSavePath(name);
}
} // namespace

mstring GetSaveDataFolder()
{
    const mstring base = CShell::GetAppDataFolder();
    if (base.empty())
        throw CException(".\\app\\save\\SavePaths", Mstr("セーブフォルダが見つかりません"), __LINE__);
    return base + String::FromASCII("\\TORVENIK\\Pemmick\\Larkspin2 Trial");
}

mstring GetSavePath(const char* name)
{
    return GetSaveDataFolder() + String::FromASCII("\\") + String::FromASCII(name);
}

mstring GetSystemDataPath()
{
    return GetSavePath("system.dat");
}
mstring GetSaveIndexPath()
{
    return GetSavePath("comm.dat");
}
mstring GetSystemInfoPath()
{
    return GetSavePath("SystemInfo.txt");
}
mstring GetThumbnailPath(int slot)
{
    return SlotName("thumb%03d.dat", slot);
}
mstring GetResumePath(int slot)
{
    return SlotName("resume%03d.dat", slot);
}
mstring GetGameSaveFilePath(int slot)
{
    return SlotName("game%03d.dat", slot);
}

bool IsSaveFileExist(const mstring& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(ToDiskPath(path), error);
}

bool RemoveSaveFile(const mstring& path)
{
    std::error_code error;
    const std::string disk = ToDiskPath(path);
    // A file that is already absent counts as removed, so SaveGame can call this for a slot that
    // never had a resume file.
    if (!std::filesystem::exists(disk, error))
        return true;
    return std::filesystem::remove(disk, error) && !error;
}
