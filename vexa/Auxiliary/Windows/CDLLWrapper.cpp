/*
 * Holds at most one module handle together with its name and frees it on reload and on
 * destruction, so a pointer from GetProcAddress must not be used after either.
 */
#include "vexa/Auxiliary/Windows/CDLLWrapper.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include "platform/system/Module.h"
#include "platform/text/FileName.h"

namespace Vexa
{

CDLLWrapper::~CDLLWrapper()
{
    Free();
}

void CDLLWrapper::Free()
{
    platform::system::FreeModule(m_Module);
    m_Module = nullptr;
    m_Name.clear();
}

void CDLLWrapper::Load(const mstring& name)
{
    Free();
    void* module = platform::system::LoadModule(platform::text::SjisToFileName(String::ToSJIS(name)));
    if (module == nullptr)
        throw CException(".\\Auxiliary\\Windows\\CDLLWrapper", name + Mstr("が見つかりません"), 51);
    // Name and handle are stored only after success, so a failed load leaves the wrapper empty,
    // not on the old module.
    m_Module = module;
    m_Name = name;
}

void* CDLLWrapper::GetProcAddress(const mstring& name) const
{
    return platform::system::FindSymbol(m_Module, String::ToSJIS(name));
}

} // namespace Vexa
