#pragma once
// What the processor offers beyond the SSE2 every x86-64 has, asked once.

namespace platform::d3d9
{

// True when the processor runs AVX2 code; the wide paths are chosen by it at run time.
bool HasAvx2();

} // namespace platform::d3d9
