/*
 * Lets the player edit the settings on a working copy, m_Work, shown through two pages of widgets.
 * SetPage rebuilds the widgets and Refresh fills them from m_Work; in the other direction
 * OnMessage stores each change of a page 0 widget in m_Work and passes sound and screen mode
 * changes on at once, so they take effect while the screen is open. The settings record gets the
 * other values only through Apply on leaving, and Finalize then writes it. m_Entry keeps the
 * values from the start for the button that discards the edits.
 */
#include "game/system/config/CSceneConfig.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/system/config/ConfigKeyMap.h"
#include "game/system/config/TextFaces.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Sound/CSound.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <memory>

using namespace Vexa;

namespace
{
// Button 1 turns to the other page, 2 loads the defaults, 3 leaves with the entry values, and 4
// and 5 play the effect and voice samples.
const std::vector<PUSHBUTTONROW> PAGE0_BUTTONS = {
    {1, {309, 560}, {755, 440, 190, 60}, {755, 500, 190, 60}},
    {2, {496, 560}, {755, 560, 190, 60}, {755, 620, 190, 60}},
    {3, {683, 560}, {755, 680, 190, 60}, {755, 740, 190, 60}},
    {4, {640, 176}, {891, 80, 105, 40}, {891, 120, 105, 40}},
    {5, {640, 201}, {891, 0, 105, 40}, {891, 40, 105, 40}},
};

// Each block has four consecutive ids, switches 19 to 22 and volumes 23 to 26. The id minus the
// first one is the index into SWITCHES, VOLUMES, TYPES and ROW_Y.
constexpr int FIRST_CHECK = 19, FIRST_VOLUME = 23;
constexpr int CHECK_X = 223, VOLUME_X = 287;
constexpr int ROW_Y[4] = {121, 147, 173, 199};

// The order is master, BGM, SE, voice, and must match VOLUMES and TYPES, since one index is used
// for all of them.
std::uint8_t CONFIGDATA::*const SWITCHES[4] = {&CONFIGDATA::isMasterOn, &CONFIGDATA::isBGMOn,
                                               &CONFIGDATA::isSEOn, &CONFIGDATA::isVoiceOn};
int CONFIGDATA::*const VOLUMES[4] = {&CONFIGDATA::masterVolume, &CONFIGDATA::bgmVolume, &CONFIGDATA::seVolume,
                                     &CONFIGDATA::voiceVolume};
// The sound type of switch or volume 1 to 3 (0 is the master).
constexpr SOUNDTYPE TYPES[4] = {SOUNDTYPE_SE, SOUNDTYPE_BGM, SOUNDTYPE_SE, SOUNDTYPE_VOICE};

// A radio row: the byte or the screen mode it sets, and the group it belongs to.
struct RADIOROW
{
    // Must be unique in the table: RadioRow returns the first row with the id.
    int id;
    POINT2DI position;
    RECT2DI normal, selected, highlighted;
    std::uint8_t CONFIGDATA::*field; // null: the screen mode
    // Selecting the row stores this value, and Refresh checks the row whose value equals the
    // setting.
    int value;
    int group;
};

// Rows of one group set the same field to different values. The screen mode rows must keep the ids
// 16 to 18 for modes 0 to 2, because UpdatePage0 finds them as 16 + mode. Ids 10 and 11 stand in
// reverse order: 11 is on the left and sets 0, 10 is on the right and sets 1.
const RADIOROW RADIOS[] = {
    {6, {157, 311}, {755, 0, 60, 40}, {0, 540, 60, 40}, {755, 40, 60, 40}, &CONFIGDATA::isVoiceAOn, 1, 0},
    {7, {245, 311}, {815, 0, 75, 40}, {60, 540, 75, 40}, {815, 40, 75, 40}, &CONFIGDATA::isVoiceAOn, 0, 0},
    {8, {157, 375}, {755, 0, 60, 40}, {0, 540, 60, 40}, {755, 40, 60, 40}, &CONFIGDATA::isVoiceBOn, 1, 1},
    {9, {245, 375}, {815, 0, 75, 40}, {60, 540, 75, 40}, {815, 40, 75, 40}, &CONFIGDATA::isVoiceBOn, 0, 1},
    {11,
     {158, 444},
     {755, 80, 60, 40},
     {136, 540, 60, 40},
     {755, 120, 60, 40},
     &CONFIGDATA::fieldSlowWalk,
     0,
     2},
    {10,
     {245, 444},
     {815, 80, 75, 40},
     {196, 540, 75, 40},
     {815, 120, 75, 40},
     &CONFIGDATA::fieldSlowWalk,
     1,
     2},
    {12, {527, 311}, {755, 0, 60, 40}, {0, 540, 60, 40}, {755, 40, 60, 40}, &CONFIGDATA::isSkipUnread, 1, 3},
    {13, {615, 311}, {815, 0, 75, 40}, {60, 540, 75, 40}, {815, 40, 75, 40}, &CONFIGDATA::isSkipUnread, 0, 3},
    {14,
     {527, 375},
     {755, 0, 60, 40},
     {0, 540, 60, 40},
     {755, 40, 60, 40},
     &CONFIGDATA::isAutoSkipRead,
     1,
     4},
    {15,
     {615, 375},
     {815, 0, 75, 40},
     {60, 540, 75, 40},
     {815, 40, 75, 40},
     &CONFIGDATA::isAutoSkipRead,
     0,
     4},
    {16, {464, 474}, {755, 160, 90, 40}, {272, 540, 90, 40}, {755, 200, 90, 40}, nullptr, 0, 5},
    {17, {572, 474}, {845, 160, 100, 40}, {362, 540, 100, 40}, {845, 200, 100, 40}, nullptr, 1, 5},
    {18, {674, 474}, {755, 240, 100, 40}, {462, 540, 100, 40}, {755, 280, 100, 40}, nullptr, 2, 5},
};
// Sizes the group array in BuildPage0, so it must stay above the highest group number in the
// table, now 5.
constexpr int RADIO_GROUPS = 6;

const RADIOROW* RadioRow(int id)
{
    for (const RADIOROW& row : RADIOS)
    {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

void SetSliderQuietly(CGUISliderVH& slider, int value)
{
    // A stored value outside the slider's range is pulled to the nearer end: 130 on a slider from
    // 0 to 100 shows as 100.
    slider.InitValue(std::clamp(value, slider.GetMinimum(), slider.GetMinimum() + slider.GetRange()));
}
} // namespace

// Finds a radio button of the current page, or null. The pointer leads into m_Radios and is good
// only until the next SetPage, which destroys the widgets.
CGUIRadioButton* CSceneConfigImpl::Radio(int id)
{
    for (CGUIRadioButton& radio : m_Radios)
    {
        if (radio.GetID() == id)
            return &radio;
    }
    return nullptr;
}

CGUICheckButton* CSceneConfigImpl::Check(int id)
{
    for (CGUICheckButton& check : m_Checks)
    {
        if (check.GetID() == id)
            return &check;
    }
    return nullptr;
}

CGUISliderVH* CSceneConfigImpl::Slider(int id)
{
    for (CGUISliderVH& slider : m_Sliders)
    {
        if (slider.GetID() == id)
            return &slider;
    }
    // The scroll bar is kept apart from the other sliders but searched here too, so a caller needs
    // only the id.
    for (CGUISliderVH& slider : m_ScrollBar)
    {
        if (slider.GetID() == id)
            return &slider;
    }
    return nullptr;
}

// ---- Start, leaving -----------------------------------------------------------------------------------

void CSceneConfigImpl::Initialize(const boost::shared_ptr<ISceneInput>&)
{
    ShowNormalCursor(m_pApp->GetCursor());
    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_GUI.SetMessageFunction(
        boost::bind(&CSceneConfigImpl::OnMessage, this, boost::placeholders::_1, boost::placeholders::_2));
    const TextFaceLister& lister = ConfigTextFaceLister();
    // The lister may be unset. The list is then empty, and Apply leaves the stored face as it is.
    m_Fonts = lister ? lister() : std::vector<mstring>();
    // Needs m_Fonts filled first, because the stored face is turned into an index into that list.
    CopyIn(m_pApp->GetSystemData(), m_Work);
    // The snapshot that button 3 goes back to, taken before any widget can change m_Work.
    m_Entry = m_Work;
    // Comes after m_Work is filled, since building a page ends by showing its values.
    SetPage(0);
    m_SeSample.Load(SOUNDTYPE_SE, String::FromASCII("se\\system\\se0146600.wav"), false);
    m_SeSample.SetVolume(CSound::VOLUME_MAX, 0);
    m_VoiceSample.Load(SOUNDTYPE_VOICE, String::FromASCII("se\\system\\v001010180.wav"), false);
    m_VoiceSample.SetVolume(CSound::VOLUME_MAX, 0);
    m_pApp->PlaySystemSound(3);
}

void CSceneConfigImpl::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    // Both ways out, cancel and button 3, call Apply before Finish, so the record is already up to
    // date here.
    m_pApp->GetSystemData().Write();
    output.reset();
}

// Takes its source as a parameter so that it can read the live settings at the start and a fresh
// set of defaults for button 2.
void CSceneConfigImpl::CopyIn(const CSystemData& data, CONFIGDATA& copy) const
{
    const CSystemData::RECORD& r = data.m_Record;
    copy.isMasterOn = r.isMasterOn;
    copy.isBGMOn = r.isBGMOn;
    copy.isSEOn = r.isSEOn;
    copy.isVoiceOn = r.isVoiceOn;
    // The record counts volumes in hundredths of the slider's unit: 7500 there is 75 here. Apply
    // multiplies by 100 again.
    copy.masterVolume = r.masterVolume / 100;
    copy.bgmVolume = r.bgmVolume / 100;
    copy.seVolume = r.seVolume / 100;
    copy.voiceVolume = r.voiceVolume / 100;
    copy.isVoiceAOn = r.isVoiceAOn;
    copy.isVoiceBOn = r.isVoiceBOn;
    copy.isSkipUnread = r.isSkipUnread;
    copy.isAutoSkipRead = r.isAutoSkipRead;
    copy.fieldSlowWalk = r.fieldSlowWalk;
    copy.screenMode = r.screenMode;
    const auto it = std::find(m_Fonts.begin(), m_Fonts.end(), data.GetFontName());
    // A face that is not in the list falls back to index 0, which is also the result for an empty
    // list.
    copy.fontIndex = it == m_Fonts.end() ? 0 : static_cast<int>(it - m_Fonts.begin());
    copy.textSpeed = r.textSpeed;
    copy.autoWait = r.autoWait;
    copy.windowAlpha = r.windowAlpha;
}

// Copies m_Work into the live record in memory, undoing the conversions of CopyIn. Any field added
// to one of the two must be added to the other, or its edits are lost.
void CSceneConfigImpl::Apply()
{
    CSystemData& data = m_pApp->GetSystemData();
    CSystemData::RECORD& r = data.m_Record;
    r.isMasterOn = m_Work.isMasterOn;
    r.isBGMOn = m_Work.isBGMOn;
    r.isSEOn = m_Work.isSEOn;
    r.isVoiceOn = m_Work.isVoiceOn;
    r.masterVolume = m_Work.masterVolume * 100;
    r.bgmVolume = m_Work.bgmVolume * 100;
    r.seVolume = m_Work.seVolume * 100;
    r.voiceVolume = m_Work.voiceVolume * 100;
    r.isVoiceAOn = m_Work.isVoiceAOn;
    r.isVoiceBOn = m_Work.isVoiceBOn;
    r.isSkipUnread = m_Work.isSkipUnread;
    r.isAutoSkipRead = m_Work.isAutoSkipRead;
    r.fieldSlowWalk = m_Work.fieldSlowWalk;
    r.screenMode = m_Work.screenMode;
    // With no face to choose from the stored face stays.
    if (m_Work.fontIndex >= 0 && m_Work.fontIndex < static_cast<int>(m_Fonts.size()))
        data.SetFontName(m_Fonts[static_cast<std::size_t>(m_Work.fontIndex)]);
    r.textSpeed = m_Work.textSpeed;
    r.autoWait = m_Work.autoWait;
    r.windowAlpha = m_Work.windowAlpha;
}

// Brings the mixer into line with a copy of the settings. It is needed when edits are discarded,
// because the sliders and switches have already changed the sound by then.
void CSceneConfigImpl::SetMixer(const CONFIGDATA& copy)
{
    CSound& sound = m_pApp->GetSound();
    sound.SetMasterVolume(std::clamp(copy.masterVolume * 100, 0, CSound::VOLUME_MAX));
    sound.SetMasterMute(!copy.isMasterOn);
    // Starts at 1 because the master has its own calls above; its entry in TYPES is only a filler.
    for (int i = 1; i < 4; ++i)
    {
        sound.SetVolume(TYPES[i], std::clamp(copy.*VOLUMES[i] * 100, 0, CSound::VOLUME_MAX));
        sound.SetMute(TYPES[i], !(copy.*SWITCHES[i]));
    }
}

bool CSceneConfigImpl::IsLoading()
{
    // Each result is stored before they are combined, so all three loads are polled on every call;
    // a chain of || would stop at the first one still loading.
    const bool page = IsStillLoading(m_PageTexture);
    const bool se = IsStillLoading(m_SeSample);
    const bool voice = IsStillLoading(m_VoiceSample);
    return page || se || voice;
}

// ---- Pages --------------------------------------------------------------------------------------------

void CSceneConfigImpl::DestroyWidgets()
{
    // Ends the life of the page's widgets: pointers from Radio, Check and Slider are invalid from
    // here on.
    m_Buttons.clear();
    m_Checks.clear();
    m_Radios.clear();
    m_Sliders.clear();
    m_ScrollBar.clear();
}

void CSceneConfigImpl::SetPage(int page)
{
    // The old widgets go first, as they draw from m_PageTexture, which is about to be loaded with
    // the other page. m_Work is not touched, so edits survive the change of page.
    DestroyWidgets();
    m_Page = page;
    m_IsPageSwitch = 0;
    m_PageTexture.LoadFile(
        String::FromASCII(page == 0 ? "system\\config\\Page01.png" : "system\\config\\Page02.png"));
    // Room for every widget of the page, so that no registered widget moves.
    m_Checks.reserve(4);
    // Page 0 takes 13 of these. A page with more than 16 radio buttons needs a larger reserve, or
    // the vector would move buttons already registered.
    m_Radios.reserve(16);
    m_Sliders.reserve(4);
    m_ScrollBar.reserve(1);
    if (page == 0)
        BuildPage0();
    else
        BuildPage1();
    // The new widgets hold no settings yet; this fills them from m_Work.
    Refresh();
}

void CSceneConfigImpl::BuildPage0()
{
    BuildPushButtons(m_GUI, m_Buttons, &m_PageTexture, PAGE0_BUTTONS, false);
    for (int i = 0; i < 4; ++i)
    {
        CGUICheckButton& check = Add(m_Checks, FIRST_CHECK + i, POINT2DI{CHECK_X, ROW_Y[i]});
        check.SetListener(boost::make_shared<ConfigCheckButtonListener>(
            &m_PageTexture, RECT2DI{908, 240, 23, 29}, RECT2DI{885, 240, 23, 29}, RECT2DI{931, 240, 39, 39}));
    }
    for (int i = 0; i < 4; ++i)
    {
        CGUISliderVH& slider = Add(m_Sliders, FIRST_VOLUME + i, POINT2DI{VOLUME_X, ROW_Y[i] + 1});
        slider.SetDirection(CGUISliderVH::DIRECTION_HORIZONTAL);
        slider.SetListener(ConfigSliderListener::Page0(&m_PageTexture));
        // Sliders run from 0 to 100, the unit of the volumes in CONFIGDATA.
        slider.SetMinimum(0);
        slider.SetRange(100);
    }
    // One group for each setting, so that a choice in one row of buttons does not clear the choice
    // in another.
    boost::shared_ptr<CGUIRadioButtonGroup> groups[RADIO_GROUPS];
    for (auto& group : groups)
        group = boost::make_shared<CGUIRadioButtonGroup>();
    for (const RADIOROW& row : RADIOS)
    {
        CGUIRadioButton& radio = Add(m_Radios, row.id, row.position);
        radio.SetListener(boost::make_shared<ConfigRadioButtonListener>(&m_PageTexture, row.normal,
                                                                        row.selected, row.highlighted));
        radio.SetGroup(groups[row.group]);
    }
}

void CSceneConfigImpl::Refresh()
{
    if (m_Page == 0)
        RefreshPage0();
    else
        RefreshPage1();
}

void CSceneConfigImpl::RefreshPage0()
{
    for (int i = 0; i < 4; ++i)
    {
        if (CGUICheckButton* check = Check(FIRST_CHECK + i))
            check->SetCheck(m_Work.*SWITCHES[i] != 0);
        if (CGUISliderVH* slider = Slider(FIRST_VOLUME + i))
            SetSliderQuietly(*slider, m_Work.*VOLUMES[i]);
    }
    for (const RADIOROW& row : RADIOS)
    {
        // A null field stands for the screen mode, which is kept as an int outside the byte
        // settings. Mode 2, for example, matches the row with id 18.
        const int value = row.field ? m_Work.*row.field : m_Work.screenMode;
        CGUIRadioButton* radio = Radio(row.id);
        // Only the matching button is checked; its group takes the check from the one before. A
        // value that matches no row leaves the group as it was.
        if (radio && value == row.value)
            radio->SetCheck(true);
    }
}

// ---- Frame --------------------------------------------------------------------------------------------

void CSceneConfigImpl::Update()
{
    if (IsLoading())
        return;
    // Cancel keeps the edits here: it applies m_Work and leaves. Only button 3 throws them away.
    if (IsCancelPushed(*m_pApp))
    {
        m_pApp->PlaySystemSound(2);
        Apply();
        Finish();
        return;
    }
    if (m_Page == 0)
        UpdatePage0();
    else
        UpdatePage1();
}

void CSceneConfigImpl::UpdatePage0()
{
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_GUI);
    if (focus >= 0)
    {
        // The key map asks through the callback which radio button is checked. An id that is not a
        // radio button of this page counts as unchecked.
        const int target = ConfigPage0Target(focus, arrows,
                                             [this](int id)
                                             {
                                                 const CGUIRadioButton* radio = Radio(id);
                                                 return radio && radio->GetCheck();
                                             });
        if (target != KEEP_FOCUS)
            MoveFocus(m_GUI, target);
    }
    // The record is compared with m_Work on each frame, because the mode can change without a
    // widget being used.
    const int stored = m_pApp->GetSystemData().m_Record.screenMode;
    if (stored != m_Work.screenMode)
    {
        // Changed outside the screen (F1, the window's maximise request).
        if (stored >= 0 && stored <= 2)
        {
            if (CGUIRadioButton* radio = Radio(16 + stored))
                radio->SetCheck(true);
        }
        // Without this, Apply would write the old mode back over the new one when the screen is
        // left.
        m_Work.screenMode = stored;
    }
    m_GUI.UpdateFrame();
    // SetPage destroys the very button that was clicked, so the click only sets a flag and the
    // page changes after UpdateFrame has returned.
    if (m_IsPageSwitch)
        SetPage(1);
}

