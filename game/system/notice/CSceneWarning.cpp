/*
 * Shows one picture and finishes the scene after a countdown; Update and Draw both hold back until
 * the picture has loaded, so the fade and the countdown start together with the first visible
 * frame.
 */
#include "game/system/notice/CSceneWarning.h"

#include "game/app/scene/IGameApp.h"

#include "game/app/scene/LoadPoll.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CMouseCursor.h"

using namespace Vexa;

void CSceneWarningImpl::Initialize(const boost::shared_ptr<ISceneInput>&)
{
    // Only the top entry is replaced; an empty list gets one first, because back() needs an
    // element.
    CMouseCursor& cursor = m_pApp->GetCursor();
    if (cursor.m_Mode.empty())
        cursor.m_Mode.push_back(-1);
    else
        cursor.m_Mode.back() = -1;
    m_Picture.LoadFile(String::FromASCII("system\\warning\\trial.bmp"));
    m_Alpha = CLinearCounter<int>{0, 255, 36, 0};
    m_FramesLeft = SHOW_FRAMES;
}

void CSceneWarningImpl::Update()
{
    if (IsStillLoading(m_Picture))
        return;
    --m_FramesLeft;
    ++m_Alpha.nowstep;
    if (m_FramesLeft <= 0)
        Finish();
}

void CSceneWarningImpl::Draw(CGraphic& graphic)
{
    if (IsStillLoading(m_Picture))
        return;
    graphic.DrawTexture(m_Picture, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0},
                        static_cast<std::uint8_t>(m_Alpha.GetValue()));
}
