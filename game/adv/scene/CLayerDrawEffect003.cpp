/*
 * Runs the roster scene as a picture inside an adventure layer by forwarding the layer's update,
 * draw and loading calls to it. Setup has to come first; until then there is no scene and the
 * calls do nothing. MakeRosterEffect does both steps.
 */
#include "game/adv/scene/CLayerDrawEffect003.h"

#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/roster/CSceneMeibo.h"

#include <boost/make_shared.hpp>

CLayerDrawEffect003::CLayerDrawEffect003() = default;
CLayerDrawEffect003::~CLayerDrawEffect003() = default;

void CLayerDrawEffect003::Setup(IGameApp* app)
{
    auto input = boost::make_shared<CSceneMeiboInput>();
    input->m_IsOverlay = 1;
    m_Scene = boost::make_shared<CSceneMeibo>();
    m_Scene->m_pApp = app;
    m_Scene->Initialize(input);
}

void CLayerDrawEffect003::Update()
{
    if (m_Scene)
        m_Scene->Update();
}

void CLayerDrawEffect003::Draw(Vexa::CGraphic& graphic)
{
    if (m_Scene)
        m_Scene->Draw(graphic);
}

bool CLayerDrawEffect003::IsLoading()
{
    return m_Scene && IsStillLoading(m_Scene->GetImpl().m_Parts);
}

boost::shared_ptr<CLayerDrawEffectBase> MakeRosterEffect(IGameApp* app)
{
    // Without an application the result is a null pointer, so the caller has to check it.
    if (!app)
        return {};
    auto effect = boost::make_shared<CLayerDrawEffect003>();
    effect->Setup(app);
    return effect;
}