// ---- Messages -----------------------------------------------------------------------------------------

void CSceneConfigImpl::OnMessage(unsigned int id, GUIMESSAGE message)
{
    const int part = static_cast<int>(id);
    // Buttons 2 and 3 are handled ahead of the page handlers, so they work the same on both pages.
    if (message == GUIMESSAGE_BUTTONCLICK && part == 2)
    {
        m_pApp->PlaySystemSound(1);
        auto defaults = std::make_unique<CSystemData>();
        defaults->SetDefaults();
        // The defaults leave the screen mode alone: the mode in force is put into them before they
        // are copied.
        defaults->m_Record.screenMode = m_Work.screenMode;
        // Only m_Work takes the defaults. The record keeps its old values until Apply, so button 3
        // can still go back to the entry values.
        CopyIn(*defaults, m_Work);
        Refresh();
        CSound& sound = m_pApp->GetSound();
        const CSystemData::RECORD& r = defaults->m_Record;
        // These volumes come straight from a record and are already in the mixer's unit, so they
        // are not multiplied by 100 as in SetMixer.
        sound.SetMasterVolume(r.masterVolume);
        sound.SetVolume(SOUNDTYPE_BGM, r.bgmVolume);
        sound.SetVolume(SOUNDTYPE_SE, r.seVolume);
        sound.SetVolume(SOUNDTYPE_VOICE, r.voiceVolume);
        sound.SetMasterMute(!r.isMasterOn);
        sound.SetMute(SOUNDTYPE_BGM, !r.isBGMOn);
        sound.SetMute(SOUNDTYPE_SE, !r.isSEOn);
        sound.SetMute(SOUNDTYPE_VOICE, !r.isVoiceOn);
    }
    else if (message == GUIMESSAGE_BUTTONCLICK && part == 3)
    {
        m_pApp->PlaySystemSound(2);
        // Saved before m_Work is overwritten. A mode change takes effect at once, so the current
        // mode is kept while everything else returns to its entry value.
        const int mode = m_Work.screenMode;
        m_Work = m_Entry;
        m_Work.screenMode = mode;
        Apply();
        SetMixer(m_Work);
        Finish();
    }
    if (m_Page == 0)
        OnPage0Message(part, message);
    else
        OnPage1Message(part, message);
}

