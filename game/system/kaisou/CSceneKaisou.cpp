/*
 * Lets the player pick an unlocked entry from a tabbed grid of thumbnails and hands its number out
 * through Finalize. Initialize starts the loads and builds the buttons, then ShowTab fills the
 * nine cells for one tab; both IsUnlocked and the listeners work from entry = tab x 9 + cell.
 * Nothing is updated or drawn until every picture has loaded. A click only records m_Selection,
 * and the next Update finishes the scene, while cancel overrides a recorded choice with -1.
 */
#include "game/system/kaisou/CSceneKaisou.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/kaisou/KaisouKeyMap.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>
#include <boost/bind/bind.hpp>

using namespace Vexa;

namespace
{
// The character picture of an entry: its rectangle, the point of it drawn at (58, 519), and its caption.
struct ENTRYPICTURE
{
    // Rectangle in the character sheet of the entry's own tab, not in a sheet common to all tabs.
    RECT2DI source;
    POINT2DI anchor;
    // Row of the caption within the tab's column of the parts picture; entries showing the same
    // name share a row, as entries 0 and 1 do.
    int caption;
};

// Indexed by entry number: 0 to 8 belong to tab 0, 9 to 17 to tab 1 and 18 to 20 to tab 2. The
// order must match the unlock bytes and the thumbnail sheet, which use the same index.
constexpr ENTRYPICTURE ENTRY_PICTURES[CSceneKaisouImpl::ENTRY_COUNT] = {
    {{0, 0, 210, 430}, {0, 420}, 0},      {{210, 0, 190, 430}, {10, 420}, 0},
    {{400, 0, 200, 430}, {10, 420}, 1},   {{600, 0, 195, 430}, {10, 420}, 1},
    {{790, 0, 220, 430}, {10, 420}, 2},   {{0, 440, 230, 450}, {0, 440}, 2},
    {{230, 440, 200, 450}, {3, 440}, 3},  {{440, 440, 290, 450}, {10, 440}, 4},
    {{740, 440, 260, 450}, {10, 440}, 5}, {{0, 0, 230, 420}, {0, 410}, 0},
    {{230, 0, 170, 420}, {-6, 410}, 1},   {{400, 0, 200, 420}, {10, 410}, 2},
    {{600, 0, 170, 420}, {-11, 410}, 3},  {{790, 0, 220, 420}, {10, 410}, 4},
    {{0, 420, 240, 490}, {0, 480}, 5},    {{250, 420, 170, 490}, {-8, 480}, 6},
    {{440, 420, 210, 490}, {-3, 480}, 7}, {{660, 420, 260, 490}, {10, 480}, 8},
    {{0, 0, 210, 430}, {0, 420}, 0},      {{230, 0, 220, 430}, {10, 420}, 1},
    {{470, 0, 220, 430}, {10, 420}, 1},
};

POINT2DF At(const POINT2DI& p)
{
    return POINT2DF{static_cast<float>(p.x), static_cast<float>(p.y)};
}

constexpr POINT2DF CAPTION_CENTRE{84, 42};
constexpr POINT2DF CAPTION_AT{150, 500};
} // namespace

// ---- Thumbnail look -----------------------------------------------------------------------------------

bool KaisouButtonListener2::IsCollision(const POINT2DI& point)
{
    const int w = m_Source.w;
    const int h = m_Source.h;
    return -w / 2 <= point.x && point.x < w / 2 && -h / 2 <= point.y && point.y < h / 2;
}

void KaisouButtonListener2::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (!m_HasPicture)
        return;
    const int w = m_Source.w;
    const int h = m_Source.h;
    DrawCentred(graphic, *m_pSheet, position, m_Source, 255);
    if (m_IsFocused)
        graphic.FillRect(RECT2DF{static_cast<float>(position.x - w / 2),
                                 static_cast<float>(position.y - h / 2), static_cast<float>(w),
                                 static_cast<float>(h)},
                         COLOR_A8R8G8B8{255, 255, 255, 128});
}

// ---- Screen -------------------------------------------------------------------------------------------

bool CSceneKaisouImpl::IsUnlocked(const CSystemData& data, int entry)
{
    // The range tests come before the array read, so the cells of the last tab that have no entry
    // count as locked.
    return entry >= 0 && entry < ENTRY_COUNT && data.m_Record.kaisouUnlock[entry] != 0;
}

RECT2DI CSceneKaisouImpl::ThumbnailRect(int entry)
{
    // The sheet has three columns at a pitch of 165 x 136 with a margin of 20. Entry 10 is column
    // 1, row 3, so its rectangle starts at (185, 428).
    return RECT2DI{(entry % 3) * 165 + 20, (entry / 3) * 136 + 20, 150, 113};
}

KaisouButtonListener2& CSceneKaisouImpl::Look(int cell) const
{
    // The unchecked cast holds because Initialize gives each thumbnail button a
    // KaisouButtonListener2; call this only after that has been done.
    return static_cast<KaisouButtonListener2&>(*m_ThumbButtons[static_cast<std::size_t>(cell)].GetListener());
}

void CSceneKaisouImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    ShowNormalCursor(m_pApp->GetCursor());
    m_Background.LoadFile(String::FromASCII("system\\Kaisou\\BG.bmp"));
    m_Parts.LoadFile(String::FromASCII("system\\Kaisou\\Parts01.png"));
    m_Thumbnails.LoadFile(String::FromASCII("system\\Kaisou\\Thumbnail.png"));
    // Loads Char01.png to Char03.png, one sheet for each tab.
    for (int k = 0; k < TAB_COUNT; ++k)
        m_Chars[k].LoadFile(
            String::FromASCII(("system\\Kaisou\\Char0" + std::to_string(k + 1) + ".png").c_str()));

    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_GUI.SetMessageFunction(
        boost::bind(&CSceneKaisouImpl::OnGUIMessage, this, boost::placeholders::_1, boost::placeholders::_2));
    BuildPushButtons(m_GUI, m_BackButton, &m_Parts,
                     {{0, {685, 557}, {760, 147, 190, 60}, {760, 212, 190, 60}}});

    const auto group = boost::make_shared<CGUIRadioButtonGroup>();
    m_TabButtons.assign(TAB_COUNT, CGUIRadioButton());
    for (int k = 0; k < TAB_COUNT; ++k)
    {
        CGUIRadioButton& tab = m_TabButtons[static_cast<std::size_t>(k)];
        tab.SetListener(boost::make_shared<KaisouRadioButtonListener>(
            &m_Parts, RECT2DI{780 + 45 * k, 40, 40, 40}, RECT2DI{780 + 45 * k, 90, 40, 40}));
        tab.SetPosition(POINT2DI{605 + 45 * k, 75});
        tab.SetGroup(group);
    }
    // The vector already has its full size here and is not resized afterwards, so the registered
    // buttons stay where they are.
    for (int k = 0; k < TAB_COUNT; ++k)
        m_GUI.RegistParts(FIRST_TAB_ID + k, m_TabButtons[static_cast<std::size_t>(k)]);

    m_ThumbButtons.assign(CELLS, CGUIButton());
    for (int cell = 0; cell < CELLS; ++cell)
    {
        CGUIButton& button = m_ThumbButtons[static_cast<std::size_t>(cell)];
        button.SetListener(boost::make_shared<KaisouButtonListener2>(&m_Parts, &m_Thumbnails));
        button.SetPosition(CellPosition(cell));
    }
    for (int cell = 0; cell < CELLS; ++cell)
        m_GUI.RegistParts(FIRST_CELL_ID + cell, m_ThumbButtons[static_cast<std::size_t>(cell)]);

    const auto kaisouInput = boost::dynamic_pointer_cast<CSceneKaisouInput>(input);
    // ShowTab reaches into both button vectors, so it has to follow their construction. A missing
    // group opens tab 0, and an out-of-range one is clamped, 5 becoming 2.
    ShowTab(std::clamp(kaisouInput ? kaisouInput->m_Group : 0, 0, TAB_COUNT - 1));
    m_Selection = -1;
    m_PreferLeft = true;

    PlayScreenMusic(*m_pApp, MUSIC_TRACK);
    m_Fade = CLinearCounter<int>{255, 0, 36, 0};
}

void CSceneKaisouImpl::ShowTab(int tab)
{
    const CSystemData& data = m_pApp->GetSystemData();
    for (int cell = 0; cell < CELLS; ++cell)
    {
        // Tab 2, cell 4 gives entry 22, which is past the last entry, so that cell is emptied and
        // disabled like a locked one.
        const int entry = tab * CELLS + cell;
        KaisouButtonListener2& look = Look(cell);
        const bool unlocked = IsUnlocked(data, entry);
        look.m_Source = unlocked ? ThumbnailRect(entry) : RECT2DI{0, 0, 0, 0};
        look.m_HasPicture = unlocked;
        m_ThumbButtons[static_cast<std::size_t>(cell)].SetEnable(unlocked);
    }
    m_Tab = tab;
    m_TabButtons[static_cast<std::size_t>(tab)].SetCheck(true);
}

void CSceneKaisouImpl::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    auto chosen = boost::make_shared<CSceneKaisouOutput>();
    // Stays -1 when the player leaves without choosing, so the receiver must treat a negative
    // number as no entry.
    chosen->m_Selection = m_Selection;
    output = chosen;
    m_pApp->GetBGMPlayer().FadeOut(1000);
}

bool CSceneKaisouImpl::IsLoading()
{
    // IsStillLoading stands on the left of each || below so that every picture is polled on every
    // call; with the operands swapped, one unfinished picture would short-circuit the rest.
    bool loading = IsStillLoading(m_Background);
    loading = IsStillLoading(m_Parts) || loading;
    loading = IsStillLoading(m_Thumbnails) || loading;
    for (CTextureFile& picture : m_Chars)
        loading = IsStillLoading(picture) || loading;
    return loading;
}

