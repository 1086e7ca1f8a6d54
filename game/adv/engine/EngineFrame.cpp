/*
 * Runs the adventure scene once a frame: it reads input, steps the picture and lets the main
 * script go on when its wait is over. Update may stop early, and each early return is meant to
 * keep one input from acting twice or a half-loaded scene from moving. The state set by the
 * script's commands selects which wait is examined, and the end of a wait leads back to
 * RunMainTask. Requests for the surrounding scene, such as saving or the menu, are left in
 * m_Request, which lasts until the next Update. Draw builds the same scene from back to front
 * without stepping it.
 */
#include "game/adv/script/CAdventureEngine.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <algorithm>

namespace
{
// Names the source in the warnings raised here.
const char* const SOURCE = ".\\adv\\engine\\EngineFrame";

// The Windows virtual-key codes the frame reads.
constexpr unsigned char VK_RETURN = 13;
// Held down, not pushed: skipping lasts as long as the key does.
constexpr unsigned char VK_CONTROL = 17;
constexpr unsigned char VK_SPACE = 32;
constexpr unsigned char VK_PRIOR = 33;
constexpr unsigned char VK_R = 82;

// The text-window buttons' commands.
enum
{
    // The numbering starts at 1 because a window command of 0 means that no button was clicked.
    BUTTON_AUTOOFF = 1,
    BUTTON_SKIP = 2,
    BUTTON_AUTO = 3,
    BUTTON_BACKLOG = 4,
    BUTTON_QUICKSAVE = 5,
    BUTTON_QUICKLOAD = 6,
    BUTTON_CONFIG = 7,
    BUTTON_HIDE = 8,
};

// Stops at the end instead of running past it, so a counter whose step is 0 never moves.
void Advance(Vexa::CLinearCounter<int>& counter)
{
    if (counter.nowstep < counter.step)
        ++counter.nowstep;
}

// Adapts MeasurePage to the signature of m_MeasurePage; the task is not needed.
void MeasureMainPage(CAdventureEngine& engine, CScriptTask&)
{
    engine.MeasurePage();
}
} // namespace

// Indexed by a voice number divided by 1000000, in IsVoiceEnabled. Group 1 follows the voiceA
// setting, group 2 voiceB, and 0 is not switched off by either.
const int CAdventureEngine::VOICE_GROUPS[VOICE_GROUP_COUNT] = {
    0, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 1,
    2, 0, 1, 1, 2, 1, 2, 1, 1, 1, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
};

// The devices and the screen size are stored before the resource lists are loaded and before the
// window, menus and back-log are set up, since those are handed the stored pointers.
void CAdventureEngine::Initialize(const INITINFO& info)
{
    LoadCommandTable();
    m_Graphic = info.graphic;
    m_Mouse = info.mouse;
    m_Keyboard = info.keybord;
    m_BGMPlayer = info.bgmPlayer;
    m_GameRoutine = info.gameRoutine;
    m_ScreenWidth = info.screenWidth;
    m_ScreenHeight = info.screenHeight;
    LoadResourceLists();

    // The filter and camera get a fixed 800 by 600, while the screen size from the caller is kept
    // apart for the pointer test and the fade picture.
    m_Filter.SetScreenSize(800, 600);
    m_TextWindow.Initialize(m_Graphic, m_Mouse, m_Keyboard);
    m_TextWindow.m_CenterX = 400;
    m_TextWindow.m_CenterY = 534;
    m_Camera.Initialize(800, 600);
    m_Menu.Initialize(m_Mouse, m_Keyboard, m_Graphic);
    m_CardMenu.Initialize(m_Mouse, m_Keyboard);
    m_BackLog.Initialize(m_Mouse, m_Keyboard, m_Graphic);

    m_BGMTrack = -1;
    m_BGMVolume = 100;
    // Music may already be playing when the scene starts. Its track is taken over so that the
    // engine's note agrees with what is heard.
    if (m_BGMPlayer && m_BGMPlayer->IsPlaying())
        m_BGMTrack = m_BGMPlayer->GetCurrentTrack();

    m_IsAuto = m_IsSkip = m_IsWindowHidden = false;
    m_SkipUnread = m_AutoSkipRead = m_IsAutoSkipping = false;
    m_IsSuspended = m_IsBackLogOpen = m_IsInputLocked = false;
    // True means that no voice is waiting to start. With false, the first update would try to play
    // a voice nobody has loaded.
    m_IsVoiceStarted = true;
    m_ResumeData.reset();
    m_TextNo = 0;
    m_Request = REQUEST_NONE;
    m_MeasurePage = &MeasureMainPage;
}

