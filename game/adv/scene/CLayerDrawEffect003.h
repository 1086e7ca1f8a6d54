#pragma once
// Effect 3: the roster sheet drawn inside an adventure layer. The roster screen runs as an overlay (no
// dimming, no button, no input, no sound) under the application given; it is released with the effect and
// never finalised.

#include "game/adv/layer/CLayerDrawEffect.h"

#include <boost/shared_ptr.hpp>

class CSceneMeibo;
class IGameApp;

class CLayerDrawEffect003 : public CLayerDrawEffectBase
{
public:
    CLayerDrawEffect003();
    ~CLayerDrawEffect003() override;

    // Makes and initialises the roster overlay under the application.
    void Setup(IGameApp* app);
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    // The roster's parts picture is still loading.
    bool IsLoading() override;

    const boost::shared_ptr<CSceneMeibo>& GetScene() const { return m_Scene; }

private:
    boost::shared_ptr<CSceneMeibo> m_Scene;
};

// Effect 3 under the application: the roster maker the layers call (SetRosterEffectMaker) is a function
// that passes the game's one application to this.
boost::shared_ptr<CLayerDrawEffectBase> MakeRosterEffect(IGameApp* app);
