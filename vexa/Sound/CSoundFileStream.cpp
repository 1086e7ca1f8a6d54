/*
 * Opens a sound stream through the storage core and keeps the resulting handle. Open posts a
 * request and remembers its slot; IsLoading is the poll that takes the finished result and builds
 * the handle. Until that poll, the state stays at opening and GetHandle returns null.
 */
#include "vexa/Sound/CSoundFileStream.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Sound\\CSoundFileStream";
}

CSoundFileStream::~CSoundFileStream()
{
    try
    {
        Close();
    }
    catch (...)
    {
    }
}

void CSoundFileStream::Open(const mstring& fileName)
{
    Close();
    m_FileName = fileName;
    m_State = STATE_OPENING;
    CStorageCore* storage = GetGlobalPointer();
    try
    {
        // No storage core gives slot -1, the same outcome as a failed post.
        m_Slot = storage ? storage->PostRequest(boost::shared_ptr<StorageFunction::IFunctionParam>(),
                                                STORAGEFUNCTION_LOADSOUNDSTREAM, fileName)
                         : -1;
    }
    catch (const CException& e)
    {
        CWarning(SOURCE, __LINE__) << e.GetMessage();
        m_Slot = -1;
    }
    // Without a request the stream opens empty at once.
    if (m_Slot < 0)
        m_State = STATE_OPEN;
}

bool CSoundFileStream::IsLoading()
{
    if (m_State != STATE_OPENING)
        return false;
    CStorageCore* storage = GetGlobalPointer();
    if (!storage)
        return false;
    if (storage->IsExecuting(m_Slot))
        return true;

    boost::shared_ptr<StorageFunction::IReturnParam> result;
    try
    {
        result = storage->TakeResult(m_Slot);
    }
    catch (const CException&)
    {
        // The storage thread has written the failure; the stream stays silent.
    }
    // The result has been taken, so the slot is forgotten and a later Close does not release it.
    m_Slot = -1;
    m_State = STATE_OPEN;
    // The handle is made even when no decoder arrived, so after a failed request callers get an
    // object without a stream, not null.
    m_Handle.reset(new CSoundObjectCore);
    if (const auto* stream = dynamic_cast<const LoadSoundStreamReturn*>(result.get()))
        if (stream->decoder)
            m_Handle->LoadPCMStream(stream->decoder);
    return false;
}

void CSoundFileStream::Close()
{
    if (m_State == STATE_OPENING && m_Slot >= 0)
        if (CStorageCore* storage = GetGlobalPointer())
            storage->PostRelease(m_Slot);
    m_Handle.reset();
    m_Slot = -1;
    m_State = STATE_CLOSED;
    m_FileName.clear();
}

} // namespace Vexa
