#include "vexa/Auxiliary/CFrameRateController.h"

namespace Vexa
{

void CFrameRateController::Reset()
{
    m_BaseTime = m_Timer ? m_Timer->GetTime() : 0;
    m_LateCount = 0;
    m_FrameCount = 0;
}

void CFrameRateController::Wait()
{
    if (!m_Timer)
        return;
    // The clock wraps at 2^32, so the elapsed time is an unsigned 32-bit difference; the products are
    // taken in 64 bits so that they do not wrap after about 20 hours without a re-base.
    const std::uint64_t elapsed = static_cast<std::uint32_t>(m_Timer->GetTime() - m_BaseTime);
    m_FrameCount += 1;
    const std::uint64_t due = m_FramePerSecond * elapsed / 1000;
    if (due < m_FrameCount)
    {
        const std::uint64_t release = static_cast<std::uint64_t>(m_FrameCount) * 1000 / m_FramePerSecond;
        if (release >= elapsed)
            m_Timer->Sleep(static_cast<unsigned int>(release - elapsed));
        m_LateCount = 0;
        return;
    }
    m_LateCount += 1;
    if (m_LateCount > 60)
    {
        m_BaseTime = m_Timer->GetTime();
        m_LateCount = 0;
        m_FrameCount = 0;
    }
}

} // namespace Vexa
