/*
 * Declares the factory for the input drivers fed by window messages; it keeps the window handle
 * solely to pass it to the mouse driver.
 */
#pragma once

#include "vexa/FrameWork/Windows/WindowsTypes.h"
#include "vexa/Input/IInputDriver.h"

namespace Vexa
{

class CInputDriverWindowsMSG : public IInputDriver
{
public:
    explicit CInputDriverWindowsMSG(HWND window) : m_Window(window) {}

    boost::shared_ptr<IKeybordDriver> CreateKeybordDriver() override;
    boost::shared_ptr<IMouseDriver> CreateMouseDriver() override;
    boost::shared_ptr<ICharCodeDriver> CreateCharCodeDriver() override;

private:
    HWND m_Window;
};

} // namespace Vexa
