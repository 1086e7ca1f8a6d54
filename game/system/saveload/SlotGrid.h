#pragma once
// What the save and load screens share: a page of 20 slot thumbnails in a 5 x 4 grid, ten page
// buttons, the quick-save slot, the save/load, delete and protect buttons, the comment box, the caption
// and date line of the selected slot and the yes/no confirmation with its own GUI manager. Slot button
// index i on page p stands for slot p x 20 + i; index 20 is the quick save (slot 999).

#include "game/app/scene/CScenePimpl.h"
#include "game/system/look/PushButtonLook.h"
#include "game/system/look/SlotLooks.h"
#include "game/system/saveload/SlotKeyMap.h"

#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/GUI/CGUIRadioButton.h"
#include "vexa/GUI/CGUITextBox.h"
#include "vexa/Graphic/CTextureFile.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{
class IFont;
}

struct SAVEDATAINDEX;

class CSlotGridImpl : public CSceneImplBase
{
public:
    static constexpr int PAGE_COUNT = 10;
    static constexpr int GRID_SLOTS = 20;
    static constexpr int QUICK_INDEX = 20;
    static constexpr int FIRST_PAGE_ID = 4;
    static constexpr int FIRST_SLOT_ID = 14;
    static constexpr int COMMENT_ID = 35;
    static constexpr int YES_ID = 36;
    static constexpr int NO_ID = 37;
    static constexpr int COMMENT_BYTES = 68;

    explicit CSlotGridImpl(bool isLoad) : m_IsLoad(isLoad) {}

    void ShowPage(int page);
    void SelectSlot(int index);
    void ClearSelection();
    int GetSelectedSlot() const;
    void DeleteSlot(int slot);
    // The slot number of a slot button index on the page shown.
    int SlotOfIndex(int index) const { return index == QUICK_INDEX ? 999 : m_Page * GRID_SLOTS + index; }
    bool IsUsed(int slot) const;
    SLOTKEYCONTEXT KeyContext() const;
    SaveRadioButtonListener2* SlotLook(int index) const;
    bool IsLoading();

    IGameApp* App() const { return m_pApp; }

    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_ActionButtons;
    std::vector<Vexa::CGUIRadioButton> m_PageButtons;
    std::vector<Vexa::CGUIRadioButton> m_SlotButtons;
    Vexa::CGUITextBox m_Comment;
    Vexa::CGUIManager m_DialogGUI;
    std::vector<Vexa::CGUIButton> m_DialogButtons;
    Vexa::CTextureFile m_Parts;
    Vexa::CTextureFile m_Dialog;
    int m_Page = -1;
    int m_SelectedIndex = -1;
    int m_PendingSlot = -1;
    int m_SelectedEpisode = -1;
    Vexa::mstring m_SelectedDate;
    Vexa::mstring m_Caption; // the save screen's
    int m_State = 0;

protected:
    // Steps 1 to 6 of both screens' start: managers, cursor, pictures, widgets, the remembered page and
    // slot.
    void BuildScreen(const char* partsPicture);
    // The GUI messages both screens answer alike (focus sound, page buttons, protect, no, comment
    // edits); true when handled. No and cancel go back to state 0, browsing on both screens.
    bool OnCommonMessage(int id, Vexa::GUIMESSAGE message);
    void ToggleProtect();
    void EditComment();
    // The arrow moves of the screen's map on the main manager.
    void MoveByKeys();
    // A frame of an open question: a cancel closes it (state 0), else the dialog's keys and update.
    void UpdateQuestion();
    // The arrow moves between the dialog's yes and no.
    void MoveDialogByKeys();
    void StoreAndWrite();
    void DrawScreen(Vexa::CGraphic& graphic, bool question, bool overwrite);
    virtual void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message) = 0;

private:
    SAVEDATAINDEX* Record(int slot) const;

    bool m_IsLoad;
    boost::shared_ptr<Vexa::IFont> m_Font;
};
