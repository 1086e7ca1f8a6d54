/*
 * Folds letter case so that differently typed names share a key.
 */
#include "vexa/Storage/MakeStorageKey.h"

#include "vexa/Auxiliary/String.h"

namespace Vexa
{

mstring MakeStorageKey(const mstring& fileName)
{
    return String::ToLower(fileName);
}

} // namespace Vexa
