#pragma once
// The stack of running scenes: builds scenes by id through the factory the application gives it,
// updates the top scene and draws them all, and decides what follows when the top scene finishes.
// Scene changes are covered by a fade-out scene over a captured picture of the screen. It also owns
// the system keys, the notification banner, the loading indicator and the save and load routines.

#include "game/app/scene/CNowLoading.h"
#include "game/app/scene/CSceneBase.h"
#include "game/app/scene/SceneId.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CSurfaceRenderTarget.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/CTextureRenderTarget.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <list>

class IGameApp;

namespace Vexa
{
class CGraphic;
}

enum SYSTEMCOMMAND : int
{
    SYSTEMCOMMAND_QUICKSAVE = 0,
    SYSTEMCOMMAND_QUICKLOAD = 1,
    SYSTEMCOMMAND_MENU = 2,
    SYSTEMCOMMAND_LOAD = 3,
    SYSTEMCOMMAND_CONFIG = 4,
};

enum NOTICEKIND : int
{
    NOTICEKIND_NONE = 0,
    NOTICEKIND_QUICKSAVE = 1,
    NOTICEKIND_QUICKLOAD = 2,
    NOTICEKIND_AUTO_ON = 3,
    NOTICEKIND_AUTO_OFF = 4,
    NOTICEKIND_SKIP = 5,
};

class CSceneManager
{
public:
    // Builds the scene of an id (not yet initialised); the manager sets its application pointer.
    using Factory = boost::function<boost::shared_ptr<CSceneBase>(int id)>;

    struct ENTRY
    {
        int id = 0;
        boost::shared_ptr<CSceneBase> scene;
    };
    using Picture = boost::shared_ptr<Vexa::CTextureRenderTarget>;
    // Told of every next-scene decision: the game pass, the ended scene's id and output, whether the
    // decision chose (false: the fallback was taken), the id started and its input.
    using DecisionLog =
        boost::function<void(int frame, int endedId, const boost::shared_ptr<Vexa::ISceneOutput>& output,
                             bool chosen, int nextId, const boost::shared_ptr<Vexa::ISceneInput>& input)>;

    void SetFactory(const Factory& factory) { m_Factory = factory; }
    void SetDecisionLog(const DecisionLog& log) { m_DecisionLog = log; }
    // Loads the banner picture and the loading indicator, then starts the first scene (the notice
    // screen unless another id is given) with the given input (the recollection screen gets tab 0).
    void Initialize(IGameApp* app, int firstScene = SCENE_WARNING,
                    const boost::shared_ptr<Vexa::ISceneInput>& firstInput = {});
    // Only the application and the cleared state, no pictures and no scene (tests build stacks on it).
    void Bind(IGameApp* app);

    boost::shared_ptr<CSceneBase> CreateScene(int id);
    ENTRY StartScene(int id, const boost::shared_ptr<Vexa::ISceneInput>& input);
    ENTRY CreateFadeOut(const Picture& picture, int frames);
    Picture CaptureScreen();

    void ReplaceTopScene(int id, const boost::shared_ptr<Vexa::ISceneInput>& input);
    void ReplaceSceneWithFade(int id, const boost::shared_ptr<Vexa::ISceneInput>& input,
                              const Picture& picture, int frames);
    void PushScene(int id, const boost::shared_ptr<Vexa::ISceneInput>& input);
    void PushSceneWithFade(int id, const boost::shared_ptr<Vexa::ISceneInput>& input, const Picture& picture);
    void PopScene();
    void OpenExitMenu();

    // Rebuilds the game of the slot. A missing or damaged game file, a saved id that is no game scene
    // or a failing restore keeps the running game and its story state (warning line, cancel sound);
    // false then.
    bool LoadGame(int slot);
    // The save routine: resume and game files first (each write checked), then the thumbnail under the
    // veil, the settings and the index. A failed file leaves the slot's record as it was; false then.
    bool SaveGame(int slot, const Vexa::mstring& caption);
    void SaveSceneData(int slot);

    void DoSystemCommand(int command);
    void QuickSave();
    void QuickLoad();
    void ShowNotice(int kind);
    CNowLoading& GetNowLoading() { return m_NowLoading; }

    void Update();
    void Draw(Vexa::CGraphic& graphic);
    // Finalize on every scene from the bottom up; outputs are discarded.
    void FinalizeAll();
    bool IsLoading();

    // The bottom scene's caption cut to 34 characters; empty without scenes.
    Vexa::mstring GetSaveCaption();
    // The uppermost scene that is not a fade-out.
    ENTRY GetTopScene() const;
    const std::list<ENTRY>& GetStack() const { return m_Stack; }
    bool IsMenuFromGame() const { return m_IsMenuFromGame; }
    bool IsKaisouMode() const { return m_IsKaisouMode; }
    int GetKaisouGroup() const { return m_KaisouGroup; }
    int GetSaveState() const { return m_SaveState; }
    int GetNoticeKind() const { return m_NoticeKind; }
    int GetNoticeState() const { return m_NoticeState; }
    int GetNoticeSlide() const { return m_NoticeSlide.GetValue(); }
    int GetNoticeAlpha() const { return m_NoticeAlpha.GetValue(); }

    // The recollection entries: group and script of an entry 0 to 20; false outside.
    static bool GetKaisouEntry(int selection, int& group, int& scriptNo);

private:
    void UpdateTopScene();
    void UpdateSystemKeys();
    void OnSceneFinished();
    void LogDecision(int endedId, const boost::shared_ptr<Vexa::ISceneOutput>& output, bool chosen,
                     int nextId, const boost::shared_ptr<Vexa::ISceneInput>& input);
    void BackToMenuOrPop(const Picture& picture);
    void UpdateNotice();
    void DrawNotice(Vexa::CGraphic& graphic);
    void ClearStack() { m_Stack.clear(); }

    IGameApp* m_pApp = nullptr;
    Factory m_Factory;
    DecisionLog m_DecisionLog;
    std::list<ENTRY> m_Stack;
    int m_NoticeKind = NOTICEKIND_NONE;
    int m_NoticeState = 0;
    Vexa::CTextureFile m_SystemPicture;
    Vexa::CLinearCounter<int> m_NoticeSlide;
    int m_NoticeHold = 0;
    Vexa::CLinearCounter<unsigned char> m_NoticeAlpha;
    CNowLoading m_NowLoading;
    bool m_IsMenuFromGame = false;
    int m_SaveState = 0;
    boost::shared_ptr<Vexa::CSurfaceRenderTarget> m_Thumbnail;
    bool m_IsKaisouMode = false;
    int m_KaisouGroup = 0;
};
