#pragma once
// The game's storage front end: the engine's loaders plus the sprite-animation load (function 8).

#include "vexa/Storage/CStorage.h"

namespace Vexa
{

class CStorageEx : public CStorage
{
protected:
    void RegisterUserFunction() override;
};

} // namespace Vexa
