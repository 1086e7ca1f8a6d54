#pragma once
// SSA fixtures shared by the reader and playback tests.

#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CSSAFile.h"

#include <string>
#include <vector>

namespace ssatest
{

inline Vexa::CSSAFile Load(const std::string& bytes)
{
    Vexa::CSSAFile file;
    file.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                        Vexa::Mstr("test.ssa"));
    return file;
}

// A part named "part<id>" with a width x height rectangle at the texture's corner.
inline ssawriter::Part MakePart(int id, int parent, std::vector<int> children = {}, int width = 16,
                                int height = 16)
{
    ssawriter::Part p;
    p.name = "part" + std::to_string(id);
    p.id = id;
    p.parent = parent;
    p.children = std::move(children);
    p.right = width;
    p.bottom = height;
    return p;
}

} // namespace ssatest
