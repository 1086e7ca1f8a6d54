#pragma once
// The game's storage front end: the engine's loaders plus the sprite-animation load (function 8), with
// pictures loaded through a cache of decoded pictures (scenes ask for the same files again and again).

#include "vexa/Storage/CStorage.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CStorageEx : public CStorage
{
public:
    CPictureCache& GetPictureCache() { return *m_Pictures; }

protected:
    void RegisterUserFunction() override;

private:
    // Shared with the registered texture load, which may run until the core's thread has stopped.
    boost::shared_ptr<CPictureCache> m_Pictures = boost::make_shared<CPictureCache>();
};

} // namespace Vexa
