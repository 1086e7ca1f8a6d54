/*
 * Wraps one CSSAFile load as a storage function result; if Load throws, the half-built result is
 * released.
 */
#include "vexa/Graphic/LoadSSAFile.h"

namespace Vexa
{

boost::shared_ptr<StorageFunction::IReturnParam>
LoadSSA(const mstring& fileName, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
{
    boost::shared_ptr<LoadSSAFile> result(new LoadSSAFile());
    result->m_File.reset(new CSSAFile());
    result->m_File->Load(fileName);
    return result;
}

} // namespace Vexa
