/*
 * Keeps the running scenes in a stack, updates the last one, draws them from the bottom up, and
 * turns the output of a finished scene into the next change of the stack. Most changes lay a fade
 * scene with a picture of the old screen over the new scene. Game scenes get their successor from
 * the game routine, the other screens from a fixed switch. A save takes its state from the bottom
 * scene and holds back scene updates until its thumbnail is done. Bind must have set the
 * application pointer before a scene is started.
 */
#include "game/app/scene/CSceneManager.h"

#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/save/SavePaths.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/IGameRoutine.h"
#include "game/app/scene/SceneRecords.h"

#include "game/app/scene/LoadPoll.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <boost/make_shared.hpp>
#include <cstdint>
#include <vector>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\app\\scene\\CSceneManager";

constexpr int SCREEN_W = 800;
constexpr int SCREEN_H = 600;
// Fade lengths in frames: 36 between full scenes, 8 for screens opened over the game, 60 after a
// load or a return to the title.
constexpr int FADE_SCENE = 36;
constexpr int FADE_SCREEN = 8;
constexpr int FADE_LOAD = 60;
constexpr int CAPTION_LENGTH = 34;

constexpr unsigned char VK_ESCAPE = 27;
constexpr unsigned char VK_C = 67;
constexpr unsigned char VK_L = 76;
constexpr unsigned char VK_S = 83;
constexpr unsigned char VK_F5 = 116;
constexpr unsigned char VK_F6 = 117;

// The banner pictures in "system\system.png", by notice kind 1 to 5.
constexpr RECT2DI NOTICE_RECTS[] = {
    {0, 194, 190, 26}, {0, 227, 190, 26}, {0, 259, 210, 26}, {0, 291, 225, 26}, {0, 323, 235, 26},
};

struct KAISOUENTRY
{
    int group;
    int scriptNo;
};
// A selection is an index into this table, so the order of the rows ties a choice to its script:
// selection 9 is group 1, script 1805. Moving a row changes what a selection starts.
constexpr KAISOUENTRY KAISOU_ENTRIES[] = {
    {0, 720},  {0, 805},  {0, 2006}, {0, 2007}, {0, 1409}, {0, 1413}, {0, 928},
    {0, 1504}, {0, 2111}, {1, 1805}, {1, 620},  {1, 1303}, {1, 1905}, {1, 715},
    {1, 1228}, {1, 1916}, {1, 1317}, {1, 1320}, {2, 122},  {2, 1011}, {2, 610},
};

// Gives null when the output is missing or of another type; OnSceneFinished treats that as no
// choice made.
template <class T> boost::shared_ptr<T> OutputAs(const boost::shared_ptr<ISceneOutput>& output)
{
    return boost::dynamic_pointer_cast<T>(output);
}

boost::shared_ptr<ISceneInput> MenuInput(bool kaisou)
{
    auto input = boost::make_shared<CSceneMenuInput>();
    input->m_IsKaisou = kaisou ? 1 : 0;
    return input;
}

boost::shared_ptr<ISceneInput> KaisouInput(int group)
{
    auto input = boost::make_shared<CSceneKaisouInput>();
    input->m_Group = group;
    return input;
}
} // namespace

// On a selection outside the table, group and scriptNo keep the values the caller gave them.
bool CSceneManager::GetKaisouEntry(int selection, int& group, int& scriptNo)
{
    if (selection < 0 || selection >= static_cast<int>(std::size(KAISOU_ENTRIES)))
        return false;
    group = KAISOU_ENTRIES[selection].group;
    scriptNo = KAISOU_ENTRIES[selection].scriptNo;
    return true;
}

// Resets the flags only. The stack is left alone and no picture is loaded; Initialize does that
// after calling this.
void CSceneManager::Bind(IGameApp* app)
{
    m_pApp = app;
    m_NoticeKind = NOTICEKIND_NONE;
    m_NoticeState = 0;
    m_IsMenuFromGame = false;
    m_SaveState = 0;
    m_IsKaisouMode = false;
    m_KaisouGroup = 0;
}

void CSceneManager::Initialize(IGameApp* app, int firstScene,
                               const boost::shared_ptr<ISceneInput>& firstInput)
{
    Bind(app);
    m_SystemPicture.LoadFile(String::FromASCII("system\\system.png"));
    m_NowLoading.Load();
    boost::shared_ptr<ISceneInput> input = firstInput;
    if (firstScene == SCENE_KAISOU && !input)
        input = KaisouInput(0);
    ReplaceTopScene(firstScene, input);
}

