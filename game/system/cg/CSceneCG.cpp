/*
 * Runs the CG gallery in three modes held in m_Mode: the thumbnail pages, a viewer with next,
 * previous and close buttons, and a full view that scrolls with the mouse. The seen masks in the
 * settings record decide which thumbnails can be clicked and which variants the viewer steps
 * through. Messages from both GUI managers arrive in OnGUIMessage, which opens pictures and
 * changes pages. OpenPicture only starts a load into m_Next; UpdateViewer moves the layer to
 * m_Shown once it is complete, so Draw never shows a half-loaded picture.
 */
#include "game/system/cg/CSceneCG.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/system/cg/CGKeyMap.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/GUI/GUIMESSAGE.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <cstdio>

using namespace Vexa;

namespace
{
constexpr int CG_MASKS = 1024; // words of seen masks in the settings record
// The strip around the viewer's buttons, x from 625 to 790 and y from 555 to 600. A click inside
// it is left to the buttons; a click elsewhere on the screen opens the full view.
const RECT2DI BAR{625, 555, 165, 45};

bool AnyArrow(const std::array<bool, 4>& arrows)
{
    return arrows[0] || arrows[1] || arrows[2] || arrows[3];
}
} // namespace

// ---- Thumbnail look -----------------------------------------------------------------------------------

bool CGButtonListener2::IsCollision(const POINT2DI& point)
{
    // The point is measured from the button's centre, giving a 100 by 80 area. Cells lie 106 by 93
    // apart, so neighbouring areas do not overlap.
    return -50 <= point.x && point.x <= 49 && -40 <= point.y && point.y <= 39;
}

void CGButtonListener2::Draw(const POINT2DI& position, CGraphic& graphic)
{
    const POINT2DF at{static_cast<float>(position.x), static_cast<float>(position.y)};
    graphic.DrawTexture(*m_pParts, at, RECT2DI{0, 0, 120, 87}, POINT2DF{60, 43}, 255);
    // A CG with no seen variant has its button disabled by ShowPage, so it shows the empty frame
    // only.
    if (!GetButton() || !GetButton()->IsEnable())
        return;
    DrawCentred(graphic, *m_pSheet, position, m_Source, 255);
    if (m_IsFocused)
        graphic.FillRect(
            RECT2DF{static_cast<float>(position.x - 46), static_cast<float>(position.y - 34), 92, 68},
            COLOR_A8R8G8B8{255, 255, 255, 128});
}

// ---- Gallery ------------------------------------------------------------------------------------------

void CSceneCGImpl::Initialize(const boost::shared_ptr<ISceneInput>&)
{
    m_Background.LoadFile(String::FromASCII("system\\cg\\bg.bmp"));
    m_Parts.LoadFile(String::FromASCII("system\\cg\\Parts01.png"));
    for (int p = 0; p < PAGE_COUNT; ++p)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "system\\cg\\thumb%02d.png", p + 1);
        m_Sheets[p].LoadFile(String::FromASCII(name));
    }
    LoadCGList(m_List, String::FromASCII("system\\cg\\thumb.txt"));

    // One handler serves both managers, which works because their ids do not overlap: 0 for back,
    // 1 to 10 for pages, 11 to 34 for cells and 35 to 37 for the viewer.
    const auto handler =
        boost::bind(&CSceneCGImpl::OnGUIMessage, this, boost::placeholders::_1, boost::placeholders::_2);
    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_GUI.SetMessageFunction(handler);
    m_ViewerGUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_ViewerGUI.SetMessageFunction(handler);

    BuildPushButtons(m_GUI, m_BackButton, &m_Parts, {{0, {690, 563}, {120, 0, 164, 50}, {300, 0, 164, 50}}});
    const auto group = boost::make_shared<CGUIRadioButtonGroup>();
    // The vector gets its full size before any button is registered, so that no registered button
    // moves.
    m_PageButtons.assign(PAGE_COUNT, CGUIRadioButton());
    for (int k = 0; k < PAGE_COUNT; ++k)
    {
        CGUIRadioButton& page = m_PageButtons[static_cast<std::size_t>(k)];
        page.SetListener(boost::make_shared<CGRadioButtonListener>(&m_Parts, RECT2DI{42 * k, 90, 42, 42},
                                                                   RECT2DI{42 * k, 132, 42, 42}));
        page.SetPosition(POINT2DI{197 + 45 * k, 90});
        page.SetGroup(group);
    }
    for (int k = 0; k < PAGE_COUNT; ++k)
        m_GUI.RegistParts(FIRST_PAGE_ID + k, m_PageButtons[static_cast<std::size_t>(k)]);
    // The order matters: OpenPicture and UpdateViewer take element 0 as next and element 1 as
    // previous.
    BuildPushButtons(m_ViewerGUI, m_ViewerButtons, &m_Parts,
                     {{NEXT_ID, {760, 573}, {90, 214, 45, 25}, {90, 239, 45, 25}},
                      {PREVIOUS_ID, {655, 573}, {0, 214, 45, 25}, {0, 239, 45, 25}},
                      {CLOSE_ID, {705, 573}, {45, 214, 45, 25}, {45, 239, 45, 25}}});

    // Must come after LoadCGList: a thumbnail is enabled only if the list holds a seen variant for
    // it.
    ShowPage(0);
    m_Mode = MODE_GALLERY;
    PlayScreenMusic(*m_pApp, MUSIC_TRACK);
    // Fades in from black, 255 down to 0 in 36 steps. Update advances it only after loading, so
    // the fade is not used up while nothing is drawn.
    m_Fade = CLinearCounter<int>{255, 0, 36, 0};
}

