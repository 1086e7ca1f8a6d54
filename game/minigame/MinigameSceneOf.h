#pragma once
// A mini-game scene whose game lives in a game object of its own: the frame's per-game operations are
// handed to the object, which gets the application and the scene first.

#include "game/minigame/CSceneMinigameBase.h"

#include <boost/shared_ptr.hpp>

template <class GAME> class CSceneMinigameOf : public CSceneMinigameBase
{
public:
    CSceneMinigameOf() : m_pImpl(new GAME) {}

    void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) override
    {
        m_pImpl->m_pApp = m_pApp;
        m_pImpl->m_pScene = this;
        m_pImpl->Initialize(input);
    }
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) override { m_pImpl->MakeOutput(output); }
    void UpdateGame() override { m_pImpl->Update(); }
    void DrawGame(Vexa::CGraphic& graphic) override { m_pImpl->Draw(graphic); }
    void StartGame() override { m_pImpl->StartGame(); }
    Vexa::mstring GetExplanationFileName() override { return m_pImpl->GetExplanationFileName(); }
    bool IsGameLoading() override { return m_pImpl->IsLoading(); }

    boost::shared_ptr<GAME> m_pImpl;
};
