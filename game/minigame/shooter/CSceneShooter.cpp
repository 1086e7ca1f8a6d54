/*
 * Runs one round of a shooting game played with the mouse and reports whether it was cleared.
 * CSceneShooter passes its calls on to CSceneShooterImpl, which holds the state of the round:
 * Initialize loads and resets, Start opens the play phase, and Update then handles time, clicks,
 * lives and the end. The gunmen's manager adds shots to the bullet manager, and arrived shots come
 * back through TakeArrived to cost lives. Draw sets the gunmen between the four background layers
 * and puts shots, crosshair, timer and lives on top.
 */
#include "game/minigame/shooter/CSceneShooter.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
const char* const LAYER_FILES[4] = {"mini\\shooting\\bg00.png", "mini\\shooting\\bg01.png",
                                    "mini\\shooting\\bg02.png", "mini\\shooting\\bg03.png"};
const char* const SHEET_FILE = "mini\\shooting\\Parts01.png";
const char* const GUNSHOT_FILE = "se\\mini\\shooting\\se0406900.wav";
const char* const EXPLANATION = "mini\\shooting\\setumei.bmp";
const char* const EXPLANATION_HARD = "mini\\shooting\\setumei_h.bmp";
constexpr RECT2DI CROSSHAIR = {40, 40, 60, 60};
constexpr RECT2DI LIFE_ICON = {360, 360, 40, 40};

void DrawLayer(CGraphic& graphic, CTexture& layer)
{
    graphic.DrawTexture(layer, POINT2DF{400, 300}, RECT2DI{0, 0, 800, 600}, POINT2DF{400, 300}, 255);
}

// Place 0 is the rightmost icon and each further place lies 40 pixels to the left, so three lives
// stand at x 770, 730 and 690.
void DrawLife(CGraphic& graphic, CTexture& sheet, int place)
{
    graphic.DrawTexture(sheet, POINT2DF{static_cast<float>(770 - 40 * place), 105}, LIFE_ICON,
                        POINT2DF{20, 40}, 255);
}
} // namespace

void CSceneShooterImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    if (m_pApp)
    {
        if (!m_pApp->GetCursor().m_Mode.empty())
            m_pApp->GetCursor().m_Mode.back() = -1; // the crosshair stands in for the cursor
        m_pApp->GetSystemData().m_Record.bgmHeard[MUSIC_TRACK / 8] |=
            static_cast<std::uint8_t>(1u << (MUSIC_TRACK % 8));
        m_pApp->GetBGMPlayer().Load(MUSIC_TRACK);
    }
    // An input that is missing or of another type makes the cast null and falls back to mode 0.
    const auto* shooterInput = dynamic_cast<const CSceneShooterInput*>(input.get());
    m_Mode = shooterInput ? shooterInput->m_Mode : 0;
    for (int i = 0; i < 4; ++i)
        m_Layers[i].LoadFile(String::FromASCII(LAYER_FILES[i]));
    m_Sheet.LoadFile(String::FromASCII(SHEET_FILE));
    m_Gunshot.Load(SOUNDTYPE_SE, String::FromASCII(GUNSHOT_FILE), false);
    m_IsCleared = false;
    m_Phase = SHOOTERPHASE_IDLE;
    m_CrosshairX = m_CrosshairY = 0;
    // Counts from 60 down to 0 over 3600 steps, one step a played frame, so its value serves as
    // the seconds left.
    m_Timer = CLinearCounter<int>{60, 0, 3600, 0};
    m_Lives = 3;
    m_Invincibility = 0;
    m_Hitmen.m_pTrace = m_pScene;
    m_Hitmen.Initialize(m_Mode == 1);
    m_Bullets.Initialize();
}

void CSceneShooterImpl::Start()
{
    if (m_pApp)
        m_pApp->GetBGMPlayer().Play(-1, true);
    m_Phase = SHOOTERPHASE_PLAY;
    m_Hitmen.Start();
}

bool CSceneShooterImpl::IsLoading()
{
    for (CTextureFile& layer : m_Layers)
        if (layer.IsLoading())
            return true;
    return m_Sheet.IsLoading() || m_Gunshot.IsLoading() || m_Hitmen.IsLoading() || m_Bullets.IsLoading();
}