void CSceneCGImpl::Finalize(boost::shared_ptr<ISceneOutput>&)
{
    // The full view hides the cursor, so leaving the scene puts the normal one back.
    ShowNormalCursor(m_pApp->GetCursor());
    m_pApp->GetBGMPlayer().FadeOut(1000);
}

void CSceneCGImpl::ShowPage(int page)
{
    const int count = ThumbnailCount(page);
    // The old thumbnails are taken out of the manager while they still exist; the assign below
    // destroys them.
    for (std::size_t c = 0; c < m_ThumbButtons.size(); ++c)
        m_GUI.DeleteParts(FIRST_CELL_ID + static_cast<int>(c));
    m_ThumbButtons.assign(static_cast<std::size_t>(count), CGUIButton());
    for (int c = 0; c < count; ++c)
    {
        CGUIButton& button = m_ThumbButtons[static_cast<std::size_t>(c)];
        // The sheet is filled column by column but the screen row by row, six to a row. Cell 2 is
        // cut from (0, 150) on the sheet and placed at (346, 162) on the screen.
        button.SetListener(boost::make_shared<CGButtonListener2>(
            &m_Parts, &m_Sheets[page], RECT2DI{100 * (c / 6), 75 * (c % 6), 100, 75}));
        button.SetPosition(CellPosition(c));
        // CG numbers run on across pages, 24 to a page: cell 0 of page 1 is CG 24.
        button.SetEnable(IsCGSeen(page * CELLS + c));
    }
    for (int c = 0; c < count; ++c)
        m_GUI.RegistParts(FIRST_CELL_ID + c, m_ThumbButtons[static_cast<std::size_t>(c)]);
    m_Page = page;
}

int CSceneCGImpl::VariantCount(int cg) const
{
    // Uses find, since operator[] would add an empty entry for an unknown CG.
    const auto found = m_List.find(cg);
    return found == m_List.end() ? 0 : static_cast<int>(found->second.size());
}

bool CSceneCGImpl::IsVariantSeen(int cg, int variant) const
{
    // Keeps the index inside the mask array and the shift inside its 32-bit word. A bit set for a
    // variant the list does not have counts as unseen.
    if (cg < 0 || cg >= CG_MASKS || variant < 0 || variant >= std::min(VariantCount(cg), CG_MAX_VARIANTS))
        return false;
    // Bit n stands for variant n: a mask of 5 means variants 0 and 2 have been seen.
    return (m_pApp->GetSystemData().m_Record.cgSeenMask[cg] >> variant) & 1u;
}

bool CSceneCGImpl::IsCGSeen(int cg) const
{
    return GetFirstSeenVariant(cg) >= 0;
}

int CSceneCGImpl::GetFirstSeenVariant(int cg) const
{
    for (int b = 0; b < VariantCount(cg); ++b)
        if (IsVariantSeen(cg, b))
            return b;
    return -1;
}

