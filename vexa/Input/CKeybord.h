#pragma once
// The game thread's keyboard: per-frame key states from the driver's bits, and the character function
// that the application calls with every typed character code.

#include "vexa/Input/BUTTONSTATE.h"
#include "vexa/Input/ICharCodeDriver.h"
#include "vexa/Input/IKeybordDriver.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

class CKeybord
{
public:
    // The code the input method puts in place of keys it consumes; it always reads as up.
    static constexpr int VK_PROCESSKEY = 229;

    CKeybord() = default;
    ~CKeybord();
    CKeybord(const CKeybord&) = delete;
    CKeybord& operator=(const CKeybord&) = delete;

    void Initialize(const boost::shared_ptr<IKeybordDriver>& keybord,
                    const boost::shared_ptr<ICharCodeDriver>& charCode);
    void UpdateFrame();

    bool IsDown(unsigned char vk) const { return GetKeyState(vk).heldFrames != 0; }
    bool IsPushed(unsigned char vk) const { return GetKeyState(vk).heldFrames == 1; }
    BUTTONSTATE GetKeyState(int vk) const
    {
        return vk >= 0 && static_cast<std::size_t>(vk) < m_Keys.size() ? m_Keys[static_cast<std::size_t>(vk)]
                                                                       : BUTTONSTATE();
    }

    void SetCharCodeFunction(const boost::function<void(unsigned int)>& function)
    {
        m_CharFunction = function;
    }
    const boost::function<void(unsigned int)>& GetCharCodeFunction() const { return m_CharFunction; }

private:
    std::vector<BUTTONSTATE> m_Keys;
    boost::shared_ptr<IKeybordDriver> m_Keybord;
    boost::shared_ptr<ICharCodeDriver> m_CharCode;
    boost::function<void(unsigned int)> m_CharFunction;
};

} // namespace Vexa
