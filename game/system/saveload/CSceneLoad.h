#pragma once
// The load screen: the slot grid with only used slots selectable. A second click on the selected slot,
// or the load button, chooses it; the scene manager loads the slot named by the output.

#include "game/system/saveload/SlotGrid.h"

using LoadButtonListener = PushButtonListener;

class CSceneLoadImpl : public CSlotGridImpl
{
public:
    static constexpr int STATE_BROWSE = 0;
    static constexpr int STATE_DELETE = 1;

    CSceneLoadImpl() : CSlotGridImpl(true) {}

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message) override;
};

class CSceneLoad : public CScenePimpl<CSceneLoadImpl>
{
};
