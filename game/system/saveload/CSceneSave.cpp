/*
 * Runs the save screen on top of the shared slot grid. A click only records a slot in
 * m_PendingSlot; a later Update starts the save, and OnSaveCompleted ends it. m_State decides what
 * gets input: browsing runs the main GUI, an open question only the dialog, and a running save
 * neither. m_SelectedIndex has to keep naming the clicked button from the click to the end of the
 * save, since success and failure both bring the display up to date through it.
 */
#include "game/system/saveload/CSceneSave.h"

#include "game/app/save/SaveIndex.h"
#include "game/app/save/SavePaths.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/look/ScreenInput.h"

using namespace Vexa;

void CSceneSaveImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    BuildScreen("system\\save\\Parts01.png");
    m_PendingSlot = -1;
    const auto saveInput = boost::dynamic_pointer_cast<CSceneSaveInput>(input);
    m_Caption = saveInput ? saveInput->m_Caption : mstring();
    m_State = STATE_BROWSE;
    m_pApp->PlaySystemSound(3);
}

void CSceneSaveImpl::Finalize(boost::shared_ptr<ISceneOutput>&)
{
    StoreAndWrite();
}

void CSceneSaveImpl::Update()
{
    if (IsLoading())
        return;
    if (m_State == STATE_OVERWRITE || m_State == STATE_DELETE)
    {
        UpdateQuestion();
        return;
    }
    if (m_State == STATE_SAVING)
        return;
    // Tested before the pending slot, so a cancel pushed on this frame closes the screen without
    // starting the save.
    if (IsCancelPushed(*m_pApp))
    {
        m_pApp->PlaySystemSound(2);
        Finish();
        return;
    }
    if (m_PendingSlot >= 0)
    {
        SaveToPendingSlot();
        return;
    }
    MoveByKeys();
    m_GUI.UpdateFrame();
}

void CSceneSaveImpl::SaveToPendingSlot()
{
    // Set before the call, because OnSaveCompleted ignores a report that arrives in another state.
    m_State = STATE_SAVING;
    if (m_pApp->GetSceneManager().SaveGame(m_PendingSlot, m_Caption))
        return;
    // The save routine wrote nothing of the slot's record: no completion will come. The slot shows
    // what it showed before and the screen takes input again.
    m_pApp->PlaySystemSound(2);
    const int index = m_SelectedIndex;
    m_PendingSlot = -1;
    m_State = STATE_BROWSE;
    // A used slot here means a refused overwrite: its old record still stands and is shown again.
    // A free slot has no record to show, so the earlier selection comes back if there was one.
    if (index >= 0 && IsUsed(SlotOfIndex(index)))
    {
        SelectSlot(index);
        return;
    }
    ClearSelection();
    if (index >= 0 && index < static_cast<int>(m_SlotButtons.size()))
        m_SlotButtons[static_cast<std::size_t>(index)].SetCheck(false);
    if (m_IndexBeforePending >= 0 && IsUsed(SlotOfIndex(m_IndexBeforePending)))
        SelectSlot(m_IndexBeforePending);
}

void CSceneSaveImpl::OnSaveCompleted()
{
    if (m_State != STATE_SAVING || m_PendingSlot < 0)
        return;
    if (SaveRadioButtonListener2* look = SlotLook(m_SelectedIndex))
    {
        const auto& index = m_pApp->GetSaveIndex();
        const auto found = index.find(m_PendingSlot);
        look->ShowThumbnail(GetThumbnailPath(m_PendingSlot));
        look->m_Protected = found == index.end() ? 0 : found->second.protect;
    }
    m_PendingSlot = -1;
    // SelectSlot reads the record afresh, so the episode, date and comment shown are those of the
    // save just made.
    SelectSlot(m_SelectedIndex);
    m_State = STATE_BROWSE;
}

void CSceneSaveImpl::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    const int part = static_cast<int>(id);
    if (OnCommonMessage(part, message))
        return;
    switch (message)
    {
    case GUIMESSAGE_RADIOSELECT:
        if (part >= FIRST_SLOT_ID && part <= FIRST_SLOT_ID + QUICK_INDEX)
        {
            // Part 17 on page 2 gives index 3 and slot 2 x 20 + 3 = 43; part 34 gives index 20,
            // the quick save, on whatever page is shown.
            const int index = part - FIRST_SLOT_ID;
            const int slot = SlotOfIndex(index);
            if (IsUsed(slot))
            {
                m_pApp->PlaySystemSound(1);
                if (slot == GetSelectedSlot())
                {
                    m_State = STATE_OVERWRITE;
                    m_SelectedIndex = index;
                }
                else
                {
                    SelectSlot(index);
                }
            }
            else
            {
                m_pApp->PlaySystemSound(4);
                // Only the index is moved, without SelectSlot: the slot has no record yet, and
                // SelectSlot would add an empty one to the index.
                m_IndexBeforePending = m_SelectedIndex;
                m_PendingSlot = slot;
                m_SelectedIndex = index;
            }
        }
        break;
    case GUIMESSAGE_BUTTONCLICK:
        switch (part)
        {
        case 0:
            m_pApp->PlaySystemSound(1);
            m_State = STATE_OVERWRITE;
            break;
        case 1:
            m_pApp->PlaySystemSound(1);
            m_State = STATE_DELETE;
            break;
        case YES_ID:
            if (m_State == STATE_OVERWRITE)
            {
                m_pApp->PlaySystemSound(4);
                m_IndexBeforePending = m_SelectedIndex;
                m_PendingSlot = GetSelectedSlot();
                // Update reaches the pending slot only after the question states, so the question
                // must be closed for the save to start.
                m_State = STATE_BROWSE;
            }
            else if (m_State == STATE_DELETE)
            {
                m_pApp->PlaySystemSound(1);
                DeleteSlot(GetSelectedSlot());
                m_State = STATE_BROWSE;
                m_GUI.SetFocus(-1);
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void CSceneSaveImpl::Draw(CGraphic& graphic)
{
    DrawScreen(graphic, m_State == STATE_OVERWRITE || m_State == STATE_DELETE, m_State == STATE_OVERWRITE);
}
