#pragma once
// Batting as a scene of the mini-game frame: the per-game operations go to the game object.

#include "game/minigame/CSceneMinigameBase.h"

#include <boost/shared_ptr.hpp>

class CSceneBattingImpl;

class CSceneBatting : public CSceneMinigameBase
{
public:
    CSceneBatting();
    ~CSceneBatting() override;

    void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void UpdateGame() override;
    void DrawGame(Vexa::CGraphic& graphic) override;
    void StartGame() override;
    Vexa::mstring GetExplanationFileName() override;
    bool IsGameLoading() override;

    const CSceneBattingImpl& GetImpl() const { return *m_Impl; }

private:
    boost::shared_ptr<CSceneBattingImpl> m_Impl;
};