void CSceneShooterImpl::Update()
{
    if (m_pApp)
    {
        m_CrosshairX = m_pApp->GetMouse().GetX();
        m_CrosshairY = m_pApp->GetMouse().GetY();
    }
    // Lowered before the hit test below: a hit sets 120, so the next life can be lost 120 frames
    // later at the earliest.
    if (m_Invincibility > 0)
        --m_Invincibility;
    if (m_Phase == SHOOTERPHASE_PLAY)
    {
        ++m_Timer.nowstep;
        if (m_pApp && m_pApp->GetMouse().IsLeftPushed())
        {
            m_Gunshot.Play(1);
            m_Hitmen.Shoot(m_CrosshairX, m_CrosshairY);
        }
        bool lost = false;
        // Taken even while invincible, so that a shot landing in that time is used up and cannot
        // cost a life afterwards. Only one is taken a frame: if two land together and the first
        // costs a life, the second meets the invincibility on the next frame.
        const bool arrived = m_Bullets.TakeArrived();
        if (arrived && m_Invincibility == 0)
        {
            --m_Lives;
            m_Invincibility = INVINCIBLE_FRAMES;
            if (m_Lives <= 0)
            {
                // Stops new waves only. Gunmen already out go on moving and firing, but outside
                // the play phase nothing takes their shots any more.
                m_Hitmen.Stop();
                if (m_pApp)
                    m_pApp->GetBGMPlayer().Stop();
                if (m_pScene)
                    m_pScene->SetFailed();
                m_IsCleared = false;
                m_Phase = SHOOTERPHASE_FAILED;
                // Keeps the clear branch below from overwriting the failure when the last life and
                // the timer end on the same frame.
                lost = true;
            }
        }
        if (arrived && m_pScene)
            m_pScene->Trace("arrive", {m_Lives}); // one used up while invincible keeps the lives
        if (!lost && m_Timer.IsEnd())
        {
            m_Hitmen.Freeze();
            if (m_pApp)
                m_pApp->GetBGMPlayer().Stop();
            if (m_pScene)
                m_pScene->SetCleared();
            m_IsCleared = true;
            m_Phase = SHOOTERPHASE_CLEARED;
        }
    }
    // Both run in every phase. The gunmen go first, so a shot fired now already grows once in this
    // frame.
    m_Hitmen.Update(m_Timer.GetValue(), m_Bullets);
    m_Bullets.Update();
}

void CSceneShooterImpl::Draw(CGraphic& graphic)
{
    auto* found = dynamic_cast<CGraphicEx*>(&graphic);
    CGraphicEx& ex = found ? *found : m_pApp->GetGraphic();
    DrawLayer(graphic, m_Layers[0]);
    m_Hitmen.Draw(graphic, ex, shooter::BAND_FARTHEST);
    DrawLayer(graphic, m_Layers[1]);
    m_Hitmen.Draw(graphic, ex, shooter::BAND_MIDDLE);
    DrawLayer(graphic, m_Layers[2]);
    m_Hitmen.Draw(graphic, ex, shooter::BAND_NEAREST);
    DrawLayer(graphic, m_Layers[3]);
    m_Bullets.Draw(graphic, ex);
    graphic.DrawTexture(m_Sheet, POINT2DF{static_cast<float>(m_CrosshairX), static_cast<float>(m_CrosshairY)},
                        CROSSHAIR, POINT2DF{30, 30}, 255);
    RECT2DI digits[11];
    for (int d = 0; d < 10; ++d)
        digits[d] = RECT2DI{64 * (d % 5), 360 + 64 * (d / 5), 64, 64};
    graphic.DrawNumber(m_Sheet, POINT2DF{800, 0}, digits, m_Timer.GetValue(), 2, CGraphic::NUMBERALIGN_RIGHT);
    const LIFEVIEW view = LifeView(m_Lives, m_Invincibility);
    for (int i = 0; i < view.icons; ++i)
        DrawLife(graphic, m_Sheet, i);
    if (view.veil)
    {
        const COLOR_A8R8G8B8 red{0, 0, 255, 128};
        graphic.FillTransformed(RECT2DF{0, 0, 800, 600}, POINT2DF{0, 0}, SIZE2DF{1, 1}, 0, VECTOR3DF{0, 0, 1},
                                red, red, red, red);
    }
    // With two lives left, places 0 and 1 are drawn above and the lost life blinks at place 2.
    if (view.blinkPlace >= 0)
        DrawLife(graphic, m_Sheet, view.blinkPlace);
}

CSceneShooterImpl::LIFEVIEW CSceneShooterImpl::LifeView(int lives, int invincibility)
{
    LIFEVIEW view;
    view.icons = lives > 0 ? lives : 0;
    // The veil covers the values 120 to 116. For the blinking, 115 / 5 = 23 is odd and hides the
    // icon, 114 to 110 give 22 and show it, and the last values 4 to 1 give 0 and show it.
    view.veil = invincibility > INVINCIBLE_FRAMES - VEIL_FRAMES;
    // The life just lost blinks in steps of five frames once the veil has gone.
    if (!view.veil && invincibility > 0 && (invincibility / 5) % 2 == 0)
        view.blinkPlace = view.icons;
    return view;
}

CSceneShooter::CSceneShooter() : m_pImpl(boost::make_shared<CSceneShooterImpl>()) {}

// Initialize uses both pointers, so they must be set before it is called.
void CSceneShooter::InitializeGame(const boost::shared_ptr<ISceneInput>& input)
{
    m_pImpl->m_pApp = m_pApp;
    m_pImpl->m_pScene = this;
    m_pImpl->Initialize(input);
}

void CSceneShooter::MakeOutput(boost::shared_ptr<ISceneOutput>& output)
{
    auto result = boost::make_shared<CSceneShooterOutput>();
    result->m_IsCleared = m_pImpl->m_IsCleared ? 1 : 0;
    output = result;
}

void CSceneShooter::UpdateGame()
{
    m_pImpl->Update();
}

void CSceneShooter::DrawGame(CGraphic& graphic)
{
    m_pImpl->Draw(graphic);
}

void CSceneShooter::StartGame()
{
    m_pImpl->Start();
}

mstring CSceneShooter::GetExplanationFileName()
{
    return String::FromASCII(m_pImpl->m_Mode == 1 ? EXPLANATION_HARD : EXPLANATION);
}

bool CSceneShooter::IsGameLoading()
{
    return m_pImpl->IsLoading();
}
