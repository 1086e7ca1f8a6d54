#pragma once
// The CG gallery: pages of thumbnails of the event pictures the player has seen, a viewer that
// composes a seen variant from its images and steps between the seen variants, and a full view that
// scrolls a picture larger than the screen with the mouse.

#include "game/app/scene/CScenePimpl.h"
#include "game/system/cg/CGList.h"
#include "game/system/look/PushButtonLook.h"
#include "game/system/look/SlotLooks.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/GUI/CGUIRadioButton.h"
#include "vexa/Graphic/CTextureFile.h"

#include <boost/shared_ptr.hpp>
#include <vector>

// A thumbnail: the frame always, the CG's rectangle of the page's sheet when its button is enabled and
// a white veil while focused.
class CGButtonListener2 : public Vexa::CGUIButton::Listener
{
public:
    CGButtonListener2(Vexa::CTexture* parts, Vexa::CTexture* sheet, const Vexa::RECT2DI& source)
        : m_pParts(parts), m_pSheet(sheet), m_Source(source)
    {
    }

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void OnChangeState(bool, bool) override { m_IsFocused = false; }
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsFocused = true; }
    void OnFocusOut() override { m_IsFocused = false; }

    Vexa::CTexture* m_pParts;
    Vexa::CTexture* m_pSheet;
    Vexa::RECT2DI m_Source;
    bool m_IsFocused = false;
};

using CGButtonListener = PushButtonListener;
using CGRadioButtonListener = SaveRadioButtonListener;

class CSceneCGImpl : public CSceneImplBase
{
public:
    static constexpr int PAGE_COUNT = 10;
    static constexpr int CELLS = 24;
    static constexpr int FIRST_PAGE_ID = 1;
    static constexpr int FIRST_CELL_ID = 11;
    static constexpr int NEXT_ID = 35;
    static constexpr int PREVIOUS_ID = 36;
    static constexpr int CLOSE_ID = 37;
    static constexpr int MUSIC_TRACK = 57;
    static constexpr int MODE_GALLERY = 0;
    static constexpr int MODE_VIEWER = 1;
    static constexpr int MODE_FULL = 2;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    void ShowPage(int page);
    void OpenPicture(int cg, int variant);
    void ShowNextPicture();
    void ShowPreviousPicture();
    void CloseViewer();
    bool IsCGSeen(int cg) const;
    int GetFirstSeenVariant(int cg) const;
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);
    bool IsLoading();

    // The thumbnails a page shows: three on page 0, one on page 1, none after.
    static int ThumbnailCount(int page) { return page == 0 ? 3 : page == 1 ? 1 : 0; }
    static Vexa::POINT2DI CellPosition(int cell) { return {134 + 106 * (cell % 6), 162 + 93 * (cell / 6)}; }

    Vexa::CLinearCounter<int> m_Fade;
    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_BackButton;
    std::vector<Vexa::CGUIRadioButton> m_PageButtons;
    std::vector<Vexa::CGUIButton> m_ThumbButtons;
    Vexa::CGUIManager m_ViewerGUI;
    std::vector<Vexa::CGUIButton> m_ViewerButtons; // next, previous, close
    Vexa::CTextureFile m_Background;
    Vexa::CTextureFile m_Parts;
    Vexa::CTextureFile m_Sheets[PAGE_COUNT];
    int m_Page = 0;
    CGLIST m_List;
    boost::shared_ptr<CCGLayer> m_Shown;
    boost::shared_ptr<CCGLayer> m_Next;
    int m_Mode = MODE_GALLERY;
    int m_CG = 0;
    int m_Variant = 0;
    int m_ScrollX = 0;
    int m_ScrollY = 0;

private:
    int VariantCount(int cg) const;
    bool IsVariantSeen(int cg, int variant) const;
    // The nearest seen variant from the current one in the direction, or -1.
    int SeenVariantFrom(int variant, int direction) const;
    void UpdateFullView();
    void UpdateViewer();
    void UpdateGallery();
};

class CSceneCG : public CScenePimpl<CSceneCGImpl>
{
};
