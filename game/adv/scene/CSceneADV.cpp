/*
 * Runs one scenario script on the adventure engine and connects it to the rest of the game. A
 * scene begins either through Initialize, which fills the script variables and starts the script,
 * or through LoadState, which restores a saved engine; both go through StartEngine first. After
 * that Update drives the engine and acts on its requests, while the bound callbacks write read
 * texts, unlocked entries, heard music and story variables to the settings record and story state.
 * Finalize copies the story variables back and reports the script number.
 */
#include "game/adv/scene/CSceneADV.h"

#include "game/adv/command/AdvCommands.h"
#include "game/adv/layer/LayerDrawables.h"
#include "game/app/save/CSystemData.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/CGameRoutine.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/CSurfaceRenderTarget.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <boost/make_shared.hpp>

namespace
{
const char SOURCE[] = ".\\adv\\scene\\CSceneADV";

// Both ends are included. The same numbers index the script variables and the story state, so no
// offset is applied when copying.
constexpr int FIRST_STORY_VARIABLE = 200;
constexpr int LAST_STORY_VARIABLE = 399;
// Scripts above this number keep no read bits.
constexpr int LAST_READ_SCRIPT = 9000;
// Bounds the index into the record's kaisouUnlock array in OnMemoryFlag.
constexpr int RECOLLECTION_ENTRIES = 128;

Vexa::mstring Text(const char* ascii)
{
    return Vexa::String::FromASCII(ascii);
}

[[noreturn]] void Damaged(const char* what)
{
    throw Vexa::CException(SOURCE, Vexa::Mstr("再開データが壊れています ") + Text(what), __LINE__);
}

void SetInt(CAdventureEngine& engine, int number, int value)
{
    engine.SetVariable(number, ScriptExpression::MakeInt(value));
}

// Registered once for the program's life: restored layers build their drawables by kind.
void RegisterDrawablesOnce()
{
    // The initialiser of a function-local static runs on the first call only, so later scenes skip
    // the registration.
    static const bool registered = []
    {
        RegisterLayerDrawables();
        return true;
    }();
    (void)registered;
}
} // namespace

CSystemData& CSceneADVImpl::GetSystemData() const
{
    return m_pApp->GetSystemData();
}

CGameRoutine* CSceneADVImpl::GetGameRoutine() const
{
    // The cast works on a pointer, so a different kind of story state gives null instead of an
    // exception. Callers have to test for it.
    return dynamic_cast<CGameRoutine*>(&m_pApp->GetGameRoutine());
}

void CSceneADVImpl::StartEngine()
{
    // This has to precede any ReadState, which rebuilds layers that need their drawables
    // registered.
    RegisterDrawablesOnce();
    // The callbacks capture this. The engine is a member of the same object, so they cannot
    // outlive what they point to.
    m_Engine.m_OnTextRead = [this](int textNo) { OnTextRead(textNo); };
    m_Engine.m_IsTextRead = [this](int textNo) { return IsTextRead(textNo); };
    m_Engine.m_OnSetVariable = [this](int number, int value) { OnSetVariable(number, value); };
    m_Engine.m_OnMemoryFlag = [this](int entry) { OnMemoryFlag(entry); };
    m_Engine.m_OnPictureShown = [this](int picture) { OnPictureShown(picture); };
    m_Engine.m_OnBGMPlay = [this](int track) { OnBGMPlay(track); };

    CAdventureEngine::INITINFO info;
    info.graphic = &m_pApp->GetGraphic();
    info.mouse = &m_pApp->GetMouse();
    info.keybord = &m_pApp->GetKeybord();
    info.bgmPlayer = &m_pApp->GetBGMPlayer();
    info.gameRoutine = GetGameRoutine();
    info.screenWidth = 800;
    info.screenHeight = 600;
    m_Engine.Initialize(info);
    AdvCommands::RegisterAdvCommands(m_Engine);
}