void CAdventureEngine::ApplySettings(const SETTINGS& settings)
{
    m_Settings = settings;
    m_SkipUnread = settings.skipUnread;
    m_AutoSkipRead = settings.autoSkipRead;
    m_TextWindow.SetFontFace(settings.fontFace);
    // Only the low eight bits are kept: 255 stays 255, but 256 would become 0.
    m_TextWindow.m_Opacity = static_cast<std::uint8_t>(settings.opacity & 0xFF);
    m_TextWindow.m_Speed = settings.textSpeed;
    m_TextWindow.m_AutoWaitPerChar = settings.autoWait;
    // Withdrawing a permission also ends the mode that relied on it; otherwise a skip already
    // running would go on after the settings were changed.
    if (!m_SkipUnread)
        m_IsSkip = false;
    if (!m_AutoSkipRead)
        m_IsAutoSkipping = false;
}

// The checks are in order of rank. Locked input beats everything, automatic skipping needs no key,
// and Ctrl or the skip button work only if unread text may be skipped or the present text has been
// read.
bool CAdventureEngine::IsSkipping() const
{
    if (m_IsInputLocked)
        return false;
    if (m_IsAutoSkipping)
        return true;
    const bool ctrl = m_Keyboard && m_Keyboard->IsDown(VK_CONTROL);
    return (ctrl || m_IsSkip) && (m_SkipUnread || IsTextRead(m_TextNo));
}

bool CAdventureEngine::IsAdvanceInput() const
{
    return (m_Mouse && m_Mouse->IsLeftPushed()) || (m_Keyboard && m_Keyboard->IsPushed(VK_RETURN));
}

bool CAdventureEngine::IsVoiceEnabled(int voice) const
{
    // The millions of the voice number select the group: 905123456 gives 905, which lies in 900 to
    // 949, so group 1 and the voiceA setting decide. A number outside the table and both ranges
    // stays in group 0 and is heard.
    const int g = voice / 1000000;
    int group = 0;
    if (g >= 0 && g < VOICE_GROUP_COUNT)
        group = VOICE_GROUPS[g];
    else if (g >= 900 && g <= 949)
        group = 1;
    else if (g >= 950 && g <= 990)
        group = 2;
    if (group == 1)
        return m_Settings.voiceA;
    if (group == 2)
        return m_Settings.voiceB;
    return true;
}

void CAdventureEngine::SetAuto(bool on)
{
    // Setting the mode it already has raises no request, so the scene is told about real changes
    // only.
    if (on == m_IsAuto)
        return;
    m_IsAuto = on;
    m_Request = on ? REQUEST_AUTOON : REQUEST_AUTOOFF;
}

// The index operator creates an empty slot for a new name, so callers always get a slot but may
// find no file in it.
CAdventureEngine::SESLOT& CAdventureEngine::GetSE(const Vexa::mstring& name)
{
    return m_SEs[name];
}

void CAdventureEngine::LoadSE(const Vexa::mstring& name, int number)
{
    SESLOT& slot = GetSE(name);
    slot.number = number;
    slot.sound.Load(Vexa::SOUNDTYPE_SE, GetSoundName(number), false);
}

void CAdventureEngine::PlaySE(const Vexa::mstring& name, int count)
{
    SESLOT& slot = GetSE(name);
    // A counted effect is dropped while skipping. A loop starts even then, because it would
    // otherwise be missing once skipping ends.
    if (count > 0)
    {
        if (!IsSkipping())
            slot.sound.Play(count);
    }
    else
        slot.sound.Play(-1);
}

