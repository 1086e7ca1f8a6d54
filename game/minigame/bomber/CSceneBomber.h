#pragma once
// Bomber as a scene of the mini-game frame: the per-game operations go to the game object.

#include "game/minigame/CSceneMinigameBase.h"

#include <boost/shared_ptr.hpp>

class CSceneBomberImpl;

class CSceneBomber : public CSceneMinigameBase
{
public:
    CSceneBomber();
    ~CSceneBomber() override;

    void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void UpdateGame() override;
    void DrawGame(Vexa::CGraphic& graphic) override;
    void StartGame() override;
    Vexa::mstring GetExplanationFileName() override;
    bool IsGameLoading() override;

    const CSceneBomberImpl& GetImpl() const { return *m_Impl; }

private:
    boost::shared_ptr<CSceneBomberImpl> m_Impl;
};