void CSceneADVImpl::ApplySettings()
{
    const CSystemData::RECORD& r = GetSystemData().m_Record;
    CAdventureEngine::SETTINGS settings;
    settings.voiceA = r.isVoiceAOn != 0;
    settings.voiceB = r.isVoiceBOn != 0;
    settings.skipUnread = r.isSkipUnread != 0;
    settings.autoSkipRead = r.isAutoSkipRead != 0;
    settings.textSpeed = r.textSpeed;
    settings.autoWait = r.autoWait;
    settings.opacity = r.windowAlpha;
    settings.fontFace = GetSystemData().GetFontName();
    m_Engine.ApplySettings(settings);
}

void CSceneADVImpl::Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input)
{
    CSceneADVInput start;
    if (const auto* given = dynamic_cast<const CSceneADVInput*>(input.get()))
        start = *given;
    else
        Vexa::CWarning(SOURCE, __LINE__) << "the adventure scene has no script input; it plays script 0";
    if (start.m_ScriptFile.empty())
        start = CSceneADVInput(start.m_ScriptNo);

    ShowNormalCursor(m_pApp->GetCursor());
    StartEngine();
    ApplySettings();

    const CGameRoutine* routine = GetGameRoutine();
    // With no story state the variables are still set, to 0, so the script does not start with
    // them undefined.
    for (int n = FIRST_STORY_VARIABLE; n <= LAST_STORY_VARIABLE; ++n)
        SetInt(m_Engine, n, routine ? routine->GetStoryVariable(n) : 0);
    SetInt(m_Engine, 3, GetPlayCount(start.m_ScriptNo));
    SetInt(m_Engine, 4, 0);
    SetInt(m_Engine, 5, 0);
    SetInt(m_Engine, 6, start.m_IsKaisou ? 1 : 0);
    SetInt(m_Engine, 7, 1);
    // 259 lies inside the story range, so this has to follow the loop, which would otherwise
    // overwrite the 1 with the stored value.
    if (GetSystemData().m_Record.storyFlagA != 0)
        SetInt(m_Engine, 259, 1);

    m_pApp->SetCursorAutoHide(true);
    m_ScriptNo = start.m_ScriptNo;
    // Started last, so the script's first command already finds the settings and variables in
    // place.
    m_Engine.StartMainTask(start.m_ScriptFile);
}

void CSceneADVImpl::Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output)
{
    // Only the variables the engine holds go back: a restored state lacking some keeps those story
    // variables as they are.
    if (CGameRoutine* routine = GetGameRoutine())
    {
        // The engine keeps values as text, so each story variable is parsed back into an integer
        // here. Numbers outside 200 to 399 belong to the script alone and are dropped.
        for (const auto& [number, value] : m_Engine.m_Variables)
        {
            if (number >= FIRST_STORY_VARIABLE && number <= LAST_STORY_VARIABLE)
                routine->GetImpl().m_StoryVariables[number] = ScriptExpression::ReadInt(value.text);
        }
    }
    auto out = boost::make_shared<CSceneADVOutput>();
    out->m_ScriptNo = m_ScriptNo;
    output = out;
    m_pApp->SetCursorAutoHide(false);
}

void CSceneADVImpl::Update()
{
    // Once the main task has ended the engine is no longer updated, and the scene asks to be
    // finished instead.
    if (m_Engine.IsMainTaskEnded())
    {
        if (m_Engine.m_BGMTrack != -1)
            m_pApp->GetBGMPlayer().SetVolume(10000, 20);
        Finish();
    }
    else
    {
        m_Engine.Update();
    }

    CSceneManager& manager = m_pApp->GetSceneManager();
    // Read after the engine's update, so a request raised in this frame is carried out in the same
    // frame.
    switch (m_Engine.m_Request)
    {
    case CAdventureEngine::REQUEST_QUICKSAVE:
        manager.CaptureScreen();
        manager.QuickSave();
        break;
    case CAdventureEngine::REQUEST_QUICKLOAD:
        manager.CaptureScreen();
        manager.QuickLoad();
        break;
    case CAdventureEngine::REQUEST_MENU:
        manager.DoSystemCommand(SYSTEMCOMMAND_MENU);
        break;
    case CAdventureEngine::REQUEST_CONFIG:
        // The capture is an argument and is therefore made before the push starts, so the fade
        // gets the picture of this scene and not of the settings screen.
        manager.PushSceneWithFade(SCENE_CONFIG, {}, manager.CaptureScreen());
        break;
    case CAdventureEngine::REQUEST_AUTOON:
        manager.ShowNotice(NOTICEKIND_AUTO_ON);
        break;
    case CAdventureEngine::REQUEST_AUTOOFF:
        manager.ShowNotice(NOTICEKIND_AUTO_OFF);
        break;
    case CAdventureEngine::REQUEST_SKIPNOTICE:
        manager.ShowNotice(NOTICEKIND_SKIP);
        break;
    default:
        break;
    }
}