bool CAdventureEngine::IsSlotLoading(const Vexa::mstring& name)
{
    // Looks the name up with find, since GetSE would create a slot just by asking.
    const auto it = m_SEs.find(name);
    return it != m_SEs.end() && it->second.sound.IsLoading();
}

bool CAdventureEngine::IsAnySlotLoading()
{
    // Every slot is asked, so each one that has finished gets its volume.
    bool loading = false;
    // The call stands left of the || on purpose: the other way round, one loading slot would
    // short-circuit the calls for those after it.
    for (auto& [name, slot] : m_SEs)
        loading = slot.sound.IsLoading() || loading;
    return loading;
}

// Mode 1 watches layers and sounds, 2 only layers, 3 only sounds, each for one name or for all.
// This is more than a question: when loading is finished it sets the mode to 0, and later calls
// return false at once.
bool CAdventureEngine::IsLoadWaiting()
{
    const bool named = !m_LoadWaitName.empty();
    bool loading = false;
    switch (m_LoadWaitMode)
    {
    case 1:
        loading = named ? m_Layers.IsLoading(m_LoadWaitName) || IsSlotLoading(m_LoadWaitName)
                        : m_Layers.IsAnyLoading() || IsAnySlotLoading();
        break;
    case 2:
        loading = named ? m_Layers.IsLoading(m_LoadWaitName) : m_Layers.IsAnyLoading();
        break;
    case 3:
        loading = named ? IsSlotLoading(m_LoadWaitName) : IsAnySlotLoading();
        break;
    default:
        return false;
    }
    if (!loading)
        m_LoadWaitMode = 0;
    return loading;
}

// Variable 2 is where the menus leave their result, so the script finds -1 there in place of a
// choice and can branch on it.
void CAdventureEngine::EndEmptyMenu(const char* what)
{
    Vexa::CWarning(SOURCE, __LINE__) << what << " has nothing to choose; variable 2 becomes -1";
    SetVariable(2, ScriptExpression::MakeInt(-1));
}

void CAdventureEngine::OpenBackLog()
{
    // An empty back-log does not open, so the scene is never paused behind an empty page.
    if (m_BackLog.GetCount() == 0)
        return;
    m_IsBackLogOpen = true;
    m_BackLog.Open();
}

void CAdventureEngine::ShowWindow(bool shown)
{
    m_IsWindowHidden = !shown;
    // A hidden window's buttons take no input and the pointer is over none of them.
    m_TextWindow.m_IsButtonActive = shown;
    // Has to follow the change of m_IsButtonActive, because the focus is worked out from which
    // buttons take input.
    m_TextWindow.GetGUIManager().UpdateMouseFocus();
}

void CAdventureEngine::DoWindowCommand(int command)
{
    switch (command)
    {
    case BUTTON_AUTOOFF:
        if (m_IsAuto)
            SetAuto(false);
        m_IsSkip = false;
        break;
    case BUTTON_SKIP:
        // If unread text may be skipped, the button is a plain switch. If not, it can always
        // switch off but switches on only when the present text has been read.
        if (m_SkipUnread)
            m_IsSkip = !m_IsSkip;
        else if (m_IsSkip)
            m_IsSkip = false;
        else if (IsTextRead(m_TextNo))
            m_IsSkip = true;
        break;
    case BUTTON_AUTO:
        SetAuto(!m_IsAuto);
        break;
    case BUTTON_BACKLOG:
        OpenBackLog();
        break;
    case BUTTON_QUICKSAVE:
        // Quick save, quick load and the settings are only requested here; whoever calls Update
        // carries them out afterwards.
        m_Request = REQUEST_QUICKSAVE;
        break;
    case BUTTON_QUICKLOAD:
        m_Request = REQUEST_QUICKLOAD;
        break;
    case BUTTON_CONFIG:
        m_Request = REQUEST_CONFIG;
        break;
    case BUTTON_HIDE:
        ShowWindow(false);
        break;
    default:
        break;
    }
}

