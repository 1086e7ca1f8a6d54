/*
 * Shows a captured picture centred on the 800 x 600 screen while a counter lowers its alpha.
 * Update tests the counter before stepping it, so Finish comes one update after the end is
 * reached.
 */
#include "game/system/fade/CSceneFadeOut.h"

#include "game/app/scene/SceneRecords.h"

#include "vexa/Graphic/CGraphic.h"

using namespace Vexa;

void CSceneFadeOutImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    int frames = 0;
    // Null input or another input type leaves no picture and a zero-frame fade.
    if (const auto fade = boost::dynamic_pointer_cast<CSceneFadeOutInput>(input))
    {
        m_Picture = fade->m_Picture;
        frames = fade->m_Frames;
    }
    m_Alpha = CLinearCounter<int>{255, 0, frames, 0};
}

void CSceneFadeOutImpl::Update()
{
    if (m_Alpha.IsEnd())
        Finish();
    ++m_Alpha.nowstep;
}

void CSceneFadeOutImpl::Draw(CGraphic& graphic)
{
    if (!m_Picture)
        return;
    const SIZE2DI size = m_Picture->GetSize();
    graphic.DrawTexture(*m_Picture, POINT2DF{400, 300}, RECT2DI{0, 0, size.w, size.h},
                        POINT2DF{size.w / 2.0f, size.h / 2.0f},
                        static_cast<std::uint8_t>(m_Alpha.GetValue()));
}