void CSceneKaisouImpl::Update()
{
    if (IsLoading())
        return;
    // Stepped only once loading is over, so the fade from black is not used up behind a blank
    // screen.
    ++m_Fade.nowstep;
    if (IsCancelPushed(*m_pApp))
    {
        // Clears a choice made in the previous update, so cancel wins over it.
        m_Selection = -1;
        m_pApp->PlaySystemSound(2);
        Finish();
        return;
    }
    if (m_Selection >= 0)
    {
        Finish();
        return;
    }
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_GUI);
    // The arrows need a starting point: with no part focused they are ignored.
    if (focus >= 0 && (arrows[0] || arrows[1] || arrows[2] || arrows[3]))
    {
        KAISOUKEYCONTEXT context;
        for (int cell = 0; cell < CELLS; ++cell)
            context.cellEnabled[static_cast<std::size_t>(cell)] =
                m_ThumbButtons[static_cast<std::size_t>(cell)].IsEnable();
        context.shownTab = m_Tab;
        context.backEnabled = m_BackButton[0].IsEnable();
        // m_PreferLeft goes in by reference and keeps its value between key presses, so one
        // vertical move can influence a later one.
        const int target = KaisouKeyTarget(focus, arrows, context, m_PreferLeft);
        if (target >= 0)
            MoveFocus(m_GUI, target);
    }
    m_GUI.UpdateFrame();
}

void CSceneKaisouImpl::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    const int part = static_cast<int>(id);
    switch (message)
    {
    case GUIMESSAGE_FOCUSIN:
        m_pApp->PlaySystemSound(0);
        break;
    case GUIMESSAGE_RADIOSELECT:
        if (part >= FIRST_TAB_ID && part < FIRST_TAB_ID + TAB_COUNT)
        {
            m_pApp->PlaySystemSound(1);
            ShowTab(part - FIRST_TAB_ID);
        }
        break;
    case GUIMESSAGE_BUTTONCLICK:
        if (part == 0)
        {
            // Leaves m_Selection alone, which is still the -1 from Initialize unless an entry was
            // chosen.
            m_pApp->PlaySystemSound(2);
            Finish();
        }
        else if (part >= FIRST_CELL_ID && part < FIRST_CELL_ID + CELLS)
        {
            // On tab 1, the button with id 6 is cell 2 and gives entry 9 + 6 - 4 = 11.
            const int entry = m_Tab * CELLS + part - FIRST_CELL_ID;
            if (IsUnlocked(m_pApp->GetSystemData(), entry))
            {
                m_pApp->PlaySystemSound(5);
                m_Selection = entry;
            }
        }
        break;
    default:
        break;
    }
}

void CSceneKaisouImpl::Draw(CGraphic& graphic)
{
    if (IsLoading())
        return;
    graphic.DrawTexture(m_Background, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 255);
    graphic.DrawTexture(m_Parts, POINT2DF{30, 2}, RECT2DI{0, 0, 750, 550}, POINT2DF{0, 0}, 255);
    const int focus = FocusedId(m_GUI);
    const int entry = m_Tab * CELLS + focus - FIRST_CELL_ID;
    // The entry number means something only when the focus is on a cell, and the last test keeps
    // the empty cells of tab 2 from reading past the picture table.
    if (focus >= FIRST_CELL_ID && focus < FIRST_CELL_ID + CELLS && entry < ENTRY_COUNT)
    {
        const ENTRYPICTURE& picture = ENTRY_PICTURES[entry];
        graphic.DrawTexture(m_Chars[m_Tab], POINT2DF{58, 519}, picture.source, At(picture.anchor), 255);
        // Captions stand in one column per tab, 200 apart, and in rows 50 apart: tab 1 with
        // caption 2 reads from (205, 655).
        graphic.DrawTexture(m_Parts, CAPTION_AT,
                            RECT2DI{m_Tab * 200 + 5, 555 + 50 * picture.caption, 175, 45}, CAPTION_CENTRE,
                            255);
    }
    else
        graphic.DrawTexture(m_Parts, CAPTION_AT, RECT2DI{405, 655, 175, 45}, CAPTION_CENTRE, 255);
    // Every cell gets its frame, locked or not; drawing the frames before the GUI puts the
    // thumbnails on top of them.
    for (int cell = 0; cell < CELLS; ++cell)
        graphic.DrawTexture(
            m_Parts,
            POINT2DF{static_cast<float>(234 + 166 * (cell % 3)), static_cast<float>(93 + 137 * (cell / 3))},
            RECT2DI{610, 560, 170, 135}, POINT2DF{0, 0}, 255);
    m_GUI.Draw(graphic);
    // Drawn last so that the black veil covers the buttons too.
    if (!m_Fade.IsEnd())
        DimScreen(graphic, static_cast<std::uint8_t>(m_Fade.GetValue()));
}