boost::shared_ptr<CSceneBase> CSceneManager::CreateScene(int id)
{
    // A factory that is not set and one that returns null end the same way, in the exception
    // below.
    boost::shared_ptr<CSceneBase> scene = m_Factory ? m_Factory(id) : boost::shared_ptr<CSceneBase>();
    if (!scene)
        throw CException(SOURCE, Mstr("シーンを作れません ") + String::FromInt(id), __LINE__);
    // Must be set before the scene is handed out, since the callers go straight on to Initialize
    // or LoadState.
    scene->m_pApp = m_pApp;
    return scene;
}

CSceneManager::ENTRY CSceneManager::StartScene(int id, const boost::shared_ptr<ISceneInput>& input)
{
    ENTRY entry{id, CreateScene(id)};
    // The scene is not on the stack yet while its Initialize runs; the caller adds the entry
    // afterwards.
    entry.scene->Initialize(input);
    m_pApp->ResetFrameRate();
    return entry;
}

CSceneManager::ENTRY CSceneManager::CreateFadeOut(const Picture& picture, int frames)
{
    auto input = boost::make_shared<CSceneFadeOutInput>();
    input->m_Picture = picture;
    input->m_Frames = frames;
    return StartScene(SCENE_FADEOUT, input);
}

// Draws the whole stack once more into a texture. The banner, the loading indicator and the
// darkening during a save are not scenes, so they stay out of the picture. Call it before changing
// the stack, or the picture shows the new state.
CSceneManager::Picture CSceneManager::CaptureScreen()
{
    CGraphicEx& graphic = m_pApp->GetGraphic();
    auto picture = boost::make_shared<CTextureRenderTarget>();
    picture->Create(SIZE2DI{SCREEN_W, SCREEN_H});
    CSurfaceRenderTarget depth;
    // The depth surface takes its size from the texture, so that the two match.
    depth.Create(picture->GetTextureSize(), PIXELFORMAT_D16);
    graphic.SetRenderTargetTexture(*picture);
    graphic.SetDepthStencil(depth);
    graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
    graphic.ClearZ(1.0f);
    for (const ENTRY& entry : m_Stack)
        entry.scene->Draw(graphic);
    // Without these resets, later drawing would still go into the picture instead of the screen.
    graphic.ResetRenderTarget();
    graphic.ResetDepthStencil();
    return picture;
}

void CSceneManager::ReplaceTopScene(int id, const boost::shared_ptr<ISceneInput>& input)
{
    if (m_Stack.empty())
    {
        m_Stack.push_back(StartScene(id, input));
        return;
    }
    // Works on the last entry, not on GetTopScene, so a fade lying on top would be the one
    // replaced. The stack lets go of the old scene before the new one is created, but a finished
    // scene lives on through the copy in OnSceneFinished until that returns.
    m_Stack.back().scene.reset();
    m_Stack.back() = StartScene(id, input);
}

void CSceneManager::ReplaceSceneWithFade(int id, const boost::shared_ptr<ISceneInput>& input,
                                         const Picture& picture, int frames)
{
    ReplaceTopScene(id, input);
    // The fade goes on after the new scene, so it is drawn over it and is the entry that must
    // finish first.
    m_Stack.push_back(CreateFadeOut(picture, frames));
}

void CSceneManager::PushScene(int id, const boost::shared_ptr<ISceneInput>& input)
{
    if (!m_Stack.empty())
        GetTopScene().scene->Suspend();
    m_Stack.push_back(StartScene(id, input));
}

void CSceneManager::PushSceneWithFade(int id, const boost::shared_ptr<ISceneInput>& input,
                                      const Picture& picture)
{
    PushScene(id, input);
    m_Stack.push_back(CreateFadeOut(picture, FADE_SCREEN));
}

void CSceneManager::PopScene()
{
    if (m_Stack.empty())
        return;
    m_Stack.pop_back();
    // The scene that gets Resume is the one PushScene suspended, even if a fade lies between.
    if (!m_Stack.empty())
        GetTopScene().scene->Resume();
}

