/*
 * Slides a loading animation in and out. Start and Stop set the direction and a 36-step counter,
 * Update moves it one step a call, and Draw places the animation at the current offset.
 */
#include "game/app/scene/CNowLoading.h"

#include "game/app/scene/LoadPoll.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/DrawSSA.h"

using namespace Vexa;

void CNowLoading::Load()
{
    m_State = STATE_HIDDEN;
    m_Offset = CLinearCounter<int>{300, 300, 0, 0};
    m_FrameCount = 0;
    m_Picture.LoadFile(String::FromASCII("system\\system.png"));
    m_Animation[0].LoadFile(String::FromASCII("system\\NowLoading.ssa"));
    m_Animation[1].LoadFile(String::FromASCII("system\\NowLoading2.ssa"));
}

bool CNowLoading::IsLoading()
{
    bool loading = IsStillLoading(m_Picture);
    // The poll stands before the "or", so each resource is polled even when an earlier one is
    // still loading.
    loading = IsStillLoading(m_Animation[0]) || loading;
    loading = IsStillLoading(m_Animation[1]) || loading;
    return loading;
}

void CNowLoading::Start()
{
    m_State = STATE_SLIDING_IN;
    // Starts from the current offset, so a Start during a slide out turns back without a jump.
    m_Offset = CLinearCounter<int>{m_Offset.GetValue(), 0, 36, 0};
    m_FrameCount = 0;
    // Animation 0 comes up only when the low eight bits are all zero, 1 value in 256.
    m_AnimationIndex = (GetRandom32() & 0xFF) != 0 ? 1 : 0;
}

void CNowLoading::Stop()
{
    m_State = STATE_SLIDING_OUT;
    m_Offset = CLinearCounter<int>{m_Offset.GetValue(), 300, 36, 0};
}

void CNowLoading::Update()
{
    ++m_FrameCount;
    if (m_State != STATE_SLIDING_IN && m_State != STATE_SLIDING_OUT)
        return;
    if (!m_Offset.IsEnd())
        ++m_Offset.nowstep;
    else
        m_State = m_State == STATE_SLIDING_IN ? STATE_SHOWN : STATE_HIDDEN;
}

void CNowLoading::Draw(CGraphicEx& graphic)
{
    if (m_State == STATE_HIDDEN || IsLoading())
        return;
    CSpriteSSA& animation = m_Animation[m_AnimationIndex];
    const boost::shared_ptr<CSSAFile> file = animation.GetInfo();
    if (!file)
        return;
    CSpriteSSA::PARTSTATELIST parts;
    // 60 updates play m_FrameRate frames: at rate 30, count 90 gives frame 45.
    animation.GetPartsAtFrame(m_FrameCount * file->m_FrameRate / 60, parts, false);
    DrawSSA(POINT2DF{-20.0f, static_cast<float>(m_Offset.GetValue() - 20)}, graphic, m_Picture, parts, 255);
}
