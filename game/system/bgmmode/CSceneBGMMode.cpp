/*
 * Runs the music room screen: it builds the widgets, shows one page of pieces at a time and drives
 * the BGM player from GUI messages. A list position, page * 28 + entry index, is turned into a
 * track number by a fixed table, and the save data decides whether that track may be chosen.
 * Clicks and step buttons both end in ChooseEntry, which starts the music and records what is
 * playing. SetPage rebuilds the entries from that record, so the page must be set before an entry
 * is chosen. Update and Draw do nothing until the three pictures have loaded.
 */
#include "game/system/bgmmode/CSceneBGMMode.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/system/bgmmode/BGMModeKeyMap.h"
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
POINT2DF At(const POINT2DI& p)
{
    return POINT2DF{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The centre is a point inside the source rectangle, and it is that point which lands on the
// position.
void DrawAbout(CGraphic& graphic, CTexture& texture, const POINT2DI& position, const RECT2DI& source,
               const POINT2DF& centre)
{
    graphic.DrawTexture(texture, At(position), source, centre, 255);
}
} // namespace

// ---- Looks --------------------------------------------------------------------------------------------

void BGMModeRoundLook::DrawLook(const POINT2DI& position, CGraphic& graphic, bool third) const
{
    // The third rectangle wins over the highlight, so a focused button that is checked or disabled
    // shows no highlight.
    const RECT2DI& source = third ? m_Third : m_IsHighlighted ? m_Highlighted : m_Normal;
    DrawCentred(graphic, *m_pTexture, position, source, 255);
}

void BGMModeRadioButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    // Without a widget the button counts as unchecked. Checked and disabled share one picture.
    const bool checked = GetWidget() && GetWidget()->GetCheck();
    DrawLook(position, graphic, checked || !m_IsEnabled);
}

void BGMModeButtonListener3::Draw(const POINT2DI& position, CGraphic& graphic)
{
    DrawLook(position, graphic, !m_IsEnabled);
}

// The point is relative to the entry's centre. The box is 282 wide and 22 high, and rows stand 25
// apart, so neighbouring entries never both claim a point.
bool BGMModeRadioButtonListener2::IsCollision(const POINT2DI& point)
{
    return -141 <= point.x && point.x <= 140 && -11 <= point.y && point.y <= 10;
}

RECT2DI BGMModeRadioButtonListener2::TitleRect() const
{
    // An unheard piece shows the same rectangle whatever its index, so its title stays hidden.
    if (!m_IsHeard)
        return RECT2DI{20, 10, 170, 22};
    // Titles lie 25 apart on the sheet in entry order: index 3 of page 0 starts at y = 40 + 75 =
    // 115.
    if (m_Page == 0)
        return RECT2DI{10, 40 + 25 * m_Index, 190, 20};
    return RECT2DI{480, 40 + 25 * m_Index, 260, 20};
}

void BGMModeRadioButtonListener2::Draw(const POINT2DI& position, CGraphic& graphic)
{
    RECT2DI title = TitleRect();
    if (GetWidget() && GetWidget()->GetCheck())
    {
        DrawAbout(graphic, *m_pTitles, POINT2DI{position.x - 142, position.y}, RECT2DI{512, 12, 16, 16},
                  POINT2DF{14, 7});
        // The checked version of a title lies 270 to the right on the sheet, so a page 0 title
        // moves from x 10 to 280.
        title.x += 270;
    }
    DrawAbout(graphic, *m_pTitles, position, title, POINT2DF{139, 10});
    if (m_IsHighlighted)
        DrawAbout(graphic, *m_pTitles, position, RECT2DI{200, 10, 282, 21}, POINT2DF{141, 10});
}

// ---- Room ---------------------------------------------------------------------------------------------

int CSceneBGMModeImpl::TrackAt(int position)
{
    static constexpr int MIDDLE[] = {103, 104, 105, 109, 150};
    if (position < 0 || position >= POSITIONS)
        return -1;
    if (position <= 21)
        return position + 1;
    if (position <= 30)
        return position - 22 + 50;
    if (position <= 35)
        return MIDDLE[position - 31];
    if (position <= 43)
        return position - 36 + 30;
    return position == 44 ? 99 : 98;
}

// One bit per track, lowest bit first: track 50 is bit 2 of byte 6. The test for a negative track
// comes first because -1 must not reach the shift.
bool CSceneBGMModeImpl::IsHeard(const CSystemData& data, int track)
{
    return track >= 0 && (data.m_Record.bgmHeard[track / 8] >> (track % 8)) & 1u;
}

