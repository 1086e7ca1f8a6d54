/*
 * Connects the mini-game frame to the game object it owns: the scene input becomes a mode, the
 * mouse state becomes button flags, and the cleared flag becomes the scene output.
 */
#include "game/minigame/bomber/CSceneBomber.h"

#include "game/app/scene/IGameApp.h"
#include "game/minigame/bomber/CSceneBomberImpl.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Input/CMouse.h"

#include <boost/make_shared.hpp>

CSceneBomber::CSceneBomber() : m_Impl(boost::make_shared<CSceneBomberImpl>()) {}

CSceneBomber::~CSceneBomber() = default;

void CSceneBomber::InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input)
{
    // Both pointers must be set before Initialize, which reaches cursor, settings and music
    // through the application.
    m_Impl->m_pApp = m_pApp;
    m_Impl->m_pScene = this;
    // A missing input or one of another type gives a null cast and so mode 0.
    const auto* bomber = dynamic_cast<const CSceneBomberInput*>(input.get());
    m_Impl->Initialize(bomber ? bomber->m_Mode : 0);
}

void CSceneBomber::MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output)
{
    output = MakeMinigameOutput(SCENE_BOMBER, m_Impl->m_Cleared != 0);
}

void CSceneBomber::UpdateGame()
{
    // Without an application the game still advances a frame, with no button pressed.
    if (!m_pApp)
    {
        m_Impl->Update(false, false, false);
        return;
    }
    const Vexa::CMouse& mouse = m_pApp->GetMouse();
    m_Impl->Update(mouse.IsLeftPushed(), mouse.IsRightPushed(), mouse.IsRightDown());
}

void CSceneBomber::DrawGame(Vexa::CGraphic& graphic)
{
    m_Impl->Draw(graphic);
}

void CSceneBomber::StartGame()
{
    m_Impl->Start();
}

Vexa::mstring CSceneBomber::GetExplanationFileName()
{
    return Vexa::String::FromASCII("mini\\bomber\\setumei.bmp");
}

bool CSceneBomber::IsGameLoading()
{
    return m_Impl->IsLoading();
}
