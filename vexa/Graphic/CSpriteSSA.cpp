/*
 * Evaluates the parts of a loaded SSA file at a frame or a time, leaving the list empty when there
 * is no file. OnLoad takes the file from the storage result, and the getters reach it through
 * GetInfo.
 */
#include "vexa/Graphic/CSpriteSSA.h"

#include "vexa/Graphic/LoadSSAFile.h"

namespace Vexa
{

CSpriteSSA::~CSpriteSSA()
{
    // An exception leaving a destructor would end the program, so a CException is logged instead.
    try
    {
        Release();
    }
    catch (const CException& e)
    {
        LogException(e);
    }
}

CSpriteSSA& CSpriteSSA::operator=(const CSpriteSSA& other)
{
    StorageObjectTemplate::operator=(other);
    return *this;
}

void CSpriteSSA::OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result,
                        boost::shared_ptr<CSSAFile>& info)
{
    // A null result or one of another type leaves info unchanged.
    if (const auto* loaded = dynamic_cast<const LoadSSAFile*>(result.get()))
        info = loaded->m_File;
}

void CSpriteSSA::GetPartsAtFrame(int frame, PARTSTATELIST& list, bool mirrorY)
{
    list.clear();
    if (const boost::shared_ptr<CSSAFile>& file = GetInfo())
        EvaluateSSAFrame(*file, frame, list, mirrorY);
}

void CSpriteSSA::GetPartsAtTime(int ticks, PARTSTATELIST& list, bool mirrorY)
{
    list.clear();
    if (const boost::shared_ptr<CSSAFile>& file = GetInfo())
        EvaluateSSAFrame(*file, GetSSAFrameAtTime(*file, ticks), list, mirrorY);
}

int CSpriteSSA::GetLength()
{
    const boost::shared_ptr<CSSAFile>& file = GetInfo();
    return file ? GetSSALength(*file) : 0;
}

} // namespace Vexa
