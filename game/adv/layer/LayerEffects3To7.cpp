/*
 * Builds the effects 3 to 7, checking or unpacking the set-up values each one needs before its
 * Setup runs. Effect 3 comes from a replaceable function pointer shared by the setter and the
 * maker; the others are created here directly. A null result means no effect, and callers have to
 * expect it.
 */
#include "game/adv/layer/LayerEffects3To7.h"

#include "game/adv/layer/CLayerDrawEffect004.h"
#include "game/adv/layer/CLayerDrawEffect005.h"
#include "game/adv/layer/CLayerDrawEffect006.h"
#include "game/adv/layer/CLayerDrawEffect007.h"
#include "vexa/Auxiliary/CWarning.h"

#include <boost/make_shared.hpp>

namespace
{
const char SOURCE[] = ".\\adv\\layer\\LayerEffects3To7.cpp";

// The one slot that SetRosterEffectMaker writes and MakeLayerEffect3To7 reads; it is null until a
// maker is set.
RosterEffectMaker& RosterMaker()
{
    static RosterEffectMaker maker = nullptr;
    return maker;
}
} // namespace

RosterEffectMaker SetRosterEffectMaker(RosterEffectMaker maker)
{
    // The old maker is read before it is overwritten, so a caller can put it back later.
    const RosterEffectMaker before = RosterMaker();
    RosterMaker() = maker;
    return before;
}

boost::shared_ptr<CLayerDrawEffectBase> MakeLayerEffect3To7(const EFFECTSETUP& setup)
{
    switch (setup.number)
    {
    case 3:
        if (!RosterMaker())
        {
            Vexa::CWarning(SOURCE, __LINE__) << "effect 3: no roster to show";
            return {};
        }
        return RosterMaker()();
    case 4:
    {
        auto effect = boost::make_shared<CLayerDrawEffect004>();
        effect->Setup();
        return effect;
    }
    case 5:
    {
        // The path is tested before the object exists, so Setup is reached only with keys that
        // IsUsablePath accepted.
        if (!CLayerDrawEffect005::IsUsablePath(setup.keys))
        {
            Vexa::CWarning(SOURCE, __LINE__) << "effect 5: a path of " << setup.keys.size()
                                             << " keys needs three or more in ascending time ending above 0";
            return {};
        }
        auto effect = boost::make_shared<CLayerDrawEffect005>();
        effect->Setup(setup.keys);
        return effect;
    }
    case 6:
    {
        auto effect = boost::make_shared<CLayerDrawEffect006>();
        // Only the first value counts, as an integer; with no values the effect gets 0.
        effect->Setup(setup.values.empty() ? 0 : setup.values.front().i);
        return effect;
    }
    case 7:
    {
        std::vector<Vexa::mstring> names;
        // The names keep the order of the values; an empty list is passed on as it is.
        for (const EFFECTVALUE& value : setup.values)
            names.push_back(value.s);
        auto effect = boost::make_shared<CLayerDrawEffect007>();
        effect->Setup(names);
        return effect;
    }
    default:
        return {};
    }
}
