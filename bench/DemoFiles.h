#pragma once
// What the benchmarks that draw the demo data set's files share: writing them into a working folder
// and waiting for their loads.

#include "fixtures/TestSupport.h"
#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/Content.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace benchsupport
{

// Each file at its game path below `dir` ('\' becomes a folder); sounds are left out on request, for
// benchmarks that run without a sound device.
inline void WriteDemoFiles(const std::filesystem::path& dir, const std::vector<content::GeneratedFile>& files,
                           bool withSounds = true)
{
    for (const content::GeneratedFile& f : files)
    {
        if (!withSounds && f.entry.kind == content::Kind::Wave)
            continue;
        std::string path = f.entry.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::filesystem::path target = dir / std::filesystem::u8path(path);
        std::filesystem::create_directories(target.parent_path());
        vexatest::WriteFile(target, f.bytes);
    }
}

// The same for the content sets kept as plain path and bytes.
inline void WriteDemoFiles(const std::filesystem::path& dir, const std::vector<content::ContentFile>& files,
                           bool withSounds = true)
{
    std::vector<content::GeneratedFile> generated;
    for (const content::ContentFile& f : files)
    {
        content::GeneratedFile g;
        g.entry.path = f.path;
        g.entry.kind = f.kind;
        g.bytes = f.bytes;
        generated.push_back(std::move(g));
    }
    WriteDemoFiles(dir, generated, withSounds);
}

template <class T> void WaitLoaded(T& object)
{
    while (object.IsLoading())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace benchsupport
