#pragma once
// The common frame of the nine mini-game scenes. Every game runs the same course: nothing while anything
// loads; the game's first picture under its explanation picture, faded in from black, until a left
// click; the start caption rising with its jingle while the explanation fades; play from the moment the
// caption flies off (go jingle); then the clear or fail caption with its jingle, after which the scene
// finishes and hands back the game's result record. A game supplies the seven per-game operations and
// calls SetCleared or SetFailed when its play ends; only the first of those calls counts.

#include "game/app/scene/CSceneBase.h"
#include "game/minigame/MinigameCaption.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <initializer_list>

enum MINIGAMESTATE : int
{
    MINIGAMESTATE_EXPLANATION = 0, // explanation shown, waiting for a left click; the game is not updated
    MINIGAMESTATE_START = 1,       // start caption rising, explanation fading; updated, not yet started
    MINIGAMESTATE_PLAY = 2,
    MINIGAMESTATE_CLEAR = 3,
    MINIGAMESTATE_FAIL = 4,
};

class CSceneMinigameBase : public CSceneBase
{
public:
    static constexpr int JINGLE_START = 0, JINGLE_GO = 1, JINGLE_CLEAR = 2, JINGLE_FAIL = 3, JINGLES = 4;

    ~CSceneMinigameBase() override;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    // The per-game operations.
    // Once, from Initialize, before the explanation picture is named: read the input, request every
    // resource, build the objects (a larger start countdown holds back the start caption).
    virtual void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) = 0;
    // The game's own output record with its result byte.
    virtual void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) = 0;
    // One frame of game logic, in every run state but the explanation; the game keeps its own phase.
    virtual void UpdateGame() = 0;
    // Drawn first, in every run state once nothing is loading.
    virtual void DrawGame(Vexa::CGraphic& graphic) = 0;
    // On the frame the start caption begins to fly off: play begins.
    virtual void StartGame() = 0;
    virtual Vexa::mstring GetExplanationFileName() = 0;
    virtual bool IsGameLoading() = 0;

    // Play ended. The first call plays its jingle and sets its run state; a call after the end is
    // ignored, so a game that reports twice cannot restart the caption or change its result.
    void SetCleared();
    void SetFailed();
    // Textures, jingles, then the game, stopping at the first still loading.
    bool IsLoading();

    // A line of the test mode's trace at this pass ("FRAME WORD numbers"); games add their own words.
    void Trace(const char* word, std::initializer_list<int> numbers = {}) const;

    Vexa::CLinearCounter<unsigned char> m_ExplanationFade;
    CStartCaption m_StartCaption;
    CClearCaption m_ClearCaption;
    CFailCaption m_FailCaption;
    Vexa::CTextureFile m_Explanation;
    Vexa::CSoundObject m_Jingles[JINGLES];
    int m_State = MINIGAMESTATE_EXPLANATION;
    Vexa::CLinearCounter<unsigned char> m_BlackFade;

private:
    void EndPlay(int state, int jingle, const char* word);

    bool m_HasLoaded = false; // for the trace's "loaded"
};