void CSceneManager::OpenExitMenu()
{
    // GetTopScene looks through fades, so a second request is ignored even while the exit menu's
    // own fade still covers it.
    if (!m_Stack.empty() && GetTopScene().id == SCENE_EXITMENU)
        return;
    PushSceneWithFade(SCENE_EXITMENU, nullptr, CaptureScreen());
}

// Finds the topmost scene that is not a fade. A stack of fades alone gives its bottom fade, and an
// empty stack gives an entry with a null scene, so callers test the stack or the pointer first.
CSceneManager::ENTRY CSceneManager::GetTopScene() const
{
    for (auto it = m_Stack.rbegin(); it != m_Stack.rend(); ++it)
    {
        if (it->id != SCENE_FADEOUT)
            return *it;
    }
    return m_Stack.empty() ? ENTRY() : m_Stack.front();
}

mstring CSceneManager::GetSaveCaption()
{
    if (m_Stack.empty())
        return mstring();
    // The bottom scene names the save, so a menu or save screen above it does not change the
    // comment.
    mstring caption = m_Stack.front().scene->GetCaption();
    if (caption.size() > CAPTION_LENGTH)
        caption.resize(CAPTION_LENGTH);
    return caption;
}

bool CSceneManager::IsLoading()
{
    bool loading = IsStillLoading(m_SystemPicture);
    loading = m_NowLoading.IsLoading() || loading;
    return loading;
}

// ---- Frame ------------------------------------------------------------------------------------------

void CSceneManager::Update()
{
    if (IsLoading())
        return;
    m_NowLoading.Update();
    // While a save is pending the scenes stand still, but the banner and the loading indicator go
    // on. With a thumbnail the wait lasts until it is no longer saving; without one it ends at the
    // next update.
    if (m_SaveState == 0)
    {
        UpdateTopScene();
    }
    else if (!m_Thumbnail || !m_Thumbnail->IsSaving())
    {
        m_Thumbnail.reset();
        // A scene may change the stack in its call: walk a copy.
        const std::list<ENTRY> stack = m_Stack;
        for (const ENTRY& entry : stack)
            entry.scene->OnSaveCompleted();
        m_SaveState = 0;
    }
    UpdateNotice();
}

void CSceneManager::UpdateTopScene()
{
    if (m_Stack.empty())
        return;
    // The copy keeps the scene alive while its own Update or OnSceneFinished changes the stack.
    ENTRY back = m_Stack.back();
    // Only the last entry is checked, so a scene that finishes under a fade waits until the fade
    // is gone. A flag set during Update is acted on at the next call.
    if (back.scene->m_IsFinished)
    {
        OnSceneFinished();
        return;
    }
    back.scene->Update();
    if (back.id == SCENE_FADEOUT)
    {
        // The scene under a fade runs as well, so it is already moving while the old picture
        // disappears.
        const ENTRY top = GetTopScene();
        if (top.scene && top.id != SCENE_FADEOUT)
            top.scene->Update();
    }
    // Tests the id from before the update: with a fade or a menu as the last entry, no system key
    // is read.
    if (back.id == SCENE_ADV || back.id == SCENE_FIELDMAP || back.id == SCENE_FIELDSELECT)
        UpdateSystemKeys();
}

void CSceneManager::UpdateSystemKeys()
{
    // Looks at the stack again, because the scene's Update may just have changed it.
    if (m_Stack.empty() || !m_Stack.back().scene->IsSystemKeyEnabled())
        return;
    const CKeybord& keys = m_pApp->GetKeybord();
    // At most one key acts per update, the first pressed in the order C, S, L, Escape, F5, F6.
    if (keys.IsPushed(VK_C))
    {
        PushSceneWithFade(SCENE_CONFIG, nullptr, CaptureScreen());
    }
    else if (keys.IsPushed(VK_S))
    {
        const Picture picture = CaptureScreen();
        auto input = boost::make_shared<CSceneSaveInput>();
        input->m_Caption = GetSaveCaption();
        PushSceneWithFade(SCENE_SAVE, input, picture);
    }
    else if (keys.IsPushed(VK_L))
    {
        PushSceneWithFade(SCENE_LOAD, nullptr, CaptureScreen());
    }
    else if (keys.IsPushed(VK_ESCAPE))
    {
        const Picture picture = CaptureScreen();
        // Makes the screens opened from the menu return to it. The C, S and L keys do not set
        // this, so their screens close straight to the game.
        m_IsMenuFromGame = true;
        PushSceneWithFade(SCENE_MENU, MenuInput(m_IsKaisouMode), picture);
        m_pApp->PlaySystemSound(3);
    }
    else if (keys.IsPushed(VK_F5))
    {
        QuickSave();
    }
    else if (keys.IsPushed(VK_F6))
    {
        QuickLoad();
    }
}