// The order is fixed: loading and resuming first, then the back-log, the global shortcuts, the
// moving picture, the window's input and last the script. A step that returns holds back all that
// follow it in this frame.
void CAdventureEngine::Update()
{
    // A request is acted on in the frame that raised it only, also when this update stops early.
    m_Request = REQUEST_NONE;
    // Until the window's picture is there, nothing moves and no input is taken; Draw shows nothing
    // under the same condition.
    if (m_TextWindow.GetWindowPicture().IsLoading())
        return;
    // After a load, the scene stands still until the restored layers and sounds are ready. Then
    // the volumes are set, the loops are started again and the saved data is dropped; normal
    // updates begin in the next frame.
    if (m_ResumeData)
    {
        if (IsLoadWaiting())
            return;
        for (const RESUMEDATA::SERECORD& record : m_ResumeData->soundEffects)
        {
            SESLOT& slot = GetSE(record.name);
            // A volume is set only if the slot has a file, and a saved value is held within 0 to
            // 10000, so 12000 becomes 10000.
            if (slot.sound.HasFile())
                slot.sound.SetVolume(std::clamp(record.volume, 0, 10000), 0);
            if (record.looping)
                slot.sound.Play(-1);
        }
        m_ResumeData.reset();
        return;
    }
    Advance(m_LoadFade);

    // An open back-log pauses the whole scene: layers, script and voice start are not reached. On
    // closing, the replay is ended first and the pointer's focus is worked out anew for the window
    // that is visible again.
    if (m_IsBackLogOpen)
    {
        m_BackLog.Update();
        if (m_BackLog.IsClosing())
        {
            m_BackLog.EndReplay();
            m_IsBackLogOpen = false;
            m_TextWindow.GetGUIManager().UpdateMouseFocus();
        }
        return;
    }

    // These shortcuts come before the scene is stepped, and each one ends the update, so the same
    // input does not also advance the text.
    if (!m_IsInputLocked && m_Mouse && m_Keyboard)
    {
        if (m_Mouse->IsRightPushed())
        {
            m_Request = REQUEST_MENU;
            return;
        }
        if (m_Mouse->GetWheelDelta() > 0 || m_Keyboard->IsPushed(VK_PRIOR))
        {
            OpenBackLog();
            return;
        }
        if (m_Keyboard->IsPushed(VK_R))
        {
            SetAuto(!m_IsAuto);
            return;
        }
        // The click that stops skipping is used up by this. Away from the buttons only, since over
        // one it belongs to that button.
        if (!m_TextWindow.IsMouseOver() && m_IsSkip && m_Mouse->IsLeftPushed())
        {
            m_IsSkip = false;
            return;
        }
    }
    m_Request = REQUEST_NONE;

    if (m_SceneFade)
    {
        // When the fade is over, its picture and layer list are released. Until then they go on
        // moving, so the outgoing scene does not freeze.
        if (m_SceneFade->alpha.IsEnd())
            m_SceneFade.reset();
        else
        {
            // The layers both lists hold are stepped by m_Layers below: once a frame each.
            m_SceneFade->layers.UpdateExcept(m_Layers);
            // The fade holds still while something is awaited, so the new scene is not uncovered
            // before it has loaded.
            if (!IsLoadWaiting())
                Advance(m_SceneFade->alpha);
        }
    }
    m_Layers.Update();
    if (ILayerFilter* filter = m_Filter.GetFilter())
        filter->Update();
    m_Camera.Update();
    // A hidden window is not updated, so its text does not go on appearing unseen.
    if (!m_IsWindowHidden)
        m_TextWindow.Update();
    RunSubTasks();

    // The window's input comes after the layers, camera and sub-tasks have moved: these returns
    // hold back the script and the voice start, but the picture stays alive.
    if (!m_IsInputLocked && m_Mouse && m_Keyboard)
    {
        if (m_IsWindowHidden)
        {
            // The click or key only brings the window back; the return keeps it from also turning
            // the page.
            if (m_Mouse->IsLeftPushed() || m_Keyboard->IsPushed(VK_SPACE))
                ShowWindow(true);
            return;
        }
        if (m_Keyboard->IsPushed(VK_SPACE))
        {
            ShowWindow(false);
            return;
        }
        if (const int command = m_TextWindow.m_Command; command != 0)
        {
            // Taken, so that a click is carried out once.
            m_TextWindow.m_Command = 0;
            DoWindowCommand(command);
            return;
        }
        // With the pointer on a button the script waits, so that a press meant for the button does
        // not advance the text. Auto and skip go on regardless.
        if (!m_IsAuto && !m_IsSkip && m_TextWindow.IsMouseOver())
            return;
    }

    // A voice loaded by Text starts here once its file is ready. The flag then prevents it from
    // starting again in each following frame.
    if (!m_IsVoiceStarted && !m_Voice.IsLoading())
    {
        m_Voice.Play(1);
        m_IsVoiceStarted = true;
    }

    // An ended script has nothing left to wait for (the scene stops updating it).
    if (IsMainTaskEnded())
        return;
    switch (m_State)
    {
    // Either counts or runs, never both in one update, which is why Wait stores one frame less
    // than it wants.
    case STATE_RUN:
        if (m_WaitCount > 0)
            --m_WaitCount;
        else
            RunMainTask();
        break;
    case STATE_LINEWAIT:
    case STATE_PAGEWAIT:
        TextWait();
        break;
    case STATE_MENU:
        MenuWait();
        break;
    case STATE_CARDMENU:
        CardMenuWait();
        break;
    case STATE_LOADWAIT:
        if (!IsLoadWaiting())
            RunMainTask();
        break;
    case STATE_WAITBGM:
        if (!IsWaitingForBGM())
            RunMainTask();
        break;
    default:
        break;
    }
}

