/*
 * Packs or unpacks a whole block in one call: a zlib stream is set up, given all input and output
 * at once, run with Z_FINISH and closed again.
 */
#include "vexa/Auxiliary/FileIO/CCompressZlib.h"

#include <zlib.h>

namespace Vexa
{

int CCompressZlib::Encode(const void* source, int sourceSize, void* destination, int capacity)
{
    if (sourceSize < 0 || capacity < 0)
        return sourceSize;
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return sourceSize;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = static_cast<uInt>(sourceSize);
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = static_cast<uInt>(capacity);
    const int result = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    // Failure, such as a destination that is too small, is reported as sourceSize; only a smaller
    // value surely means compressed data.
    return result == Z_STREAM_END ? static_cast<int>(written) : sourceSize;
}

int CCompressZlib::Decode(const void* source, int sourceSize, void* destination, int capacity)
{
    if (sourceSize <= 0 || capacity <= 0)
        return 0;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = static_cast<uInt>(sourceSize);
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = static_cast<uInt>(capacity);
    // The status is dropped and the byte count is the answer: a stream cut short gives a short
    // count, which the caller can compare with the expected size.
    inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    return static_cast<int>(produced);
}

} // namespace Vexa
