#pragma once
// Storage function 8 (STORAGEFUNCTION_LOADSSA): reads one SSA sprite-animation file on the storage
// thread; the result is shared by every sprite naming the same file.

#include "vexa/Graphic/CSSAFile.h"
#include "vexa/Storage/StorageFunction.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class LoadSSAFile : public StorageFunction::IReturnParam
{
public:
    boost::shared_ptr<CSSAFile> m_File;
};

// Reads the named file; the parameter is not used. Throws CException when it cannot be read or is
// damaged.
boost::shared_ptr<StorageFunction::IReturnParam>
LoadSSA(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>& param);

} // namespace Vexa
