#pragma once
// Storage functions: the work the storage thread does for a request. Each takes the file name and the
// request's parameter (empty when the poster gave none) and returns its result; it reports failure by
// throwing CException.

#include "vexa/Auxiliary/mstring.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Vexa
{

// Function numbers; 2 and 7 are not used.
enum STORAGEFUNCTION
{
    STORAGEFUNCTION_LOADTEXTURE = 1,
    STORAGEFUNCTION_LOADLWO = 3,
    STORAGEFUNCTION_LOADSOUNDSTATIC = 4,
    STORAGEFUNCTION_LOADSOUNDSTREAM = 5,
    STORAGEFUNCTION_SAVEIMAGE = 6,
    STORAGEFUNCTION_LOADSSA = 8,
    // The engine's own: glyphs rasterised ahead for the glyph cache, numbered clear of the game's.
    STORAGEFUNCTION_RASTERIZEGLYPHS = 0x100,
};

namespace StorageFunction
{

class IFunctionParam
{
public:
    virtual ~IFunctionParam() = default;
};

class IReturnParam
{
public:
    virtual ~IReturnParam() = default;
};

using Function = boost::function<boost::shared_ptr<IReturnParam>(
    const mstring& fileName, const boost::shared_ptr<IFunctionParam>& param)>;

} // namespace StorageFunction
} // namespace Vexa
