/*
 * Ties each layer type to a function that builds a default-constructed drawable of the matching
 * class, so that restoring a layer needs only its type to get an object whose Load can then fill
 * in the values.
 */
#include "game/adv/layer/LayerDrawables.h"

#include "game/adv/layer/CLayerDrawAnimation.h"
#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/layer/LayerDrawModels.h"
#include "game/adv/layer/LayerDrawPictures.h"

#include <boost/make_shared.hpp>

namespace
{
// Each instantiation is a plain function whose address can be registered, so every class used here
// needs a default constructor.
template <class T> boost::shared_ptr<ILayerDraw> Make()
{
    return boost::make_shared<T>();
}
} // namespace

void RegisterLayerDrawables()
{
    RegisterLayerDraw(LAYERTYPE_BG, &Make<CLayerDrawBG>);
    RegisterLayerDraw(LAYERTYPE_COLOR, &Make<CLayerDrawColor>);
    RegisterLayerDraw(LAYERTYPE_SNAPSHOT, &Make<CLayerDrawSnapShot>);
    RegisterLayerDraw(LAYERTYPE_EFFECT, &Make<CLayerDrawEffect>);
    RegisterLayerDraw(LAYERTYPE_SPRITE, &Make<CLayerDrawSprite>);
    RegisterLayerDraw(LAYERTYPE_ANIMATION, &Make<CLayerDrawAnimation>);
    RegisterLayerDraw(LAYERTYPE_BG2, &Make<CLayerDrawBG2>);
    RegisterLayerDraw(LAYERTYPE_MODEL, &Make<CLayerDrawModel>);
}