// The waits below call this without checking first, so the check for an ended task is made here.
void CAdventureEngine::RunMainTask()
{
    if (!IsMainTaskEnded())
        RunTask(m_MainTask);
}

bool CAdventureEngine::IsWaitingForBGM()
{
    // Without music there is no position to wait for, so the script goes on instead of hanging.
    if (!m_BGMPlayer || !m_BGMPlayer->IsPlaying())
        return false;
    const int position = m_BGMPlayer->m_Position;
    // A looping track starts again from its loop position: a clock that has run on and then goes back
    // has passed its end, so a position beyond the end is not waited for for ever. The jump to 0 of a
    // new stream before it has run does not count.
    const int last = m_WaitBGMLastPosition;
    // Stored before the tests because one of them returns early; the comparison uses the copy
    // taken above.
    m_WaitBGMLastPosition = position;
    // The first reading has last at -1 and counts neither as advance nor as restart. Waiting for
    // 5000 with readings 4000, 4900 and 100, the second sets the advanced flag and the third,
    // being lower, ends the wait.
    if (last >= 0 && position > last)
        m_WaitBGMAdvanced = true;
    else if (m_WaitBGMAdvanced && position < last)
        return false;
    // Equal still waits: for 5000 the script goes on from 5001.
    return position <= m_WaitBGMPosition;
}

