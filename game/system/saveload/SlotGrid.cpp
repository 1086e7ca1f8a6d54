/*
 * Builds and runs the slot grid that the save and load screens share. BuildScreen sets up two GUI
 * managers that report to one handler, then shows the remembered page and slot. From then on
 * m_Page and m_SelectedIndex name what is shown, and SlotOfIndex turns them into the slot number
 * under which the save index is searched. Edits to comments and protect flags go straight into the
 * index in memory; DeleteSlot and StoreAndWrite write it out. The question dialog has its own
 * manager, so the grid gets no input while the dialog is updated.
 */
#include "game/system/saveload/SlotGrid.h"

#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/save/SavePaths.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CMouseCursor.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
// The first number is the id that arrives in OnGUIMessage. OnCommonMessage answers id 2, the
// protect button, for both screens; ids 0 and 1 are left to the screen itself.
const std::vector<PUSHBUTTONROW> ACTION_ROWS = {
    {0, {190, 560}, {755, 200, 190, 60}, {755, 260, 190, 60}},
    {1, {399, 560}, {755, 320, 190, 60}, {755, 380, 190, 60}},
    {2, {606, 560}, {755, 440, 190, 60}, {755, 500, 190, 60}},
};
const std::vector<PUSHBUTTONROW> DIALOG_ROWS = {
    {CSlotGridImpl::YES_ID, {344, 336}, {249, 0, 74, 32}, {249, 48, 74, 32}},
    {CSlotGridImpl::NO_ID, {456, 336}, {347, 0, 74, 32}, {347, 48, 74, 32}},
};
constexpr POINT2DI COMMENT_POSITION{164, 483};
constexpr POINT2DI QUICK_POSITION{667, 409};
constexpr RECT2DI OVERWRITE_QUESTION{257, 195, 150, 26};
constexpr RECT2DI DELETE_QUESTION{257, 227, 137, 26};
constexpr COLOR_A8R8G8B8 WHITE{255, 255, 255, 255};
} // namespace

// ---- Building ---------------------------------------------------------------------------------------