// Leaves a screen opened over the game. Back to the menu, the menu takes the screen's place;
// otherwise the screen is popped and the scene below resumes, with no fade and the picture unused.
void CSceneManager::BackToMenuOrPop(const Picture& picture)
{
    if (m_IsMenuFromGame)
        ReplaceSceneWithFade(SCENE_MENU, MenuInput(m_IsKaisouMode), picture, FADE_SCREEN);
    else
        PopScene();
}

void CSceneManager::LogDecision(int endedId, const boost::shared_ptr<ISceneOutput>& output, bool chosen,
                                int nextId, const boost::shared_ptr<ISceneInput>& input)
{
    if (m_DecisionLog)
        m_DecisionLog(m_pApp->GetPassNumber(), endedId, output, chosen, nextId, input);
}

// Expects the finished scene to be the last entry. The order matters: picture, Finalize, then the
// change of the stack, which depends on the scene's id and its output.
void CSceneManager::OnSceneFinished()
{
    const ENTRY finished = m_Stack.back();
    boost::shared_ptr<ISceneOutput> output;
    if (finished.id == SCENE_FADEOUT)
    {
        // A fade ends onto the scenes below as they stand: no picture of the screen is needed.
        finished.scene->Finalize(output);
        // Taken off directly and not through PopScene: a fade is laid on without Suspend, so the
        // scene below must not get a Resume.
        m_Stack.pop_back();
        return;
    }
    // The screen as it was, for the fade over whatever comes next.
    const Picture picture = CaptureScreen();
    // Comes after the picture, because a scene need not be able to draw once it is finalized.
    finished.scene->Finalize(output);
    const int id = finished.id;

    if (IsGameScene(id))
    {
        // A scene replayed from the kaisou list goes back to the same group of that list, and the
        // routine is not asked, so the replay does not move the story on.
        if (m_IsKaisouMode)
        {
            m_IsKaisouMode = false;
            ReplaceSceneWithFade(SCENE_KAISOU, KaisouInput(m_KaisouGroup), picture, FADE_SCENE);
            return;
        }
        int next = id;
        boost::shared_ptr<ISceneInput> input;
        IGameRoutine& routine = m_pApp->GetGameRoutine();
        CSystemData& settings = m_pApp->GetSystemData();
        // Copied before the call, since the routine can change the record while it decides.
        const std::int32_t flagA = settings.m_Record.storyFlagA, flagB = settings.m_Record.storyFlagB;
        const bool chosen = routine.DecideNextScene(output, next, input);
        // A story progress flag outlives the play: keep it in "system.dat" as soon as the story sets it,
        // not only at the next save or settings change.
        if (settings.m_Record.storyFlagA != flagA || settings.m_Record.storyFlagB != flagB)
            settings.Write();
        if (!chosen)
        {
            // Nothing was chosen: never start a scene from an id no decision gave.
            CWarning(SOURCE, __LINE__) << "no next scene was chosen after scene " << id;
            // The failed decision may have left something in next and input, so the fallback
            // starts again from the finished scene's id and no input.
            next = id;
            input.reset();
            routine.DecideFallbackScene(next, input);
        }
        LogDecision(id, output, chosen, next, input);
        // A game scene followed by one of the same kind is swapped without a fade; the picture is
        // then unused.
        if (next == id)
            ReplaceTopScene(next, input);
        else
            ReplaceSceneWithFade(next, input, picture, FADE_SCENE);
        return;
    }
    switch (id)
    {
    case SCENE_TITTLE:
    {
        const auto title = OutputAs<CSceneTittleOutput>(output);
        const int choice = title ? title->m_Choice : -1;
        if (choice == 0)
        {
            CSystemData& settings = m_pApp->GetSystemData();
            // The count chooses the title's voices at the next start: keep it in "system.dat" at once,
            // so quitting before any save does not lose it.
            ++settings.m_Record.newGameCount;
            settings.Write();
            IGameRoutine& routine = m_pApp->GetGameRoutine();
            // The count is already raised here, so NewGame sees the new value. The routine must be
            // reset before it is asked for the first scene, which it decides from a null output
            // because no game scene came before.
            routine.NewGame(&settings);
            int next = SCENE_TITTLE;
            boost::shared_ptr<ISceneInput> input;
            const bool chosen = routine.DecideNextScene(boost::shared_ptr<ISceneOutput>(), next, input);
            if (!chosen)
            {
                CWarning(SOURCE, __LINE__) << "no first scene was chosen for the new game";
                routine.DecideFallbackScene(next, input);
            }
            LogDecision(SCENE_TITTLE, output, chosen, next, input);
            ReplaceSceneWithFade(next, input, picture, FADE_SCENE);
        }
        else if (choice == 1)
            ReplaceSceneWithFade(SCENE_CG, nullptr, picture, FADE_SCENE);
        else if (choice == 2)
            ReplaceSceneWithFade(SCENE_KAISOU, KaisouInput(0), picture, FADE_SCENE);
        else if (choice == 3)
            ReplaceSceneWithFade(SCENE_BGMMODE, nullptr, picture, FADE_SCENE);
        break;
    }
    case SCENE_CONFIG:
    case SCENE_SAVE:
        // Neither screen's output is read; closing it is the only thing left to do.
        BackToMenuOrPop(picture);
        break;
    case SCENE_MENU:
    {
        const auto menu = OutputAs<CSceneMenuOutput>(output);
        // The screens chosen here take the menu's place instead of lying on top of it, so the game
        // scene stays directly below and the stack does not grow as the player goes back and
        // forth.
        switch (menu ? menu->m_Choice : -1)
        {
        case 0:
        {
            auto input = boost::make_shared<CSceneSaveInput>();
            input->m_Caption = GetSaveCaption();
            ReplaceSceneWithFade(SCENE_SAVE, input, picture, FADE_SCREEN);
            break;
        }
        case 1:
            ReplaceSceneWithFade(SCENE_LOAD, nullptr, picture, FADE_SCREEN);
            break;
        case 2:
            ReplaceSceneWithFade(SCENE_CONFIG, nullptr, picture, FADE_SCREEN);
            break;
        case 3:
        {
            auto input = boost::make_shared<CSceneMeiboInput>();
            input->m_IsOverlay = 0;
            ReplaceSceneWithFade(SCENE_MEIBO, input, picture, FADE_SCREEN);
            break;
        }
        case 4:
            ReplaceSceneWithFade(SCENE_GOTOTITLE, nullptr, picture, FADE_SCREEN);
            break;
        case 5:
            m_IsMenuFromGame = false;
            PopScene();
            break;
        case 6:
            m_IsMenuFromGame = false;
            // The menu must go first: the replacement acts on the last entry, so without this pop
            // it would replace the menu and leave the replayed scene below.
            PopScene();
            m_IsKaisouMode = false;
            ReplaceSceneWithFade(SCENE_KAISOU, KaisouInput(m_KaisouGroup), picture, FADE_SCENE);
            break;
        default:
            break;
        }
        break;
    }
    case SCENE_LOAD:
    {
        const auto load = OutputAs<CSceneLoadOutput>(output);
        const int slot = load ? load->m_Slot : -1;
        // A negative slot means the load screen was left without a choice.
        if (slot < 0)
        {
            BackToMenuOrPop(picture);
        }
        else if (LoadGame(slot))
        {
            // LoadGame has already rebuilt the stack, load screen included, so there is nothing to
            // pop here.
            m_IsMenuFromGame = false;
        }
        else
        {
            // The running game stays: leave the load screen as if nothing was chosen.
            BackToMenuOrPop(picture);
        }
        break;
    }
    case SCENE_MEIBO:
        ReplaceSceneWithFade(SCENE_MENU, MenuInput(m_IsKaisouMode), picture, FADE_SCREEN);
        break;
    case SCENE_EXITMENU:
        PopScene();
        break;
    case SCENE_GOTOTITLE:
    {
        const auto answer = OutputAs<CSceneGotoTitleOutput>(output);
        if (answer && answer->m_IsYes)
        {
            m_pApp->GetBGMPlayer().Stop();
            // The fade uses the picture taken at the start of this method, so it can still show
            // the old screen after the stack is cleared. It is pushed last, to lie over the title.
            const ENTRY fade = CreateFadeOut(picture, FADE_LOAD);
            ClearStack();
            m_IsMenuFromGame = false;
            ENTRY title{SCENE_TITTLE, CreateScene(SCENE_TITTLE)};
            title.scene->Initialize(nullptr);
            m_Stack.push_back(title);
            m_Stack.push_back(fade);
        }
        else
        {
            BackToMenuOrPop(picture);
        }
        break;
    }
    case SCENE_WARNING:
        ReplaceSceneWithFade(SCENE_TITTLE, nullptr, picture, FADE_SCENE);
        break;
    case SCENE_KAISOU:
    {
        const auto kaisou = OutputAs<CSceneKaisouOutput>(output);
        int group = 0, scriptNo = 0;
        if (kaisou && GetKaisouEntry(kaisou->m_Selection, group, scriptNo))
        {
            m_IsKaisouMode = true;
            // Kept so that the end of the replay, or menu choice 6, opens the list at the same
            // group.
            m_KaisouGroup = group;
            auto input = boost::make_shared<CSceneADVInput>(scriptNo);
            input->m_IsKaisou = 1;
            ReplaceSceneWithFade(SCENE_ADV, input, picture, FADE_SCENE);
        }
        else
        {
            // A selection outside the table, or no output, leaves the list for the title.
            m_IsKaisouMode = false;
            m_KaisouGroup = 0;
            ReplaceSceneWithFade(SCENE_TITTLE, nullptr, picture, FADE_SCENE);
        }
        break;
    }
    case SCENE_CG:
    case SCENE_BGMMODE:
        ReplaceSceneWithFade(SCENE_TITTLE, nullptr, picture, FADE_SCENE);
        break;
    default:
        break;
    }
}