// Valid for ids 0 to 7 only; anything above would index past the step buttons.
IGUIParts& CSceneBGMModeImpl::Part(int id)
{
    if (id == 0)
        return m_ReturnButton[0];
    if (id <= 2)
        return m_PageButtons[static_cast<std::size_t>(id - 1)];
    if (id <= 5)
        return m_PlayButtons[static_cast<std::size_t>(id - 3)];
    return m_StepButtons[static_cast<std::size_t>(id - 6)];
}

void CSceneBGMModeImpl::Initialize(const boost::shared_ptr<ISceneInput>&)
{
    ShowNormalCursor(m_pApp->GetCursor());
    m_Background.LoadFile(String::FromASCII("system\\bgm\\bg.bmp"));
    m_Parts.LoadFile(String::FromASCII("system\\bgm\\Parts01.png"));
    m_Titles.LoadFile(String::FromASCII("system\\bgm\\Parts02.png"));
    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    // The callback holds a bare this pointer; the manager is a member of the same object, so the
    // two live and die together.
    m_GUI.SetMessageFunction(boost::bind(&CSceneBGMModeImpl::OnGUIMessage, this, boost::placeholders::_1,
                                         boost::placeholders::_2));

    BuildPushButtons(m_GUI, m_ReturnButton, &m_Parts,
                     {{0, {685, 557}, {590, 565, 190, 60}, {590, 630, 190, 60}}});
    BuildPushButtons(m_GUI, m_PageButtons, &m_Parts,
                     {{1, {630, 65}, {130, 580, 40, 40}, {130, 620, 40, 40}},
                      {2, {705, 65}, {165, 580, 40, 40}, {165, 620, 40, 40}}});

    const auto playGroup = boost::make_shared<CGUIRadioButtonGroup>();
    m_PlayButtons.assign(3, CGUIRadioButton());
    for (int k = 0; k < 3; ++k)
    {
        static constexpr int X[] = {355, 400, 447};
        static constexpr int SX[] = {335, 381, 427};
        CGUIRadioButton& button = m_PlayButtons[static_cast<std::size_t>(k)];
        button.SetListener(boost::make_shared<BGMModeRadioButtonListener>(
            &m_Parts, RECT2DI{SX[k], 581, 39, 39}, RECT2DI{SX[k], 631, 39, 39}, RECT2DI{SX[k], 681, 39, 39}));
        button.SetPosition(POINT2DI{X[k], 478});
        button.SetGroup(playGroup);
    }
    m_StepButtons.assign(2, CGUIButton());
    for (int k = 0; k < 2; ++k)
    {
        const int sx = k == 0 ? 289 : 473;
        CGUIButton& button = m_StepButtons[static_cast<std::size_t>(k)];
        button.SetListener(boost::make_shared<BGMModeButtonListener3>(
            &m_Parts, RECT2DI{sx, 581, 39, 39}, RECT2DI{sx, 631, 39, 39}, RECT2DI{sx, 681, 39, 39}));
        button.SetPosition(POINT2DI{k == 0 ? 309 : 493, 478});
    }
    // Entries get a group of their own, so a checked piece and a checked playback button can stand
    // side by side.
    const auto entryGroup = boost::make_shared<CGUIRadioButtonGroup>();
    m_Entries.assign(ENTRIES, CGUIRadioButton());
    for (int i = 0; i < ENTRIES; ++i)
    {
        CGUIRadioButton& entry = EntryButton(i);
        entry.SetListener(boost::make_shared<BGMModeRadioButtonListener2>(&m_Titles, i));
        entry.SetPosition(EntryPosition(i));
        entry.SetGroup(entryGroup);
    }
    for (int k = 0; k < 3; ++k)
        m_GUI.RegistParts(3 + k, m_PlayButtons[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 2; ++k)
        m_GUI.RegistParts(6 + k, m_StepButtons[static_cast<std::size_t>(k)]);
    for (int i = 0; i < ENTRIES; ++i)
        m_GUI.RegistParts(FIRST_ENTRY_ID + i, EntryButton(i));
    // Playback and step buttons stay disabled while no piece has been chosen; ChooseEntry enables
    // them.
    for (int id = 3; id <= 7; ++id)
        Part(id).SetEnable(false);
    m_PlayButtons[0].SetCheck(true);

    // Reset before SetPage, which reads m_Selected to uncheck an old entry and m_PlayingTrack to
    // check the current one.
    m_Page = -1;
    m_Selected = -1;
    m_LastEntry = -1;
    m_PlayingTrack = -1;
    m_PlayState = STATE_STOPPED;
    SetPage(0);
    m_Fade = CLinearCounter<int>{255, 0, 36, 0};
}

void CSceneBGMModeImpl::Finalize(boost::shared_ptr<ISceneOutput>&)
{
    m_pApp->GetBGMPlayer().FadeOut(1000);
}

// Shows a page without touching the music. The old selection is cleared first, because the same 28
// widgets serve both pages.
void CSceneBGMModeImpl::SetPage(int page)
{
    if (m_Selected >= 0)
        EntryButton(m_Selected).SetCheck(false);
    m_Selected = -1;
    const CSystemData& data = m_pApp->GetSystemData();
    for (int i = 0; i < ENTRIES; ++i)
    {
        CGUIRadioButton& entry = EntryButton(i);
        // The cast holds because Initialize gives the entries this listener type and no other.
        auto& look = static_cast<BGMModeRadioButtonListener2&>(*entry.GetListener());
        // Page 1 covers positions 28 to 55, but the list ends at 45, so its entries 18 to 27 get
        // -1 and are hidden. Unheard pieces stay visible but disabled.
        const int track = TrackAt(page * ENTRIES + i);
        const bool heard = track >= 0 && IsHeard(data, track);
        look.m_Page = page;
        look.m_IsHeard = heard;
        entry.SetEnableVisible(heard, track >= 0);
        // Turning back to the page of the playing piece checks it again. Requiring heard matters:
        // before the first choice m_PlayingTrack is -1, which an absent position would match.
        if (heard && track == m_PlayingTrack)
        {
            entry.SetCheck(true);
            m_Selected = i;
        }
    }
    // Exactly one page button is enabled at a time; the key map counts on this.
    m_PageButtons[0].SetEnableVisible(page != 0, page != 0);
    m_PageButtons[1].SetEnableVisible(page == 0, page == 0);
    m_Page = page;
}

// Starts the piece at an index of the page shown, so a caller aiming at another page must call
// SetPage first.
void CSceneBGMModeImpl::ChooseEntry(int index)
{
    // A track of -1 means this is the first choice, the one moment when the playback buttons need
    // enabling.
    if (m_PlayingTrack == -1)
        for (CGUIRadioButton& button : m_PlayButtons)
            button.SetEnable(true);
    const int position = m_Page * ENTRIES + index;
    // Only the ends of the list disable a step button. With nothing but unheard pieces in that
    // direction the button stays enabled and StepPiece changes nothing.
    m_StepButtons[0].SetEnable(position != 0);
    m_StepButtons[1].SetEnable(position != POSITIONS - 1);
    m_PlayingTrack = TrackAt(position);
    PlayScreenMusic(*m_pApp, m_PlayingTrack);
    m_PlayButtons[1].SetCheck(true);
    m_PlayState = STATE_PLAYING;
    EntryButton(index).SetCheck(true);
    m_Selected = index;
    // Unlike m_Selected, this survives a page change, so stepping still knows where the playing
    // piece stands.
    m_LastEntry = index;
}

// Walks from the playing piece, not from the page on view, to the next heard one. The direction
// must be -1 or 1, since 0 would never leave the loop on an unheard piece. There is no wrap at
// either end.
void CSceneBGMModeImpl::StepPiece(int direction)
{
    if (m_LastEntry < 0)
        return;
    // The page the playing piece stands on: the page shown while its entry is selected there, else the
    // page whose entry at the last index holds it.
    int page = m_Page;
    // m_Selected is -1 when the playing piece is not on the page shown. If track 55 plays
    // (position 27) while page 1 is open, page 0 matches, and a step forward tries position 28,
    // entry 0 of page 1.
    if (m_Selected < 0)
        for (int p = 0; p < 2; ++p)
            if (TrackAt(p * ENTRIES + m_LastEntry) == m_PlayingTrack)
                page = p;
    const CSystemData& data = m_pApp->GetSystemData();
    for (int position = page * ENTRIES + m_LastEntry + direction; position >= 0 && position < POSITIONS;
         position += direction)
    {
        if (!IsHeard(data, TrackAt(position)))
            continue;
        const int target = position / ENTRIES;
        // The page changes before the choice, because ChooseEntry works out the position from
        // m_Page.
        if (target != m_Page)
            SetPage(target);
        ChooseEntry(position % ENTRIES);
        return;
    }
}

void CSceneBGMModeImpl::OnGUIMessage(unsigned int id, GUIMESSAGE message)
{
    const int part = static_cast<int>(id);
    CBGMPlayer& player = m_pApp->GetBGMPlayer();
    switch (message)
    {
    case GUIMESSAGE_FOCUSIN:
        m_pApp->PlaySystemSound(0);
        break;
    case GUIMESSAGE_BUTTONCLICK:
        switch (part)
        {
        case 0:
            m_pApp->PlaySystemSound(2);
            Finish();
            break;
        case 1:
        case 2:
            m_pApp->PlaySystemSound(1);
            // The clamp keeps the page at 0 or 1, the only two SetPage is meant for.
            SetPage(std::clamp(m_Page + (part == 1 ? -1 : 1), 0, 1));
            break;
        case 6:
        case 7:
            m_pApp->PlaySystemSound(1);
            StepPiece(part == 6 ? -1 : 1);
            break;
        default:
            break;
        }
        break;
    case GUIMESSAGE_RADIOSELECT:
        if (part == 3)
        {
            m_pApp->PlaySystemSound(1);
            player.Stop();
            m_PlayState = STATE_STOPPED;
        }
        else if (part == 4)
        {
            m_pApp->PlaySystemSound(1);
            // Only a real pause is resumed; from any other state the music is started through
            // Play.
            if (m_PlayState == STATE_PAUSED)
                player.Resume();
            else
                player.Play(-1, true);
            m_PlayState = STATE_PLAYING;
        }
        else if (part == 5)
        {
            m_pApp->PlaySystemSound(1);
            // The paused state is entered only from playing, so Resume is never called without a
            // Pause before it.
            if (m_PlayState == STATE_PLAYING)
            {
                player.Pause();
                m_PlayState = STATE_PAUSED;
            }
        }
        else if (part >= FIRST_ENTRY_ID && part < FIRST_ENTRY_ID + ENTRIES)
        {
            m_pApp->PlaySystemSound(1);
            ChooseEntry(part - FIRST_ENTRY_ID);
        }
        break;
    default:
        break;
    }
}

bool CSceneBGMModeImpl::IsLoading()
{
    bool loading = IsStillLoading(m_Background);
    // The poll stands left of the || so that it runs even when an earlier picture is still
    // loading; the other way round it would be skipped.
    loading = IsStillLoading(m_Parts) || loading;
    return IsStillLoading(m_Titles) || loading;
}

void CSceneBGMModeImpl::Update()
{
    if (IsLoading())
        return;
    // Counted only after loading, so the fade from black starts with the first frame that can be
    // drawn.
    ++m_Fade.nowstep;
    if (IsCancelPushed(*m_pApp))
    {
        m_pApp->PlaySystemSound(2);
        Finish();
        return;
    }
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_GUI);
    // With nothing focused the arrows have no starting point and are ignored.
    if (focus >= 0 && (arrows[0] || arrows[1] || arrows[2] || arrows[3]))
    {
        // The context is taken afresh from the widgets, so the key map sees the enabled states of
        // the page now shown.
        BGMMODEKEYCONTEXT context;
        for (int id = 0; id < 8; ++id)
            context.buttonEnabled[static_cast<std::size_t>(id)] = Part(id).IsEnable();
        for (int i = 0; i < ENTRIES; ++i)
            context.entryEnabled[static_cast<std::size_t>(i)] = EntryButton(i).IsEnable();
        context.isStopChecked = m_PlayButtons[0].GetCheck();
        const int target = BGMModeKeyTarget(focus, arrows, context);
        if (target >= 0)
            MoveFocus(m_GUI, target);
    }
    m_GUI.UpdateFrame();
}

void CSceneBGMModeImpl::Draw(CGraphic& graphic)
{
    if (IsLoading())
        return;
    graphic.DrawTexture(m_Background, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 255);
    graphic.DrawTexture(m_Parts, POINT2DF{1, 0}, RECT2DI{0, 0, 800, 560}, POINT2DF{0, 0}, 255);
    // The two page labels lie 40 apart on the sheet: y 585 for page 0 and 625 for page 1.
    graphic.DrawTexture(m_Parts, POINT2DF{667, 65}, RECT2DI{75, 585 + 40 * m_Page, 50, 30}, POINT2DF{25, 15},
                        255);
    m_GUI.Draw(graphic);
    // Drawn last so that the fade covers the widgets too.
    if (!m_Fade.IsEnd())
        DimScreen(graphic, static_cast<std::uint8_t>(m_Fade.GetValue()));
}
