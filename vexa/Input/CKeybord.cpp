/*
 * Turns the driver's key bits into a frame count for each key, one step per UpdateFrame.
 * Initialize sizes the key table from the driver; with a null driver the table is empty and
 * UpdateFrame does nothing.
 */
#include "vexa/Input/CKeybord.h"

#include "vexa/Auxiliary/ThreadCheck.h"
namespace Vexa
{

CKeybord::~CKeybord()
{
    if (m_Keybord)
        m_Keybord->Finalize();
    m_CharFunction.clear();
    m_Keybord.reset();
    m_CharCode.reset();
}

void CKeybord::Initialize(const boost::shared_ptr<IKeybordDriver>& keybord,
                          const boost::shared_ptr<ICharCodeDriver>& charCode)
{
    m_Keybord = keybord;
    m_CharCode = charCode;
    const int count = keybord ? keybord->GetKeyCount() : 0;
    m_Keys.assign(static_cast<std::size_t>(count > 0 ? count : 0), BUTTONSTATE());
}

void CKeybord::UpdateFrame()
{
    VEXA_EXPECT_THREAD(Game);
    if (!m_Keybord)
        return;
    KeyBits bits;
    m_Keybord->GetState(bits);
    for (std::size_t vk = 0; vk < m_Keys.size(); ++vk)
    {
        // Skipped, this entry keeps the zero state that Initialize gave it.
        if (vk == static_cast<std::size_t>(VK_PROCESSKEY))
            continue;
        StepButtonState(m_Keys[vk], vk < bits.size() && bits.test(vk));
    }
}

} // namespace Vexa
