// vexa-layercheck ROOT: lists every include below ROOT that points the wrong way between the layers
// and exits with 1 when there is one.
#include "tools/layercheck/LayerCheck.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vexa-layercheck ROOT\n");
        return 2;
    }
    if (!std::filesystem::is_directory(argv[1]))
    {
        std::fprintf(stderr, "vexa-layercheck: %s is not a folder\n", argv[1]);
        return 2;
    }
    const auto violations = layercheck::CheckTree(argv[1], layercheck::GameFloors());
    for (const auto& violation : violations)
        std::printf("%s\n", layercheck::Describe(violation).c_str());
    if (!violations.empty())
    {
        std::printf("%zu include(s) break the layering\n", violations.size());
        return 1;
    }
    std::printf("layering: every include points down\n");
    return 0;
}
