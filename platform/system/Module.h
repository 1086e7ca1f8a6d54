#pragma once
// A module loaded at run time (dlopen), in place of LoadLibrary.

#include <string>

namespace platform::system
{

// A handle of the loaded module, or null when it cannot be loaded.
void* LoadModule(const std::string& name);
void FreeModule(void* module);
// The address of an exported symbol, or null.
void* FindSymbol(void* module, const std::string& name);

} // namespace platform::system