void CSceneManager::Draw(CGraphic& graphic)
{
    if (IsLoading())
        return;
    for (const ENTRY& entry : m_Stack)
        entry.scene->Draw(graphic);
    // Darkens the scenes by about half (128 of 255) while a save is pending; the banner is drawn
    // later and keeps its full brightness.
    if (m_SaveState == 1)
        graphic.FillRect(RECT2DF{0, 0, SCREEN_W, SCREEN_H}, COLOR_A8R8G8B8{0, 0, 0, 128});
    DrawNotice(graphic);
    // The indicator needs the extended interface; with another kind of graphic it is simply left
    // out.
    if (auto* ex = dynamic_cast<CGraphicEx*>(&graphic))
        m_NowLoading.Draw(*ex);
}

void CSceneManager::FinalizeAll()
{
    for (const ENTRY& entry : m_Stack)
    {
        // Each scene gets a fresh output that is then dropped. The entries stay on the stack.
        boost::shared_ptr<ISceneOutput> output;
        entry.scene->Finalize(output);
    }
}

// ---- System commands, banner ----------------------------------------------------------------------

void CSceneManager::DoSystemCommand(int command)
{
    // Unlike the keys, a command is not tested against IsSystemKeyEnabled, so the caller has to
    // decide whether it is allowed.
    const Picture picture = CaptureScreen();
    switch (command)
    {
    case SYSTEMCOMMAND_QUICKSAVE:
        QuickSave();
        break;
    case SYSTEMCOMMAND_QUICKLOAD:
        QuickLoad();
        break;
    case SYSTEMCOMMAND_MENU:
        m_IsMenuFromGame = true;
        PushSceneWithFade(SCENE_MENU, MenuInput(m_IsKaisouMode), picture);
        m_pApp->PlaySystemSound(3);
        break;
    case SYSTEMCOMMAND_LOAD:
        PushSceneWithFade(SCENE_LOAD, nullptr, picture);
        break;
    case SYSTEMCOMMAND_CONFIG:
        PushSceneWithFade(SCENE_CONFIG, nullptr, picture);
        break;
    default:
        break;
    }
}