void CSceneADVImpl::Draw(Vexa::CGraphic& graphic)
{
    m_Engine.Draw(graphic);
}

void CSceneADVImpl::Resume()
{
    // The settings screen can be opened on top of this scene, so its changes are taken over on
    // return.
    ApplySettings();
    m_Engine.m_IsSuspended = false;
    // The pointer may have moved while the scene was suspended, so the element under it is
    // determined again.
    m_Engine.m_TextWindow.GetGUIManager().UpdateMouseFocus();
    m_pApp->SetCursorAutoHide(true);
}

void CSceneADVImpl::Suspend()
{
    m_Engine.m_IsSuspended = true;
    m_pApp->SetCursorAutoHide(false);
}

// Renders the current adventure picture off screen, at the same 800 by 600 the engine was
// initialised with, so that the layout matches the screen.
boost::shared_ptr<Vexa::CSurfaceRenderTarget> CSceneADVImpl::CreateThumbnail()
{
    Vexa::CGraphicEx& graphic = m_pApp->GetGraphic();
    auto surface = boost::make_shared<Vexa::CSurfaceRenderTarget>();
    surface->Create(Vexa::SIZE2DI{800, 600}, Vexa::PIXELFORMAT_R8G8B8);
    // The depth buffer is needed only for this drawing and is destroyed on return, while the
    // colour surface is handed to the caller.
    Vexa::CSurfaceRenderTarget depth;
    depth.Create(Vexa::SIZE2DI{800, 600}, Vexa::PIXELFORMAT_D16);
    graphic.SetRenderTargetSurface(*surface);
    graphic.SetDepthStencil(depth);
    graphic.ClearColor(Vexa::COLOR_R8G8B8{0, 0, 0});
    graphic.ClearZ(1.0f);
    m_Engine.Draw(graphic);
    // Both targets are reset before the local depth buffer goes away; otherwise later drawing
    // would still go to the thumbnail's surfaces.
    graphic.ResetRenderTarget();
    graphic.ResetDepthStencil();
    return surface;
}

void CSceneADVImpl::SaveState(std::vector<unsigned char>& data)
{
    Vexa::CXMLWriter writer;
    writer.BeginChild(Text("data"));
    writer.WriteInt(Text("fileno"), m_ScriptNo);
    // Moves on from "fileno", so that "adv" becomes its sibling under "data". LoadState expects
    // the two side by side.
    writer.Next();
    writer.BeginChild(Text("adv"));
    m_Engine.WriteState(writer);
    writer.SaveToMemory(data);
}

// Restores the script number and engine state from the bytes SaveState wrote. The script is not
// started with StartMainTask here, since its position comes from the restored state.
void CSceneADVImpl::LoadState(const std::vector<unsigned char>& data)
{
    StartEngine();
    if (data.empty())
        Damaged("(empty)");
    Vexa::CXMLReader reader;
    reader.LoadFromMemory(data);
    if (!reader.GetRoot())
        Damaged("(no root)");

    // Both children are looked for before anything is restored: a damaged file starts no music.
    bool hasFileNo = false, hasAdv = false;
    reader.EnterChild();
    {
        // The inner block ends this scope before the second pass, which has to enter the same
        // children again from their parent.
        Vexa::CXMLReader::ChildScope scope(&reader);
        for (; !reader.IsEnd(); reader.Next())
        {
            // The reader lower-cases element names, so the names compared here must be written in
            // lower case.
            const std::string name = Vexa::String::ToSJIS(reader.GetName());
            hasFileNo = hasFileNo || name == "fileno";
            hasAdv = hasAdv || name == "adv";
        }
    }
    if (!hasFileNo)
        Damaged("fileno");
    if (!hasAdv)
        Damaged("adv");

    reader.EnterChild();
    Vexa::CXMLReader::ChildScope scope(&reader);
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string name = Vexa::String::ToSJIS(reader.GetName());
        if (name == "fileno")
        {
            m_ScriptNo = reader.GetInt();
        }
        else if (name == "adv")
        {
            reader.EnterChild();
            // Leaves "adv" again at the end of the branch, so that the loop's Next continues among
            // the children of "data".
            Vexa::CXMLReader::ChildScope inner(&reader);
            m_Engine.ReadState(reader);
        }
    }
}

