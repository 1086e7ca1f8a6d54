/*
 * Holds 256 key bits in four atomic words, which OnMessage changes and GetState copies out.
 */
#include "vexa/Input/CKeybordDriverWindowsMSG.h"

namespace Vexa
{

void CKeybordDriverWindowsMSG::Initialize()
{
    ClearState();
    RegisterHook(0);
}

void CKeybordDriverWindowsMSG::GetState(KeyBits& keys)
{
    keys.reset();
    for (int w = 0; w < 4; ++w)
    {
        // One load per word: its 64 keys belong to one moment, but different words may not.
        const std::uint64_t word = m_Words[w].load(std::memory_order_relaxed);
        for (int b = 0; b < 64; ++b)
        {
            if ((word >> b) & 1u)
                keys.set(static_cast<std::size_t>(w * 64 + b));
        }
    }
}

void CKeybordDriverWindowsMSG::ClearState()
{
    for (auto& word : m_Words)
        word.store(0, std::memory_order_relaxed);
}

bool CKeybordDriverWindowsMSG::OnMessage(CWindowsMessage& message)
{
    const unsigned vk = static_cast<unsigned>(message.wParam & 0xFF);
    // Key 65 is bit 1 of word 1.
    const std::uint64_t bit = std::uint64_t{1} << (vk % 64);
    switch (message.message)
    {
    case WM_KEYDOWN:
        m_Words[vk / 64].fetch_or(bit, std::memory_order_relaxed);
        break;
    case WM_KEYUP:
        m_Words[vk / 64].fetch_and(~bit, std::memory_order_relaxed);
        break;
    // A key released while another application is active sends no WM_KEYUP here and would
    // otherwise stay down.
    case WM_ACTIVATEAPP:
        ClearState();
        break;
    default:
        break;
    }
    return true;
}

} // namespace Vexa