void CSlotGridImpl::BuildScreen(const char* partsPicture)
{
    // Both managers send to the same handler, which cannot tell them apart. The dialog's ids 36
    // and 37 therefore have to stay clear of the main manager's 0 to 35.
    const auto handler =
        boost::bind(&CSlotGridImpl::OnGUIMessage, this, boost::placeholders::_1, boost::placeholders::_2);
    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), m_pApp->GetImeInfo());
    m_GUI.SetMessageFunction(handler);
    m_DialogGUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_DialogGUI.SetMessageFunction(handler);
    ShowNormalCursor(m_pApp->GetCursor());
    m_Parts.LoadFile(String::FromASCII(partsPicture));
    m_Dialog.LoadFile(String::FromASCII("system\\system.png"));

    BuildPushButtons(m_GUI, m_ActionButtons, &m_Parts, ACTION_ROWS);

    // Each vector is filled whole before anything is registered, so no registered part moves.
    const auto pageGroup = boost::make_shared<CGUIRadioButtonGroup>();
    m_PageButtons.assign(PAGE_COUNT, CGUIRadioButton());
    for (int k = 0; k < PAGE_COUNT; ++k)
    {
        CGUIRadioButton& button = m_PageButtons[static_cast<std::size_t>(k)];
        // The picture holds the buttons in two blocks of five, each with its second look 50 pixels
        // lower. Button 7 takes x = 755 + 50 x 2 = 855 and y = 100, with the second look at y =
        // 150.
        const int sx = 755 + 50 * (k % 5);
        const int sy = k < 5 ? 0 : 100;
        button.SetListener(boost::make_shared<SaveRadioButtonListener>(&m_Parts, RECT2DI{sx, sy, 50, 50},
                                                                       RECT2DI{sx, sy + 50, 50, 50}));
        button.SetGroup(pageGroup);
        button.SetPosition(POINT2DI{198 + 45 * k, 88});
    }
    for (int k = 0; k < PAGE_COUNT; ++k)
        m_GUI.RegistParts(FIRST_PAGE_ID + k, m_PageButtons[static_cast<std::size_t>(k)]);

    const bool quick = HasQuickSave(m_pApp->GetSaveIndex());
    const auto slotGroup = boost::make_shared<CGUIRadioButtonGroup>();
    // The quick-save button exists only if there was a quick save when the screen was built, so
    // the vector holds 20 or 21 buttons and index 20 has to be checked against its size.
    m_SlotButtons.assign(quick ? GRID_SLOTS + 1 : GRID_SLOTS, CGUIRadioButton());
    for (std::size_t i = 0; i < m_SlotButtons.size(); ++i)
    {
        CGUIRadioButton& button = m_SlotButtons[i];
        button.SetListener(boost::make_shared<SaveRadioButtonListener2>());
        button.SetGroup(slotGroup);
        const int index = static_cast<int>(i);
        // Index 7 is column 2 of row 1: x = 122 + 105 x 2 = 332, y = 167 + 81 = 248.
        button.SetPosition(index == QUICK_INDEX ? QUICK_POSITION
                                                : POINT2DI{122 + 105 * (index % 5), 167 + 81 * (index / 5)});
    }
    for (int i = 0; i < GRID_SLOTS; ++i)
        m_GUI.RegistParts(FIRST_SLOT_ID + i, m_SlotButtons[static_cast<std::size_t>(i)]);

    m_Comment.SetListener(boost::make_shared<SaveFepListener>());
    m_Comment.SetMaxLength(COMMENT_BYTES);
    m_Comment.SetPosition(COMMENT_POSITION);
    m_GUI.RegistParts(COMMENT_ID, m_Comment);

    BuildPushButtons(m_DialogGUI, m_DialogButtons, &m_Dialog, DIALOG_ROWS);

    // On the load screen ShowPage goes over the 20 grid buttons only, so the quick save's
    // thumbnail and protect mark have to be set here.
    if (quick)
    {
        m_GUI.RegistParts(FIRST_SLOT_ID + QUICK_INDEX, m_SlotButtons[QUICK_INDEX]);
        const SAVEDATAINDEX* record = Record(QUICKSAVE_SLOT);
        SaveRadioButtonListener2* look = SlotLook(QUICK_INDEX);
        look->ShowThumbnail(record->thumbnail < 0 ? GetThumbnailPath(QUICKSAVE_SLOT) : mstring());
        look->m_Protected = record->protect;
    }

    m_Page = -1;
    m_SelectedIndex = -1;
    const auto& settings = m_pApp->GetSystemData().m_Record;
    // Comes before the remembered slot is tested: SlotOfIndex needs m_Page, and on the load screen
    // ShowPage decides which buttons are enabled. A stored page outside 0 to 9 becomes page 0.
    ShowPage(settings.lastPage >= 0 && settings.lastPage < PAGE_COUNT ? settings.lastPage : 0);
    // The remembered slot may name a quick-save button that is gone, or a slot freed since: only a
    // button that exists, is enabled and stands for a used slot is selected.
    const int remembered = settings.lastSlot;
    if (remembered >= 0 && remembered < static_cast<int>(m_SlotButtons.size()) &&
        m_SlotButtons[static_cast<std::size_t>(remembered)].IsEnable() && IsUsed(SlotOfIndex(remembered)))
        SelectSlot(remembered);
}

// ---- Slots --------------------------------------------------------------------------------------------

SAVEDATAINDEX* CSlotGridImpl::Record(int slot) const
{
    SaveIndexMap& index = m_pApp->GetSaveIndex();
    const auto found = index.find(slot);
    return found == index.end() ? nullptr : &found->second;
}

