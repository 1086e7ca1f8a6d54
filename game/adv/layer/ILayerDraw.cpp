/*
 * Keeps one constructor function for each drawable kind in a table that registration fills and
 * layer restoring reads, and packs four colour channels into one word.
 */
#include "game/adv/layer/ILayerDraw.h"

#include <algorithm>
#include <array>

namespace
{
std::array<LayerDrawMaker, LAYERTYPE_MODEL + 1>& Makers()
{
    // Built on first use, so a registration made during static initialisation already finds it;
    // kinds never registered stay null.
    static std::array<LayerDrawMaker, LAYERTYPE_MODEL + 1> makers{};
    return makers;
}
} // namespace

std::uint32_t PackLayerColor(int alpha, int red, int green, int blue)
{
    const auto byte = [](int value) { return static_cast<std::uint32_t>(std::clamp(value, 0, 255)); };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

void RegisterLayerDraw(LAYERTYPE type, LayerDrawMaker maker)
{
    if (type > LAYERTYPE_NONE && type <= LAYERTYPE_MODEL)
        Makers()[type] = maker;
}

boost::shared_ptr<ILayerDraw> MakeLayerDraw(int type)
{
    if (type <= LAYERTYPE_NONE || type > LAYERTYPE_MODEL || !Makers()[type])
        return {};
    return Makers()[type]();
}
