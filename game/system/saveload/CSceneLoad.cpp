/*
 * Lets the player pick or delete a slot on the shared grid. Button messages only record a wish, in
 * m_PendingSlot or m_State; Update acts on it in a later frame, and Finalize hands m_PendingSlot
 * on as the output, with -1 meaning nothing chosen.
 */
#include "game/system/saveload/CSceneLoad.h"

#include "game/app/scene/IGameApp.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/look/ScreenInput.h"

using namespace Vexa;

void CSceneLoadImpl::Initialize(const boost::shared_ptr<ISceneInput>&)
{
    BuildScreen("system\\Load\\Parts01.png");
    m_PendingSlot = -1;
    m_State = STATE_BROWSE;
    m_pApp->PlaySystemSound(3);
}

void CSceneLoadImpl::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    StoreAndWrite();
    auto chosen = boost::make_shared<CSceneLoadOutput>();
    chosen->m_Slot = m_PendingSlot;
    output = chosen;
}

void CSceneLoadImpl::Update()
{
    if (IsLoading())
        return;
    // While the delete question is open, the cancel check, the keys and the grid below are not
    // reached.
    if (m_State == STATE_DELETE)
    {
        UpdateQuestion();
        return;
    }
    if (IsCancelPushed(*m_pApp))
    {
        m_pApp->PlaySystemSound(2);
        m_PendingSlot = -1;
        Finish();
        return;
    }
    // Cancel is checked before this, so it wins over a slot already chosen by resetting it to -1.
    if (m_PendingSlot >= 0)
    {
        Finish();
        return;
    }
    MoveByKeys();
    m_GUI.UpdateFrame();
}

void CSceneLoadImpl::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    const int part = static_cast<int>(id);
    if (OnCommonMessage(part, message))
        return;
    switch (message)
    {
    case GUIMESSAGE_RADIOSELECT:
        if (part >= FIRST_SLOT_ID && part <= FIRST_SLOT_ID + QUICK_INDEX)
        {
            const int index = part - FIRST_SLOT_ID;
            const int slot = SlotOfIndex(index);
            if (!IsUsed(slot))
                break; // disabled buttons send nothing; a stray message chooses nothing
            // The first click on a slot only selects it; clicking it again finds it selected and
            // makes it the pending slot.
            if (slot == GetSelectedSlot())
            {
                m_pApp->PlaySystemSound(5);
                m_PendingSlot = slot;
            }
            else
            {
                m_pApp->PlaySystemSound(1);
                SelectSlot(index);
            }
            m_SelectedIndex = index;
        }
        break;
    case GUIMESSAGE_BUTTONCLICK:
        switch (part)
        {
        case 0:
            m_PendingSlot = GetSelectedSlot();
            m_pApp->PlaySystemSound(5);
            break;
        case 1:
            m_State = STATE_DELETE;
            m_pApp->PlaySystemSound(1);
            break;
        case YES_ID:
            // Yes deletes only while the question is open; in the browse state the message does
            // nothing.
            if (m_State == STATE_DELETE)
            {
                m_pApp->PlaySystemSound(1);
                DeleteSlot(GetSelectedSlot());
                m_State = STATE_BROWSE;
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

void CSceneLoadImpl::Draw(CGraphic& graphic)
{
    DrawScreen(graphic, m_State == STATE_DELETE, false);
}
