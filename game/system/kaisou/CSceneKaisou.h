#pragma once
// The recollection screen: three tabs of nine thumbnails of the story scenes the player has unlocked,
// the character picture and name caption of the thumbnail under the focus, and a back button. A chosen
// entry ends the screen with its number; the scene manager then replays that entry's script.

#include "game/app/scene/CScenePimpl.h"
#include "game/system/look/PushButtonLook.h"
#include "game/system/look/SlotLooks.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/GUI/CGUIRadioButton.h"
#include "vexa/Graphic/CTextureFile.h"

#include <vector>

class CSystemData;

// A thumbnail: its rectangle of the thumbnail sheet centred on the button when the entry is unlocked, a
// white veil while focused; a locked cell has an empty rectangle and draws nothing.
class KaisouButtonListener2 : public Vexa::CGUIButton::Listener
{
public:
    KaisouButtonListener2(Vexa::CTexture* parts, Vexa::CTexture* sheet) : m_pParts(parts), m_pSheet(sheet) {}

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void OnChangeState(bool, bool) override { m_IsFocused = false; }
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsFocused = true; }
    void OnFocusOut() override { m_IsFocused = false; }

    Vexa::CTexture* m_pParts;
    Vexa::CTexture* m_pSheet;
    Vexa::RECT2DI m_Source{0, 0, 0, 0};
    bool m_IsFocused = false;
    bool m_HasPicture = false;
};

using KaisouButtonListener = PushButtonListener;
using KaisouRadioButtonListener = SaveRadioButtonListener;

class CSceneKaisouImpl : public CSceneImplBase
{
public:
    static constexpr int TAB_COUNT = 3;
    static constexpr int CELLS = 9;
    // Entries 0 to 20 have a picture row and a script; the unlock bytes above them are never used.
    static constexpr int ENTRY_COUNT = 21;
    static constexpr int FIRST_TAB_ID = 1;
    static constexpr int FIRST_CELL_ID = 4;
    static constexpr int MUSIC_TRACK = 57;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    void ShowTab(int tab);
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);
    bool IsLoading();
    // Entry e (0 to 20) has its unlock byte set; every other entry is locked.
    static bool IsUnlocked(const CSystemData& data, int entry);
    // The thumbnail rectangle of entry e in the thumbnail sheet.
    static Vexa::RECT2DI ThumbnailRect(int entry);
    static Vexa::POINT2DI CellPosition(int cell) { return {318 + 166 * (cell % 3), 158 + 137 * (cell / 3)}; }
    KaisouButtonListener2& Look(int cell) const;

    Vexa::CLinearCounter<int> m_Fade;
    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_BackButton;
    std::vector<Vexa::CGUIRadioButton> m_TabButtons;
    std::vector<Vexa::CGUIButton> m_ThumbButtons;
    Vexa::CTextureFile m_Background;
    Vexa::CTextureFile m_Parts;
    Vexa::CTextureFile m_Thumbnails;
    Vexa::CTextureFile m_Chars[TAB_COUNT];
    int m_Tab = 0;
    int m_Selection = -1;
    bool m_PreferLeft = true;
};

class CSceneKaisou : public CScenePimpl<CSceneKaisouImpl>
{
};