bool CSlotGridImpl::IsUsed(int slot) const
{
    return HasSaveData(m_pApp->GetSaveIndex(), slot);
}

// Returns null for an index without a button, such as -1 for no selection or 20 without a quick
// save, so callers can pass m_SelectedIndex unchecked and test the result.
SaveRadioButtonListener2* CSlotGridImpl::SlotLook(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_SlotButtons.size()))
        return nullptr;
    return dynamic_cast<SaveRadioButtonListener2*>(
        m_SlotButtons[static_cast<std::size_t>(index)].GetListener().get());
}

// Gives the same buttons the looks of another page's slots; a page outside 0 to 9 is ignored.
// m_Page has to change before the loop, because SlotOfIndex reads it: index 4 on page 3 is slot
// 64.
void CSlotGridImpl::ShowPage(int page)
{
    if (page < 0 || page >= PAGE_COUNT)
        return;
    m_Page = page;
    const int count = m_IsLoad ? GRID_SLOTS : static_cast<int>(m_SlotButtons.size());
    for (int i = 0; i < count; ++i)
    {
        CGUIRadioButton& button = m_SlotButtons[static_cast<std::size_t>(i)];
        SaveRadioButtonListener2* look = SlotLook(i);
        const int slot = SlotOfIndex(i);
        const SAVEDATAINDEX* record = Record(slot);
        // The buttons are reused from page to page, so the previous page's picture and mark must
        // be removed. The load screen also disables the empty slot, while the save screen keeps it
        // clickable as a place to save into.
        if (!record)
        {
            look->ReleaseThumbnail();
            look->m_Protected = 0;
            if (m_IsLoad)
                button.SetEnable(false);
            continue;
        }
        // A record whose last field is not negative names no thumbnail file.
        look->ShowThumbnail(record->thumbnail < 0 ? GetThumbnailPath(slot) : mstring());
        look->m_Protected = record->protect;
        if (m_IsLoad)
            button.SetEnable(true);
    }
    // BuildScreen comes here without a click, so the page's button is checked by hand. The
    // selection is then dropped, since the old button index would now stand for a slot on the new
    // page.
    m_PageButtons[static_cast<std::size_t>(page)].SetCheck(true);
    ClearSelection();
}

// Shows a slot's record and makes its button the selected one. The subscript adds an empty record
// when the slot has none, which would make a free slot appear in the index, so the slot should
// have a record before this is called.
void CSlotGridImpl::SelectSlot(int index)
{
    if (index < 0 || index >= static_cast<int>(m_SlotButtons.size()))
        return;
    SAVEDATAINDEX& record = m_pApp->GetSaveIndex()[SlotOfIndex(index)];
    m_SelectedEpisode = record.episode;
    m_SelectedDate = record.date;
    m_Comment.SetText(record.comment);
    m_Comment.SetCursor(0);
    m_Comment.SetEnableVisible(true, true);
    m_SlotButtons[static_cast<std::size_t>(index)].SetCheck(true);
    m_SelectedIndex = index;
    for (CGUIButton& button : m_ActionButtons)
        button.SetEnableVisible(true, true);
}

void CSlotGridImpl::ClearSelection()
{
    if (m_SelectedIndex >= 0 && m_SelectedIndex < static_cast<int>(m_SlotButtons.size()))
    {
        // Only this button's flag: the group is not asked and nothing is sent.
        m_SlotButtons[static_cast<std::size_t>(m_SelectedIndex)].SetCheck(false);
    }
    // DrawScreen takes a negative episode as the sign to draw neither caption nor date.
    m_SelectedEpisode = -1;
    m_SelectedDate.clear();
    m_SelectedIndex = -1;
    m_Comment.SetText(mstring());
    m_Comment.SetCursor(0);
    m_Comment.SetEnableVisible(false, true);
    for (CGUIButton& button : m_ActionButtons)
        button.SetEnableVisible(false, false);
}

