#pragma once
// A module loaded at run time.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

class CDLLWrapper
{
public:
    CDLLWrapper() = default;
    ~CDLLWrapper();
    CDLLWrapper(const CDLLWrapper&) = delete;
    CDLLWrapper& operator=(const CDLLWrapper&) = delete;

    // Frees a module already loaded, then loads the named one; throws "<name>が見つかりません".
    void Load(const mstring& name);
    // Null when nothing is loaded or the module does not export the name.
    void* GetProcAddress(const mstring& name) const;
    const mstring& GetName() const { return m_Name; }

private:
    void Free();

    mstring m_Name;
    void* m_Module = nullptr;
};

} // namespace Vexa
