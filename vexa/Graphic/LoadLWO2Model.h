#pragma once
// Reads an LWO2 model file into its in-memory document, chunk by chunk.

#include "vexa/Graphic/LWO2DATA.h"

#include <cstddef>
#include <cstdint>

namespace Vexa
{

// Reads the file whole (a disk file first, then the pack archives). Throws CException when it cannot be
// read or its chunks are damaged.
void LoadLWO2Model(LWO2DATA& document, const mstring& name);
// Reads the model from its bytes; name is used in failure messages only.
void LoadLWO2ModelFromMemory(LWO2DATA& document, const std::uint8_t* data, std::size_t size,
                             const mstring& name);

} // namespace Vexa
