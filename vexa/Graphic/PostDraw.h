#pragma once
// Small posting helpers of the drawing calls: a render state, and a draw of vertices copied into the
// message.

#include "vexa/Graphic/CGraphic.h"

#include <boost/make_shared.hpp>
#include <cstring>

namespace Vexa
{

inline void PostRenderState(CGraphic& graphics, RENDERSTATE state, int value)
{
    auto message = boost::make_shared<RenderMessage::SetRenderState>();
    message->state = state;
    message->value = value;
    graphics.Post(message);
}

template <class Vertex>
void PostDrawUP(CGraphic& graphics, PRIMITIVE primitive, const Vertex* vertices, std::size_t count,
                int primitiveCount)
{
    auto message = boost::make_shared<RenderMessage::DrawPrimitiveUP>();
    message->primitive = primitive;
    message->vertices.resize(count * sizeof(Vertex));
    std::memcpy(message->vertices.data(), vertices, message->vertices.size());
    message->stride = sizeof(Vertex);
    message->primitiveCount = primitiveCount;
    graphics.Post(message);
}

} // namespace Vexa
