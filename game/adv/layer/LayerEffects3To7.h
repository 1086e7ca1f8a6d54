#pragma once
// The makers of the numbered effects 3 to 7 from their routed set-up. Effect 3 shows the roster screen,
// which lives on a higher floor than the layers: the floor that knows it sets its maker here.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "vexa/Auxiliary/CLinearCounter.h"

#include <boost/shared_ptr.hpp>

// The effect of number 3 to 7; null for another number, for values the effect cannot run on (with a
// warning), and for effect 3 while no roster maker is set.
boost::shared_ptr<CLayerDrawEffectBase> MakeLayerEffect3To7(const EFFECTSETUP& setup);

// Makes effect 3 (the roster drawn inside the layer); null when it cannot.
using RosterEffectMaker = boost::shared_ptr<CLayerDrawEffectBase> (*)();
// Replaces the roster maker (null: none); returns the one before.
RosterEffectMaker SetRosterEffectMaker(RosterEffectMaker maker);

// One frame further along the counter. Past its end a counter holds its end value, so the count stops
// there (an effect that stays for hours never overflows it).
template <class T> void StepEffectCounter(Vexa::CLinearCounter<T>& counter)
{
    if (counter.nowstep < counter.step)
        ++counter.nowstep;
}
