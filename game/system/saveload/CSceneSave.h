#pragma once
// The save screen: the slot grid over the running game. A click on a free slot saves into it on the
// next frame; a used slot is selected first and overwritten only after a confirmation. The screen
// takes no input while a save is under way, until the scene manager reports it finished.

#include "game/system/saveload/SlotGrid.h"

using SaveButtonListener = PushButtonListener;

class CSceneSaveImpl : public CSlotGridImpl
{
public:
    static constexpr int STATE_BROWSE = 0;
    static constexpr int STATE_OVERWRITE = 1;
    static constexpr int STATE_DELETE = 2;
    static constexpr int STATE_SAVING = 3;

    CSceneSaveImpl() : CSlotGridImpl(false) {}

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    virtual void OnSaveCompleted();

    void SaveToPendingSlot();
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message) override;

private:
    // The selection before a click on a free slot, shown again when that save fails.
    int m_IndexBeforePending = -1;
};

class CSceneSave : public CScenePimpl<CSceneSaveImpl>
{
public:
    void OnSaveCompleted() override { m_pImpl->OnSaveCompleted(); }
};
