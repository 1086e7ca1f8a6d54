#pragma once
// What the captured-frame tests of the layers share: the screen-sized backdrop picture, whose every
// pixel says where it came from, a layer showing a picture, and the read-back of the presented frame.

#include "TestDrawable.h"

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

namespace layertest
{

// A colour ramp in x and y with a checker of 50-pixel squares in blue.
inline std::uint32_t Backdrop(int x, int y)
{
    const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / 799),
                        g = static_cast<std::uint32_t>(y * 255 / 599);
    const std::uint32_t b = (x / 50 + y / 50) % 2 ? 0xC0u : 0x30u;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The list's layer of the name at the priority, showing the picture as the background drawable does.
inline boost::shared_ptr<CScriptLayer> AddPictureLayer(CScriptLayerList& list, const char* name,
                                                       vexatest::NamedTexture& texture, int priority)
{
    list.SetPriority(Vexa::String::FromASCII(name), priority);
    auto layer = list.FindOrCreate(Vexa::String::FromASCII(name));
    auto drawable = boost::make_shared<CTestDraw>(0, texture.size.w, texture.size.h);
    drawable->texture = &texture;
    layer->SetDrawable(LAYERTYPE_BG, drawable);
    return layer;
}

// The presented 800 x 600 frame as 0x00RRGGBB pixels, rows top-down.
inline void ReadFrontBuffer(vexatest::DriverStack& stack, std::vector<std::uint32_t>& pixels)
{
    platform::d3d9::Surface& front = stack.driver->GetDevice()->FrontBuffer();
    pixels.assign(800u * 600u, 0);
    for (int y = 0; y < 600; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * 800], front.Row(y), 800 * 4);
    for (std::uint32_t& p : pixels)
        p &= 0xFFFFFFu;
}

} // namespace layertest
