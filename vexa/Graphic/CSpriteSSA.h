#pragma once
// The handle through which the game plays an SSA animation: the file loads on the storage thread
// (shared by every sprite naming it) and any frame evaluates into the priority-ordered part states.

#include "vexa/Graphic/CSSAFile.h"
#include "vexa/Graphic/SSAEvaluation.h"
#include "vexa/Storage/StorageObjectTemplate.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CSpriteSSA : public StorageObjectTemplate<STORAGEFUNCTION_LOADSSA, boost::shared_ptr<CSSAFile>>
{
public:
    using PARTSTATE = SSAPARTSTATE;
    using PARTSTATELIST = SSAPARTSTATELIST;

    CSpriteSSA() = default;
    CSpriteSSA(const CSpriteSSA& other) = default;
    ~CSpriteSSA() override;
    // Release, then the other sprite's file when it names one.
    CSpriteSSA& operator=(const CSpriteSSA& other);

    // The following need the file loaded (IsLoading returned false).
    void GetPartsAtFrame(int frame, PARTSTATELIST& list, bool mirrorY);
    // The frame of ticks of 1/60 s at the file's frame rate.
    void GetPartsAtTime(int ticks, PARTSTATELIST& list, bool mirrorY);
    // The length in ticks of 1/60 s.
    int GetLength();

protected:
    void OnRelease(const mstring&) override {}
    void OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result,
                boost::shared_ptr<CSSAFile>& info) override;
};

} // namespace Vexa
