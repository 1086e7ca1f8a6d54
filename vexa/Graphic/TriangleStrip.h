#pragma once
// A DrawPrimitiveUP message of a triangle strip holding its own copy of the vertices.

#include "vexa/Graphic/RenderMessage.h"

#include <boost/make_shared.hpp>
#include <cstring>

namespace Vexa
{

template <class Vertex>
boost::shared_ptr<RenderMessage::DrawPrimitiveUP> MakeTriangleStrip(const Vertex* vertices, int count)
{
    auto draw = boost::make_shared<RenderMessage::DrawPrimitiveUP>();
    draw->primitive = PRIMITIVE_TRIANGLESTRIP;
    draw->vertices.resize(sizeof(Vertex) * static_cast<std::size_t>(count));
    std::memcpy(draw->vertices.data(), vertices, draw->vertices.size());
    draw->stride = static_cast<int>(sizeof(Vertex));
    draw->primitiveCount = count - 2;
    return draw;
}

} // namespace Vexa
