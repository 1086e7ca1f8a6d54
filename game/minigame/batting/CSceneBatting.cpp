/*
 * Passes the mini-game frame's calls on to the Batting game object, which holds the state of the
 * play. InitializeGame hands over the application and the scene first, because Initialize already
 * uses them for the cursor, the music and the first trace line.
 */
#include "game/minigame/batting/CSceneBatting.h"

#include "game/app/scene/IGameApp.h"
#include "game/minigame/batting/CSceneBattingImpl.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Input/CMouse.h"

#include <boost/make_shared.hpp>

CSceneBatting::CSceneBatting() : m_Impl(boost::make_shared<CSceneBattingImpl>()) {}

CSceneBatting::~CSceneBatting() = default;

void CSceneBatting::InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input)
{
    m_Impl->m_pApp = m_pApp;
    m_Impl->m_pScene = this;
    // An input of another type, or none at all, gives null here and so mode 0.
    const auto* batting = dynamic_cast<const CSceneBattingInput*>(input.get());
    m_Impl->Initialize(batting ? batting->m_Mode : 0);
}

void CSceneBatting::MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output)
{
    output = MakeMinigameOutput(SCENE_BATTING, m_Impl->m_Result != 0);
}

void CSceneBatting::UpdateGame()
{
    // Without an application no click is seen.
    m_Impl->Update(m_pApp && m_pApp->GetMouse().IsLeftPushed());
}

void CSceneBatting::DrawGame(Vexa::CGraphic& graphic)
{
    m_Impl->Draw(graphic);
}

void CSceneBatting::StartGame()
{
    m_Impl->Start();
}

Vexa::mstring CSceneBatting::GetExplanationFileName()
{
    return Vexa::String::FromASCII(m_Impl->m_Mode == 1 ? "mini\\batting\\setumei_h.bmp"
                                                       : "mini\\batting\\setumei.bmp");
}

bool CSceneBatting::IsGameLoading()
{
    return m_Impl->IsLoading();
}