int CSceneCGImpl::SeenVariantFrom(int variant, int direction) const
{
    // Steps over unseen variants and does not wrap. With only 0 and 3 of four seen, going forward
    // from 0 gives 3, and going forward from 3 gives -1.
    for (int m = variant + direction; m >= 0 && m < VariantCount(m_CG); m += direction)
        if (IsVariantSeen(m_CG, m))
            return m;
    return -1;
}

void CSceneCGImpl::OpenPicture(int cg, int variant)
{
    // Set before the SeenVariantFrom calls below, which search the variants of m_CG.
    m_CG = cg;
    m_Variant = variant;
    // m_Shown is left alone, so the previous picture stays on screen while this one loads.
    m_Next = boost::make_shared<CCGLayer>();
    // The callers pass only variants found to be seen, so the CG is in the list and the index is
    // in range.
    m_Next->Load(m_List[cg][static_cast<std::size_t>(variant)]);
    const bool hasNext = SeenVariantFrom(variant, 1) >= 0;
    const bool hasPrevious = SeenVariantFrom(variant, -1) >= 0;
    m_ViewerButtons[0].SetEnableVisible(hasNext, hasNext);
    m_ViewerButtons[1].SetEnableVisible(hasPrevious, hasPrevious);
    m_ScrollX = 0;
    m_ScrollY = 0;
    m_pApp->PlaySystemSound(1);
}

void CSceneCGImpl::ShowNextPicture()
{
    const int m = SeenVariantFrom(m_Variant, 1);
    if (m >= 0)
        OpenPicture(m_CG, m);
    m_pApp->PlaySystemSound(1);
}

void CSceneCGImpl::ShowPreviousPicture()
{
    const int m = SeenVariantFrom(m_Variant, -1);
    if (m >= 0)
        OpenPicture(m_CG, m);
    m_pApp->PlaySystemSound(1);
}

void CSceneCGImpl::CloseViewer()
{
    // Dropping m_Next as well keeps a picture that is still loading from turning up when the
    // viewer is next opened.
    m_Shown.reset();
    m_Next.reset();
    m_Mode = MODE_GALLERY;
    m_pApp->PlaySystemSound(1);
}

void CSceneCGImpl::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    const int part = static_cast<int>(id);
    switch (message)
    {
    case GUIMESSAGE_FOCUSIN:
        m_pApp->PlaySystemSound(0);
        break;
    case GUIMESSAGE_RADIOSELECT:
        if (part >= FIRST_PAGE_ID && part < FIRST_PAGE_ID + PAGE_COUNT)
        {
            ShowPage(part - FIRST_PAGE_ID);
            m_pApp->PlaySystemSound(1);
        }
        break;
    case GUIMESSAGE_BUTTONCLICK:
        if (part == 0)
        {
            m_pApp->PlaySystemSound(2);
            Finish();
        }
        else if (part >= FIRST_CELL_ID && part < FIRST_CELL_ID + CELLS)
        {
            // Turns the button id back into a CG number: id 11 on page 1 is 24 + 11 - 11 = 24.
            const int cg = m_Page * CELLS + part - FIRST_CELL_ID;
            const int variant = GetFirstSeenVariant(cg);
            if (variant >= 0)
            {
                OpenPicture(cg, variant);
                m_Mode = MODE_VIEWER;
            }
        }
        else if (part == NEXT_ID)
            ShowNextPicture();
        else if (part == PREVIOUS_ID)
            ShowPreviousPicture();
        else if (part == CLOSE_ID)
            CloseViewer();
        break;
    default:
        break;
    }
}

bool CSceneCGImpl::IsLoading()
{
    bool loading = IsStillLoading(m_Background);
    // The poll stands left of the || so that it runs for each texture, even when an earlier one is
    // still loading.
    loading = IsStillLoading(m_Parts) || loading;
    for (CTextureFile& sheet : m_Sheets)
        loading = IsStillLoading(sheet) || loading;
    return loading;
}

void CSceneCGImpl::Update()
{
    if (IsLoading())
        return;
    ++m_Fade.nowstep;
    if (m_Mode == MODE_FULL)
        UpdateFullView();
    else if (m_Mode == MODE_VIEWER)
        UpdateViewer();
    else
        UpdateGallery();
}