void CSceneManager::QuickSave()
{
    if (SaveGame(QUICKSAVE_SLOT, GetSaveCaption()))
        ShowNotice(NOTICEKIND_QUICKSAVE);
    else
        m_pApp->PlaySystemSound(2);
}

void CSceneManager::QuickLoad()
{
    // Without a quick save the request is dropped silently. A load that fails has already played
    // its sound in LoadGame, so no else branch is needed below.
    if (!HasQuickSave(m_pApp->GetSaveIndex()))
        return;
    if (LoadGame(QUICKSAVE_SLOT))
        ShowNotice(NOTICEKIND_QUICKLOAD);
}

// Starts the banner from the beginning, even when another is still showing. It slides 100 pixels
// to the left while it turns opaque, both in 20 steps.
void CSceneManager::ShowNotice(int kind)
{
    m_NoticeKind = kind;
    m_NoticeState = 1;
    m_NoticeSlide = CLinearCounter<int>{100, 0, 20, 0};
    m_NoticeHold = 0;
    m_NoticeAlpha = CLinearCounter<unsigned char>{0, 255, 20, 0};
}

void CSceneManager::UpdateNotice()
{
    switch (m_NoticeState)
    {
    case 1:
        if (!m_NoticeSlide.IsEnd())
        {
            ++m_NoticeSlide.nowstep;
            ++m_NoticeAlpha.nowstep;
        }
        else
        {
            m_NoticeState = 2;
        }
        break;
    case 2:
        // The count runs from 0 to 120, so 121 updates add to it and the next one starts the fade
        // out.
        if (m_NoticeHold <= 120)
        {
            ++m_NoticeHold;
        }
        else
        {
            m_NoticeState = 3;
            // Fades from the alpha reached so far, so the banner does not jump in brightness.
            m_NoticeAlpha = CLinearCounter<unsigned char>{m_NoticeAlpha.GetValue(), 0, 20, 0};
        }
        break;
    case 3:
        if (!m_NoticeAlpha.IsEnd())
            ++m_NoticeAlpha.nowstep;
        else
            m_NoticeState = 0;
        break;
    default:
        break;
    }
}

