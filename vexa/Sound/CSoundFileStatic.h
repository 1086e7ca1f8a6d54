#pragma once
// The whole-file part of a sound object, instance 4 of the storage object template: the file is
// decoded once on the storage thread; the first object to see the result makes the master buffer and
// keeps it in the file's shared record, every later object (and every copy) plays a clone of it.

#include "vexa/Sound/Core/CSoundObjectCore.h"
#include "vexa/Storage/StorageObjectTemplate.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

// The shared record of one static file.
struct STATICPCMINFO
{
    int samplesPerSecond = 0;
    int bitsPerSample = 0;
    int channels = 0;
    // The first object's handle: the buffer every later object duplicates.
    boost::shared_ptr<CSoundObjectCore> master;
};

class CSoundFileStatic : public StorageObjectTemplate<STORAGEFUNCTION_LOADSOUNDSTATIC, STATICPCMINFO>
{
public:
    CSoundFileStatic() = default;
    // A copy of a loaded part gets its own clone of the master buffer, as any later holder does.
    CSoundFileStatic(const CSoundFileStatic& other);
    CSoundFileStatic& operator=(const CSoundFileStatic& other);
    ~CSoundFileStatic() override;

    const boost::shared_ptr<CSoundObjectCore>& GetHandle() const { return m_Handle; }

protected:
    void OnRelease(const mstring& fileName) override;
    void OnAttach(STATICPCMINFO& info) override;
    void OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result, STATICPCMINFO& info) override;

private:
    boost::shared_ptr<CSoundObjectCore> m_Handle;
};

} // namespace Vexa