// Handles line and page waits in stages: input that ends auto mode, automatic skipping, the text
// still appearing, and at last the end of the wait. One press serves one stage, as the first and
// third return.
void CAdventureEngine::TextWait()
{
    const bool advance = IsAdvanceInput();
    const bool overButton = !m_IsWindowHidden && m_TextWindow.IsMouseOver();
    if (m_IsAuto && advance && !overButton)
    {
        SetAuto(false);
        return;
    }
    // Switches itself on at a text already read and off at the first unread one. It only switches
    // on if unread text may not be skipped, and the notice is requested just in the frame of the
    // change.
    if (m_AutoSkipRead)
    {
        const bool read = IsTextRead(m_TextNo);
        if (m_IsAutoSkipping)
        {
            if (!read)
                m_IsAutoSkipping = false;
        }
        else if (read && !m_SkipUnread)
        {
            m_IsAutoSkipping = true;
            m_Request = REQUEST_SKIPNOTICE;
        }
    }
    Vexa::CLinearCounter<int>& reveal = m_TextWindow.m_TextLength;
    // While text is still appearing, a press shows the rest at once: a counter at 12 of 40 jumps
    // to 40. Going on takes a further frame or press. Clearing the auto wait keeps auto mode from
    // pausing after it.
    if (reveal.step > 0 && reveal.step > reveal.nowstep)
    {
        if (advance || IsSkipping())
        {
            reveal.nowstep = reveal.step;
            m_TextWindow.m_AutoWait = 0;
        }
        return;
    }
    bool ends = false;
    // In auto mode the page stays until both the reading time and the voice are over.
    if (m_IsAuto)
        ends = m_TextWindow.m_AutoWait == 0 && !m_Voice.IsPlaying();
    else
    {
        // Advance input counts only while the pointer is within the screen; this applies to the
        // Enter key as well as to the click.
        const bool inside = m_Mouse && m_Mouse->GetX() >= 0 && m_Mouse->GetY() >= 0 &&
                            m_Mouse->GetX() < m_ScreenWidth && m_Mouse->GetY() < m_ScreenHeight;
        ends = (advance && inside) || IsSkipping();
    }
    if (!ends)
        return;
    if (m_State == STATE_PAGEWAIT)
    {
        // The entry is built before the window and the voice list are emptied, since it copies
        // both. An empty page is not logged, but its voice list is still cleared so that it does
        // not join the next page's entry.
        CBackLog::LOGDATA entry{m_TextWindow.GetName(), m_TextWindow.GetText(), m_VoiceFiles};
        if (!entry.text.empty())
            m_BackLog.AddEntry(entry);
        m_VoiceFiles.clear();
        m_TextWindow.Clear();
        LookAheadPage(m_MainTask);
    }
    m_Voice.Stop();
    // The number is reported before it is raised: text 12 is marked as read, and the script then
    // goes on to text 13.
    if (m_OnTextRead)
        m_OnTextRead(m_TextNo);
    ++m_TextNo;
    RunMainTask();
}

bool CAdventureEngine::HasMenuChoice() const
{
    const auto& choices = m_Menu.GetChoices();
    return std::any_of(choices.begin(), choices.end(),
                       [](const CScriptMenu::MENUITEM& item) { return item.id != -1; });
}

void CAdventureEngine::MenuWait()
{
    if (!HasMenuChoice())
    {
        // A menu restored without a choice that can be clicked would wait for ever.
        EndEmptyMenu("the choice menu");
        m_Menu.Clear();
        RunMainTask();
        return;
    }
    m_Menu.Update();
    const int selected = m_Menu.GetSelected();
    const auto& choices = m_Menu.GetChoices();
    // Nothing has been chosen yet, or the index does not fit the list; the menu stays open.
    if (selected < 0 || static_cast<std::size_t>(selected) >= choices.size())
        return;
    // The script gets the choice's id, not its place in the list. It has to be read before Clear,
    // because choices refers to the menu's own list.
    SetVariable(2, ScriptExpression::MakeInt(choices[static_cast<std::size_t>(selected)].id));
    m_Menu.Clear();
    RunMainTask();
}

void CAdventureEngine::CardMenuWait()
{
    // A restored card menu can be empty too; it is ended with -1 in the same way as the choice
    // menu.
    if (m_CardMenu.GetCards().empty())
    {
        EndEmptyMenu("the card menu");
        m_CardMenu.Clear();
        RunMainTask();
        return;
    }
    if (m_CardMenu.IsLoading())
        return;
    m_CardMenu.Update();
    // All three conditions must hold, so the closing animation plays out before the script goes
    // on. The selected card is read before Clear empties the menu.
    if (m_CardMenu.GetPhase() == 4 && m_CardMenu.GetFrameCount() > 210 && m_CardMenu.GetDarkening().IsEnd())
    {
        SetVariable(2, ScriptExpression::MakeInt(m_CardMenu.GetSelectedCard()));
        m_CardMenu.Clear();
        RunMainTask();
    }
}