void CSceneConfigImpl::OnPage0Message(int id, GUIMESSAGE message)
{
    CSound& sound = m_pApp->GetSound();
    switch (message)
    {
    case GUIMESSAGE_FOCUSIN:
        m_pApp->PlaySystemSound(0);
        break;
    case GUIMESSAGE_BUTTONCLICK:
        if (id == 1)
        {
            m_pApp->PlaySystemSound(1);
            // Only a request; UpdatePage0 carries it out at the end of the frame.
            m_IsPageSwitch = 1;
        }
        else if (id == 4)
            m_SeSample.Play(1);
        else if (id == 5)
            m_VoiceSample.Play(1);
        break;
    case GUIMESSAGE_SLIDERCHANGE:
        if (id >= FIRST_VOLUME && id < FIRST_VOLUME + 4)
        {
            const int i = id - FIRST_VOLUME;
            // The message comes from a slider of the current page, so the lookup finds it. A value
            // of 75 goes to the mixer as 7500 and into m_Work as 75.
            const int v = Slider(id)->GetValue();
            if (i == 0)
                sound.SetMasterVolume(v * 100);
            else
                sound.SetVolume(TYPES[i], v * 100);
            m_Work.*VOLUMES[i] = v;
        }
        break;
    case GUIMESSAGE_CHECKCHANGE:
        if (id >= FIRST_CHECK && id < FIRST_CHECK + 4)
        {
            const int i = id - FIRST_CHECK;
            const bool on = Check(id)->GetCheck();
            // The switches say "on" while the mixer takes "mute", hence the negation. Index 0 is
            // the master, which has its own call.
            if (i == 0)
                sound.SetMasterMute(!on);
            else
                sound.SetMute(TYPES[i], !on);
            m_Work.*SWITCHES[i] = on ? 1 : 0;
        }
        break;
    case GUIMESSAGE_RADIOSELECT:
        if (const RADIOROW* row = RadioRow(id))
        {
            if (row->field)
                m_Work.*row->field = static_cast<std::uint8_t>(row->value);
            else
            {
                // Skips the switch when the record already has this mode, so choosing the current
                // mode again does not set the screen up anew.
                if (m_pApp->GetSystemData().m_Record.screenMode != row->value)
                    m_pApp->ChangeScreenMode(row->value);
                m_Work.screenMode = row->value;
            }
        }
        m_pApp->PlaySystemSound(1);
        break;
    default:
        break;
    }
}

// ---- Drawing ------------------------------------------------------------------------------------------

void CSceneConfigImpl::Draw(CGraphic& graphic)
{
    // Drawn before the loading check, so the picture behind stays dimmed while a page's texture
    // loads.
    DimScreen(graphic, 128);
    if (IsLoading())
        return;
    if (m_Page == 0)
    {
        // The page's panel and the piece at its lower left come first, so that the widgets lie on
        // top of them.
        graphic.DrawTexture(m_PageTexture, POINT2DF{30, 17}, RECT2DI{0, 0, 756, 539}, POINT2DF{0, 0}, 255);
        graphic.DrawTexture(m_PageTexture, POINT2DF{25, 530}, RECT2DI{755, 380, 190, 60}, POINT2DF{0, 0},
                            255);
        m_GUI.Draw(graphic);
    }
    else
    {
        DrawPage1(graphic);
    }
}
