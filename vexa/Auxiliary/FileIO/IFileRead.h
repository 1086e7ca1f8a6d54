#pragma once
// The byte stream every loader reads: a disk file, a window of a disk file or a buffer in memory.
// Seek origins are the engine's own: 0 from the beginning, 1 from the end, 2 from the current position.

namespace Vexa
{

class IFileRead
{
public:
    virtual ~IFileRead() = default;
    // Copies up to size bytes from the position and returns the count; never reads past the end, and a
    // size of 0 or less reads nothing.
    virtual int Read(void* destination, int size) = 0;
    virtual int GetSize() = 0;
    virtual int GetPosition() = 0;
    virtual void Seek(int offset, int origin) = 0;
    // A closed reader reads nothing.
    virtual void Close() = 0;
};

} // namespace Vexa
