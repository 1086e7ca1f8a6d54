#pragma once
// The front end that owns the storage core: it registers the engine's storage functions, lets a derived
// class add its own, and starts the storage thread.

#include "vexa/Storage/CStorageCore.h"

namespace Vexa
{

class CStorage
{
public:
    CStorage() = default;
    virtual ~CStorage() = default;
    CStorage(const CStorage&) = delete;
    CStorage& operator=(const CStorage&) = delete;

    // Once, on the game thread: the default functions, RegisterUserFunction, then the thread.
    void Initialize();

    CStorageCore& GetCore() { return m_Core; }

protected:
    // Registers the application's own functions (the game's registers the sprite-animation load).
    virtual void RegisterUserFunction() {}

private:
    CStorageCore m_Core;
};

} // namespace Vexa