void CSceneManager::DrawNotice(CGraphic& graphic)
{
    // Kinds start at 1 and the table at 0: kind 1 takes the first rectangle, and anything outside
    // 1 to 5 would read past the table.
    if (m_NoticeState == 0 || m_NoticeKind < 1 || m_NoticeKind > 5)
        return;
    const RECT2DI& rect = NOTICE_RECTS[m_NoticeKind - 1];
    graphic.DrawTexture(
        m_SystemPicture, POINT2DF{static_cast<float>(SCREEN_W + m_NoticeSlide.GetValue()), SCREEN_H}, rect,
        POINT2DF{static_cast<float>(rect.w), static_cast<float>(rect.h)}, m_NoticeAlpha.GetValue());
}

// ---- Save and load ------------------------------------------------------------------------------------

bool CSceneManager::SaveGame(int slot, const mstring& caption)
{
    // Taken before any file is written, so the record shows when the save began.
    const mstring date = FormatSaveDate(GetSaveTime());
    if (m_Stack.empty())
        return false;
    const ENTRY bottom = m_Stack.front();
    IGameRoutine& routine = m_pApp->GetGameRoutine();

    // The two files a load pairs come first; the slot's record changes only once both are written.
    std::vector<unsigned char> state;
    bottom.scene->SaveState(state);
    const mstring resume = GetResumePath(slot);
    // The slot's resume bytes as they were, put back when the game file cannot follow them.
    std::vector<unsigned char> oldResume;
    bool hadResume = IsSaveFileExist(resume);
    if (hadResume)
    {
        try
        {
            ReadFileAll(oldResume, resume);
        }
        catch (const CException& e)
        {
            LogException(e);
            // An old file that cannot be read counts as missing, so a later failure removes the
            // resume file instead of writing back incomplete bytes.
            hadResume = false;
        }
    }
    // With no state the old file must go, or a load would pair the new game file with the resume
    // bytes of an earlier save. Otherwise a short write counts as a failure.
    const bool resumeWritten = state.empty() ? RemoveSaveFile(resume)
                                             : WriteFileAll(resume, static_cast<int>(state.size()),
                                                            state.data()) == static_cast<int>(state.size());
    if (!resumeWritten)
    {
        CWarning(SOURCE, __LINE__) << Sjis("セーブに失敗しました ") << resume;
        return false;
    }
    if (IsGameScene(bottom.id))
        routine.SetLastSceneId(bottom.id);
    if (!routine.Save(slot))
    {
        CWarning(SOURCE, __LINE__) << Sjis("セーブに失敗しました ") << GetGameSaveFilePath(slot);
        if (hadResume)
            WriteFileAll(resume, static_cast<int>(oldResume.size()), oldResume.data());
        else
            RemoveSaveFile(resume);
        return false;
    }

    SaveSceneData(slot);

    // The slot must be a valid index of the save index, the quick save slot included.
    SAVEDATAINDEX& record = m_pApp->GetSaveIndex()[slot];
    // The episode is the story clock without its last two digits: 1234 gives 12.
    record.episode = routine.GetStoryClock() / 100;
    record.date = date;
    record.comment = caption;
    record.thumbnail = -1;
    record.protect = 0;
    m_pApp->GetSystemData().Write();
    // The index is written after the resume and game files, so a save that failed above leaves the
    // stored record as it was.
    WriteSaveIndex(m_pApp->GetSaveIndex());
    m_pApp->ResetFrameRate();
    return true;
}

