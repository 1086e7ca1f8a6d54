#pragma once
// The demo data set's hit maps written as loose files below a folder, under the names the walkability
// map opens.

#include <filesystem>

namespace vexatest
{

// Every map index's hit map; only the one of `mapIndex` when it is 0 or above.
void WriteDemoHitMaps(const std::filesystem::path& folder, int mapIndex = -1);

} // namespace vexatest
