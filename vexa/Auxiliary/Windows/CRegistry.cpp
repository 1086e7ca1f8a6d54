/*
 * Fails every open with the same exception and leaves the key closed, while GetString leaves the
 * caller's value untouched.
 */
#include "vexa/Auxiliary/Windows/CRegistry.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

namespace Vexa
{

void CRegistry::Open(const mstring&)
{
    Close();
    throw CException(".\\Auxiliary\\Windows\\CRegistry", String::FromASCII("RegOpenKeyEx()"), 70);
}

void CRegistry::GetString(const mstring&, mstring&) {}

} // namespace Vexa