void CSceneCGImpl::UpdateFullView()
{
    const CMouse& mouse = m_pApp->GetMouse();
    // Clamped because the mouse may be outside the window; the scroll then stops at the picture's
    // edges.
    const int x = std::clamp(mouse.GetX(), 0, 800);
    const int y = std::clamp(mouse.GetY(), 0, 600);
    // Maps the screen width onto the part that does not fit. For a picture 1200 wide, x = 400
    // gives -200 and x = 800 gives -400, which brings the right edge into view.
    if (m_Shown && m_Shown->GetWidth() > 800)
        m_ScrollX = -((m_Shown->GetWidth() - 800) * x / 800);
    if (m_Shown && m_Shown->GetHeight() > 600)
        m_ScrollY = -((m_Shown->GetHeight() - 600) * y / 600);
    if (mouse.IsLeftPushed() || mouse.IsRightPushed())
    {
        ShowNormalCursor(m_pApp->GetCursor());
        m_pApp->PlaySystemSound(1);
        // The scroll is kept, so the viewer goes on showing the part that was in view.
        m_Mode = MODE_VIEWER;
    }
}

void CSceneCGImpl::UpdateViewer()
{
    if (m_Next && !m_Next->IsLoading())
    {
        m_Shown = m_Next;
        m_Next.reset();
    }
    // Until the first picture has loaded the viewer takes no input, not even cancel.
    if (!m_Shown)
        return;
    const CMouse& mouse = m_pApp->GetMouse();
    if (IsCancelPushed(*m_pApp))
    {
        CloseViewer();
        return;
    }
    if (mouse.IsLeftPushed())
    {
        const POINT2DI at{mouse.GetX(), mouse.GetY()};
        // A click outside the 800 by 600 screen is ignored, along with the rest of this frame's
        // viewer update.
        if (at.x < 0 || at.x > 800 || at.y < 0 || at.y > 600)
            return;
        if (!IsPointInRect(BAR, at))
        {
            HideCursor(m_pApp->GetCursor());
            m_pApp->PlaySystemSound(1);
            m_Mode = MODE_FULL;
            return;
        }
    }
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_ViewerGUI);
    // Arrows move an existing focus only; with nothing focused they do nothing.
    if (focus >= 0 && AnyArrow(arrows))
    {
        const int target =
            CGViewerKeyTarget(focus, arrows, m_ViewerButtons[0].IsEnable(), m_ViewerButtons[1].IsEnable());
        if (target >= 0)
            MoveFocus(m_ViewerGUI, target);
    }
    m_ViewerGUI.UpdateFrame();
}

void CSceneCGImpl::UpdateGallery()
{
    if (IsCancelPushed(*m_pApp))
    {
        m_pApp->PlaySystemSound(2);
        Finish();
        return;
    }
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_GUI);
    if (focus >= 0 && AnyArrow(arrows))
    {
        CGKEYCONTEXT context;
        // Page 0 has three thumbnails and page 1 one, so only the first entries are filled; the
        // others keep their initial value.
        for (std::size_t c = 0; c < m_ThumbButtons.size(); ++c)
            context.cellEnabled[c] = m_ThumbButtons[c].IsEnable();
        context.page = m_Page;
        context.isPageOneChecked = m_PageButtons[0].GetCheck();
        const int target = CGGalleryKeyTarget(focus, arrows, context);
        if (target >= 0)
            MoveFocus(m_GUI, target);
    }
    m_GUI.UpdateFrame();
}

void CSceneCGImpl::Draw(CGraphic& graphic)
{
    if (IsLoading())
        return;
    const POINT2DI scroll{m_ScrollX, m_ScrollY};
    // With no picture loaded yet, both picture branches fail and the gallery is still drawn, which
    // covers the wait after a thumbnail is clicked.
    if (m_Mode == MODE_FULL && m_Shown)
        m_Shown->Draw(scroll, graphic);
    else if (m_Mode == MODE_VIEWER && m_Shown)
    {
        m_Shown->Draw(scroll, graphic);
        graphic.DrawTexture(m_Parts, POINT2DF{713, 573}, RECT2DI{0, 174, 180, 40}, POINT2DF{90, 20}, 255);
        m_ViewerGUI.Draw(graphic);
    }
    else
    {
        graphic.DrawTexture(m_Background, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 255);
        m_GUI.Draw(graphic);
    }
    if (!m_Fade.IsEnd())
        DimScreen(graphic, static_cast<std::uint8_t>(m_Fade.GetValue()));
}
