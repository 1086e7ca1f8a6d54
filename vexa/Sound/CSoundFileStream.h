#pragma once
// The streamed part of a sound object: storage function 5 opens the decoder on the storage thread,
// and the first loading test after that hands it to a new sound-core buffer. A stream that failed to
// open counts as open without a buffer, so nothing waits for it.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Sound/Core/CSoundObjectCore.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Template/GlobalPointer.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CSoundFileStream : public GlobalPointer<CStorageCore>
{
public:
    enum STATE
    {
        STATE_CLOSED = 0,
        STATE_OPENING = 1,
        STATE_OPEN = 2,
    };

    CSoundFileStream() = default;
    virtual ~CSoundFileStream();
    // A copy names no file; the sound object loads its copies itself.
    CSoundFileStream(const CSoundFileStream&) {}
    CSoundFileStream& operator=(const CSoundFileStream&) { return *this; }

    void Open(const mstring& fileName);
    void Close();
    bool IsLoading();

    const boost::shared_ptr<CSoundObjectCore>& GetHandle() const { return m_Handle; }
    const mstring& GetFileName() const { return m_FileName; }

private:
    boost::shared_ptr<CSoundObjectCore> m_Handle;
    mstring m_FileName;
    int m_Slot = -1;
    int m_State = STATE_CLOSED;
};

} // namespace Vexa