void CSceneADVImpl::OnTextRead(int textNo)
{
    // These scripts keep no read bits by design, so this returns without the warning given below
    // for bad numbers.
    if (m_ScriptNo > LAST_READ_SCRIPT)
        return;
    if (textNo < 0 || textNo >= CSystemData::TEXTS_PER_SCRIPT || m_ScriptNo < 0)
    {
        Vexa::CWarning(SOURCE, __LINE__)
            << "text " << textNo << " of script " << m_ScriptNo << " has no read bit; it is not marked";
        return;
    }
    GetSystemData().SetTextRead(textNo, m_ScriptNo);
}

// Only script numbers below SCRIPT_COUNT, negative ones included, are checked and reported here;
// for higher ones the question goes straight to the settings record.
bool CSceneADVImpl::IsTextRead(int textNo)
{
    // Asked every frame while skipping: a number without a bit is reported once.
    if ((textNo < 0 || textNo >= CSystemData::TEXTS_PER_SCRIPT || m_ScriptNo < 0) &&
        m_ScriptNo < CSystemData::SCRIPT_COUNT)
    {
        if (!m_TextNumberWarned)
        {
            m_TextNumberWarned = true;
            Vexa::CWarning(SOURCE, __LINE__) << "text " << textNo << " of script " << m_ScriptNo
                                             << " has no read bit; it counts as unread";
        }
        return false;
    }
    return GetSystemData().IsTextRead(textNo, m_ScriptNo);
}

void CSceneADVImpl::OnSetVariable(int number, int value)
{
    if (number < FIRST_STORY_VARIABLE || number > LAST_STORY_VARIABLE)
        return;
    // Writes the change through at once, so the story state is current while the script still runs
    // and not only after Finalize.
    if (CGameRoutine* routine = GetGameRoutine())
        routine->GetImpl().m_StoryVariables[number] = value;
}

void CSceneADVImpl::OnMemoryFlag(int entry)
{
    if (entry < 0 || entry >= RECOLLECTION_ENTRIES)
    {
        Vexa::CWarning(SOURCE, __LINE__)
            << "recollection entry " << entry << " does not exist; nothing is unlocked";
        return;
    }
    GetSystemData().m_Record.kaisouUnlock[entry] = 1;
}

void CSceneADVImpl::OnPictureShown(int) {}

void CSceneADVImpl::OnBGMPlay(int track)
{
    // MAX_TRACK itself is a valid track, hence the comparison with > and not >=.
    if (track < 0 || track > Vexa::CBGMPlayer::MAX_TRACK)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "music track " << track << " has no heard bit";
        return;
    }
    // One bit a track, eight to a byte: track 13 sets bit 5 of byte 1, the mask 32. The OR keeps
    // the bits of tracks heard earlier.
    GetSystemData().m_Record.bgmHeard[track / 8] |= static_cast<std::uint8_t>(1u << (track % 8));
}

int CSceneADVImpl::GetPlayCount(int scriptNo) const
{
    // A number past the table is an ordinary case and reads 0 silently; a negative one gets a
    // warning. Both checks keep the array index below in range.
    if (scriptNo >= CGameRoutineImpl::PLAY_COUNT_COUNT)
        return 0;
    if (scriptNo < 0)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "script " << scriptNo << " has no play count; it reads 0";
        return 0;
    }
    const CGameRoutine* routine = GetGameRoutine();
    return routine ? routine->GetImpl().m_PlayCounts[scriptNo] : 0;
}
