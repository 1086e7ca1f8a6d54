#pragma once
// The save folder and the names of the files in it.

#include "vexa/Auxiliary/mstring.h"

// The user's data folder followed by "\TORVENIK\Pemmick\Larkspin2 Trial". Throws CException when the
// system gives no data folder, so that nothing is ever written at the root.
Vexa::mstring GetSaveDataFolder();
// The folder, a backslash and the name.
Vexa::mstring GetSavePath(const char* name);
Vexa::mstring GetSystemDataPath();
Vexa::mstring GetSaveIndexPath();
Vexa::mstring GetSystemInfoPath();
Vexa::mstring GetThumbnailPath(int slot);
Vexa::mstring GetResumePath(int slot);
Vexa::mstring GetGameSaveFilePath(int slot);

// Whether a file (not a folder) of the path exists on disk.
bool IsSaveFileExist(const Vexa::mstring& path);
// Removes a file of the save folder; false when it was there and could not be removed.
bool RemoveSaveFile(const Vexa::mstring& path);
