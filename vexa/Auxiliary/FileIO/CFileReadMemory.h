#pragma once
// A byte buffer in memory: a packed archive entry after inflating, or a whole file read ahead.

#include "vexa/Auxiliary/FileIO/IFileRead.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CFileReadMemory : public IFileRead
{
public:
    CFileReadMemory() = default;

    // The reader keeps the buffer alive; reading starts at 0.
    void SetBuffer(const boost::shared_ptr<unsigned char[]>& buffer, int size);

    int Read(void* destination, int size) override;
    int GetSize() override { return m_Size; }
    int GetPosition() override { return m_Position; }
    void Seek(int offset, int origin) override;
    void Close() override;

private:
    boost::shared_ptr<unsigned char[]> m_Buffer;
    int m_Size = 0;
    int m_Position = 0;
    const unsigned char* m_Data = nullptr;
};

} // namespace Vexa