void CAdventureEngine::DrawLayers(int flag)
{
    if (m_Graphic)
        DrawLayers(*m_Graphic, flag);
}

void CAdventureEngine::DrawLayers(Vexa::CGraphic& graphic, int flag)
{
    graphic.SetCamera(m_Camera.GetCamera());
    m_Layers.Draw(graphic, flag);
    // A layer can leave its own blend state behind; resetting it keeps what is drawn next from
    // being blended that way.
    graphic.m_BlendState = Vexa::CGraphic::BLENDSTATE_NORMAL;
}

void CAdventureEngine::Draw(Vexa::CGraphic& graphic)
{
    // The counterpart of the early stops in Update: a scene that is still loading or being
    // restored is not shown half finished.
    if (m_TextWindow.GetWindowPicture().IsLoading() || m_ResumeData)
        return;
    if (m_SceneFade)
    {
        // The outgoing layers are drawn into their own texture first. This has to be finished, and
        // the normal target restored, before the filter begins to capture, as both redirect where
        // drawing goes.
        graphic.SetRenderTargetTexture(m_SceneFade->texture);
        graphic.SetDepthStencil(m_SceneFade->depth);
        graphic.ClearColor(Vexa::COLOR_R8G8B8{0, 0, 0});
        graphic.ClearZ(1.0f);
        graphic.SetCamera(m_Camera.GetCamera());
        m_SceneFade->layers.Draw(graphic, 0);
        graphic.ResetRenderTarget();
        graphic.ResetDepthStencil();
    }
    ILayerFilter* filter = m_Filter.GetFilter();
    // The capture encloses the layers and the fade picture, so the filter changes both. The
    // window, menus and back-log come after Apply and stay sharp.
    if (filter)
        filter->BeginCapture(graphic);
    DrawLayers(graphic, 0);
    if (m_SceneFade)
    {
        // The outgoing picture lies over the new layers and thins out with alpha. The clamp
        // matters because the cast to eight bits would turn 256 into 0.
        const int alpha = std::clamp(m_SceneFade->alpha.GetValue(), 0, 255);
        graphic.DrawTexture(m_SceneFade->texture, Vexa::POINT2DF{0, 0},
                            Vexa::RECT2DI{0, 0, m_ScreenWidth, m_ScreenHeight}, Vexa::POINT2DF{0, 0},
                            static_cast<std::uint8_t>(alpha));
    }
    if (filter)
        filter->Apply(graphic);
    // The back-log takes the place of the window and the menus, so drawing ends here.
    if (m_IsBackLogOpen)
    {
        m_BackLog.Draw(graphic);
        return;
    }
    if (!m_IsWindowHidden && !m_IsSuspended)
        m_TextWindow.Draw(graphic);
    if (m_State == STATE_MENU)
    {
        if (!m_IsWindowHidden && m_Menu.IsActive())
            m_Menu.GetGUIManager().Draw(graphic);
    }
    else if (m_State == STATE_CARDMENU)
    {
        if (!m_CardMenu.IsLoading() && !m_IsSuspended && !m_IsWindowHidden)
            m_CardMenu.Draw(graphic);
    }
    // Drawn last, so that the black covers the window and menus as well. Once the counter has
    // reached its end, nothing more is drawn.
    if (m_LoadFade.step > 0 && m_LoadFade.step > m_LoadFade.nowstep)
    {
        const int alpha = std::clamp(m_LoadFade.GetValue(), 0, 255);
        graphic.FillRect(Vexa::RECT2DF{0, 0, 800, 600},
                         Vexa::COLOR_A8R8G8B8{0, 0, 0, static_cast<std::uint8_t>(alpha)});
    }
}
