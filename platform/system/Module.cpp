/*
 * Wraps dlopen, dlclose and dlsym; RTLD_NOW makes a module with unresolved symbols fail in
 * LoadModule instead of at a later call.
 */
#include "platform/system/Module.h"

#include <dlfcn.h>

namespace platform::system
{

void* LoadModule(const std::string& name)
{
    return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void FreeModule(void* module)
{
    if (module != nullptr)
        ::dlclose(module);
}

void* FindSymbol(void* module, const std::string& name)
{
    if (module == nullptr)
        return nullptr;
    return ::dlsym(module, name.c_str());
}

} // namespace platform::system
