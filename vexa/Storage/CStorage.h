#pragma once
// The front end that owns the storage core: it registers the engine's storage functions, lets a derived
// class add its own, and starts the storage thread.

#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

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
    CPictureCache& GetPictureCache() { return *m_Pictures; }

protected:
    // Registers the application's own functions (the game's registers the sprite-animation load).
    virtual void RegisterUserFunction() {}

private:
    // Shared with the registered texture load, which may run until the core's thread has stopped.
    boost::shared_ptr<CPictureCache> m_Pictures = boost::make_shared<CPictureCache>();
    CStorageCore m_Core;
};

} // namespace Vexa
