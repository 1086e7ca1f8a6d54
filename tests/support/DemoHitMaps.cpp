/*
 * Writes the hit maps that content::HitMapFiles supplies below a folder, creating the subfolders
 * on the way and throwing when a write fails.
 */
#include "support/DemoHitMaps.h"

#include "tools/vexa-content/HitMaps.h"

#include <fstream>
#include <stdexcept>

namespace vexatest
{

void WriteDemoHitMaps(const std::filesystem::path& folder, int mapIndex)
{
    for (const content::HitMapFile& file : content::HitMapFiles())
    {
        // A negative index lets every file through; an index that no file has writes nothing and
        // raises no error.
        if (mapIndex >= 0 && file.mapIndex != mapIndex)
            continue;
        std::string relative = file.path;
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        const std::filesystem::path path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace vexatest