void CSceneManager::SaveSceneData(int slot)
{
    if (m_Stack.empty())
        return;
    const boost::shared_ptr<CSurfaceRenderTarget> surface = m_Stack.front().scene->CreateThumbnail();
    if (surface)
    {
        surface->m_SaveFileName = GetThumbnailPath(slot);
        // 96 by 72 keeps the 4 to 3 shape of the 800 by 600 screen.
        surface->m_SaveSize = SIZE2DI{96, 72};
        m_pApp->GetGraphic().CopySurface(surface->GetName());
        // The file name and size are set before the pixels are requested. m_Thumbnail then keeps
        // the surface alive and lets Update see when it has been saved.
        surface->m_State = CSurfaceRenderTarget::STATE_PIXELS_REQUESTED;
        m_Thumbnail = surface;
    }
    else
    {
        // A slot's old picture must not stand beside the new save.
        WriteBlackThumbnail(GetThumbnailPath(slot));
        m_Thumbnail.reset();
    }
    // Set in both cases, so OnSaveCompleted is called even when there is no picture to wait for.
    m_SaveState = 1;
}

bool CSceneManager::LoadGame(int slot)
{
    IGameRoutine& routine = m_pApp->GetGameRoutine();
    // Load changes the routine in place, so a full copy is taken first and assigned back if a
    // later step fails.
    const boost::shared_ptr<IGameRoutine> kept = routine.Clone();
    CBGMPlayer& bgm = m_pApp->GetBGMPlayer();
    const int keptVolume = bgm.GetPlayerVolume();
    bool musicFaded = false;
    ENTRY restored;
    // The picture the fade covers is taken first: loading replaces the story state's characters, which
    // the running screens (the title's backdrop) still draw until the stack is cleared.
    const Picture picture = CaptureScreen();
    try
    {
        routine.Load(slot);
        const int id = routine.GetLastSceneId();
        // The id comes from a file; only a game scene may become the bottom of the stack.
        if (!IsGameScene(id))
            throw CException(SOURCE, Mstr("セーブデータのシーン番号が不正です ") + String::FromInt(id),
                             __LINE__);
        restored = ENTRY{id, CreateScene(id)};
        std::vector<unsigned char> bytes;
        const mstring resume = GetResumePath(slot);
        // A missing file leaves the bytes empty, which matches SaveGame removing the file when a
        // scene has no state.
        if (IsSaveFileExist(resume))
            ReadFileAll(bytes, resume);
        // The running music fades before the restored scene starts its own.
        bgm.SetVolume(10000, 0);
        bgm.FadeOut(1000);
        musicFaded = true;
        // LoadState takes the place of Initialize here, which is why the scene is made with
        // CreateScene and not StartScene.
        restored.scene->LoadState(bytes);
        restored.scene->Resume();
    }
    catch (const CException& e)
    {
        // The running game goes on with its music as it was.
        if (musicFaded)
            bgm.SetVolume(keptVolume, 0);
        // The stack has not been touched yet, so restoring the routine is enough for the old
        // scenes to go on; the half-built scene is dropped on return.
        routine.Assign(*kept);
        LogException(e);
        CWarning(SOURCE, __LINE__) << Sjis("ロードに失敗しました ") << GetGameSaveFilePath(slot);
        m_pApp->PlaySystemSound(2);
        return false;
    }
    const ENTRY fade = CreateFadeOut(picture, FADE_LOAD);
    // The old scenes go only now, when the restored scene and the fade both exist. The restored
    // scene becomes the bottom entry, the one later saves are made from.
    ClearStack();
    m_Stack.push_back(restored);
    m_Stack.push_back(fade);
    return true;
}
