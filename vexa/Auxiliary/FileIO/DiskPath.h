#pragma once
// The disk form of a game path: "/" separators and UTF-8 (see platform/fs).

#include "platform/fs/FileSystem.h"
#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

inline std::string ToDiskPath(const mstring& name)
{
    return platform::fs::ToDiskPath(std::span<const std::uint32_t>(name.data(), name.size()));
}

} // namespace Vexa
