#pragma once
// Keyboard driver on window messages: WM_KEYDOWN sets the key's bit, WM_KEYUP clears it, activation
// changes clear all. System keys (Alt, F10, keys with Alt) never show as down. The bits are atomic
// words, so the game thread copies them while the window thread writes.

#include "vexa/FrameWork/Windows/IMessageHook.h"
#include "vexa/Input/IKeybordDriver.h"

#include <atomic>
#include <cstdint>

namespace Vexa
{

class CKeybordDriverWindowsMSG : public IMessageHook, public IKeybordDriver
{
public:
    void Initialize() override;
    void Finalize() override {}
    void GetState(KeyBits& keys) override;
    int GetKeyCount() override { return 256; }
    void ClearState() override;

    bool OnMessage(CWindowsMessage& message) override;

private:
    std::atomic<std::uint64_t> m_Words[4] = {};
};

} // namespace Vexa