// Returns -1 when nothing is selected or no page is shown yet. Record finds no entry for that, so
// ToggleProtect and EditComment then change nothing.
int CSlotGridImpl::GetSelectedSlot() const
{
    if (m_SelectedIndex < 0 || m_Page < 0)
        return -1;
    return SlotOfIndex(m_SelectedIndex);
}

// Erases the record and writes the index at once. The slot must be the selected one, because the
// button to empty is found through m_SelectedIndex; for the same reason ClearSelection, which
// resets that index, comes last.
void CSlotGridImpl::DeleteSlot(int slot)
{
    m_pApp->GetSaveIndex().erase(slot);
    WriteSaveIndex(m_pApp->GetSaveIndex());
    if (SaveRadioButtonListener2* look = SlotLook(m_SelectedIndex))
    {
        look->ReleaseThumbnail();
        look->m_Protected = 0;
        if (m_IsLoad)
            m_SlotButtons[static_cast<std::size_t>(m_SelectedIndex)].SetEnable(false);
    }
    ClearSelection();
}

void CSlotGridImpl::ToggleProtect()
{
    SAVEDATAINDEX* record = Record(GetSelectedSlot());
    SaveRadioButtonListener2* look = SlotLook(m_SelectedIndex);
    if (!record || !look)
        return;
    // Any value other than 0 counts as protected and turns to 0. The mark on the button is a copy
    // of the record's flag, so both are set together; the file is written later.
    const int flag = record->protect == 0 ? 1 : 0;
    look->m_Protected = flag;
    record->protect = flag;
    m_pApp->PlaySystemSound(1);
}

void CSlotGridImpl::EditComment()
{
    // Only the in-memory index changes; "comm.dat" is written when the screen ends, a slot is deleted
    // or a save is made. The box reports a change before it cuts the text to its limit: cut it first,
    // so that the record never holds more than the box's 68 bytes.
    m_Comment.TruncateText();
    if (SAVEDATAINDEX* record = Record(GetSelectedSlot()))
        record->comment = m_Comment.GetText();
}

// Called first by a screen's own handler, which stops when this returns true. Ids 4 to 13 are the
// page buttons, so id 9 shows page 5.
bool CSlotGridImpl::OnCommonMessage(int id, GUIMESSAGE message)
{
    if (message == GUIMESSAGE_FOCUSIN)
    {
        m_pApp->PlaySystemSound(0);
        return true;
    }
    if (message == GUIMESSAGE_RADIOSELECT && id >= FIRST_PAGE_ID && id < FIRST_PAGE_ID + PAGE_COUNT)
    {
        m_pApp->PlaySystemSound(1);
        ShowPage(id - FIRST_PAGE_ID);
        return true;
    }
    if (message == GUIMESSAGE_BUTTONCLICK && id == 2)
    {
        ToggleProtect();
        return true;
    }
    if (message == GUIMESSAGE_BUTTONCLICK && id == NO_ID)
    {
        m_pApp->PlaySystemSound(2);
        m_State = 0;
        return true;
    }
    if (message == GUIMESSAGE_TEXTBOXCHANGE && id == COMMENT_ID)
    {
        EditComment();
        return true;
    }
    return false;
}

// Updates only the dialog's manager, so the buttons behind the question get no input until it
// closes.
void CSlotGridImpl::UpdateQuestion()
{
    if (IsCancelPushed(*m_pApp))
    {
        m_pApp->PlaySystemSound(2);
        m_State = 0;
        return;
    }
    MoveDialogByKeys();
    m_DialogGUI.UpdateFrame();
}

bool CSlotGridImpl::IsLoading()
{
    bool loading = IsStillLoading(m_Parts);
    // The call stands to the left of || so that the second picture is polled even while the first
    // is still loading.
    loading = IsStillLoading(m_Dialog) || loading;
    return loading;
}

