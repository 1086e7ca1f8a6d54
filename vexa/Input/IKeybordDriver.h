#pragma once
// The window thread's keyboard state: one bit per virtual-key code.

#include <bitset>

namespace Vexa
{

using KeyBits = std::bitset<256>;

class IKeybordDriver
{
public:
    virtual ~IKeybordDriver() = default;
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    // Any thread: a copy of the key bits.
    virtual void GetState(KeyBits& keys) = 0;
    virtual int GetKeyCount() = 0;
    virtual void ClearState() = 0;
};

} // namespace Vexa