SLOTKEYCONTEXT CSlotGridImpl::KeyContext() const
{
    SLOTKEYCONTEXT context;
    context.page = m_Page;
    // There are 20 or 21 buttons for 21 flags; without a quick save, flag 20 keeps its default
    // false.
    for (std::size_t i = 0; i < m_SlotButtons.size(); ++i)
        context.enabled[i] = m_SlotButtons[i].IsEnable();
    context.commentEnabled = m_Comment.IsEnable();
    // The first action button speaks for all three, since SelectSlot and ClearSelection switch
    // them together.
    context.actionEnabled = !m_ActionButtons.empty() && m_ActionButtons[0].IsEnable();
    return context;
}

void CSlotGridImpl::MoveByKeys()
{
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_GUI);
    if (focus < 0 || !(arrows[0] || arrows[1] || arrows[2] || arrows[3]))
        return;
    // The context is taken anew for each move, because pages, selection and enabled slots change
    // between frames.
    const SLOTKEYCONTEXT context = KeyContext();
    const int target =
        m_IsLoad ? LoadKeyTarget(focus, arrows, context) : SaveKeyTarget(focus, arrows, context);
    if (target >= 0)
        MoveFocus(m_GUI, target);
}

void CSlotGridImpl::MoveDialogByKeys()
{
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_DialogGUI);
    if (focus == YES_ID && arrows[ARROW_RIGHT])
        MoveFocus(m_DialogGUI, NO_ID);
    else if (focus == NO_ID && arrows[ARROW_LEFT])
        MoveFocus(m_DialogGUI, YES_ID);
}

void CSlotGridImpl::StoreAndWrite()
{
    CSystemData& settings = m_pApp->GetSystemData();
    settings.m_Record.lastPage = m_Page;
    // This is the button index, not the slot number; BuildScreen reads it back together with the
    // page. Index 3 on page 2 comes back as slot 43.
    settings.m_Record.lastSlot = m_SelectedIndex;
    settings.Write();
    WriteSaveIndex(m_pApp->GetSaveIndex());
}

// ---- Drawing ----------------------------------------------------------------------------------------

void CSlotGridImpl::DrawScreen(CGraphic& graphic, bool question, bool overwrite)
{
    DimScreen(graphic, 128);
    // Until both pictures are loaded, only the dimmed game behind the screen is drawn.
    if (IsLoading())
        return;
    graphic.DrawTexture(m_Parts, POINT2DF{30, 17}, RECT2DI{0, 0, 756, 539}, POINT2DF{0, 0}, 255);
    m_GUI.Draw(graphic);
    if (m_SelectedEpisode >= 0)
    {
        // The font is made on the first draw that needs it and kept for later frames.
        if (!m_Font)
            m_Font = graphic.CreateDefaultFont(SIZE2DI{8, 16}, true);
        graphic.DrawString(POINT2DF{164, 461}, m_Font, WHITE, GetEpisodeCaption(m_SelectedEpisode), -1,
                           CGraphic::STRINGLAYOUT_LEFT);
        graphic.DrawString(POINT2DF{713, 461}, m_Font, WHITE, m_SelectedDate, -1,
                           CGraphic::STRINGLAYOUT_RIGHT);
    }
    if (!question)
        return;
    // The second dimming falls on the finished grid, so everything drawn after it stands out at
    // full brightness.
    DimScreen(graphic, 128);
    graphic.DrawTexture(m_Dialog, POINT2DF{400, 300}, RECT2DI{0, 0, 234, 136}, POINT2DF{117, 68}, 255);
    const RECT2DI& text = overwrite ? OVERWRITE_QUESTION : DELETE_QUESTION;
    // The anchor is half the text's size, which centres either question on x = 400: width 150
    // gives 75, and width 137 gives 68 after the integer division.
    graphic.DrawTexture(m_Dialog, POINT2DF{400, 280}, text, POINT2DF{static_cast<float>(text.w / 2), 13},
                        255);
    m_DialogGUI.Draw(graphic);
}
