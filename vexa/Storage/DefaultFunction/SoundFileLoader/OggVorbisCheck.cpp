/*
 * Examines a complete Ogg Vorbis file in memory and returns the description of the first fault, or
 * an empty string when none is found. CheckPages runs first: it verifies the page structure and
 * checksums of the whole file and joins the three header packets out of the page segments. The
 * identification header then supplies the channel count that CheckSetup needs for its mappings,
 * and the setup header is read bit by bit in stream order. The audio packets themselves are not
 * decoded. Faults at any depth are thrown as Fault and turned into text in Check, so the helpers
 * need no error returns.
 */
#include "vexa/Storage/DefaultFunction/SoundFileLoader/OggVorbisCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace Vexa::OggVorbisCheck
{

namespace
{

// A fault found: its description travels up as this.
struct Fault
{
    // Points to a string literal, so it stays valid while the stack unwinds.
    const char* what;
};

[[noreturn]] void Fail(const char* what)
{
    throw Fault{what};
}

// Takes the running checksum as a parameter and applies no final inversion, so a page can be
// summed in pieces by feeding each result into the next call. Bits enter from the top of each
// byte, unlike the BitReader below.
std::uint32_t OggCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = []
    {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Reads bits as the Vorbis packer writes them: least significant first. Reading past the end is a
// fault (the decoder would take it for the end of the packet and go on with -1 values).
class BitReader
{
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Bits(size * 8) {}

    // Takes up to 32 bits, the first one read becoming bit 0 of the value. From the byte 0xB5,
    // Read(3) gives 5 and a following Read(5) gives 22.
    std::uint32_t Read(int count)
    {
        // Widths of zero do occur, such as the channel numbers of a mono file or floor posts with
        // rangeBits 0; they use up no data.
        if (count == 0)
            return 0;
        if (m_Position + static_cast<std::size_t>(count) > m_Bits)
            Fail("setup data cut short");
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++m_Position)
            value |= std::uint32_t((m_Data[m_Position / 8] >> (m_Position % 8)) & 1) << i;
        return value;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Bits;
    std::size_t m_Position = 0;
};

// Counts the bits needed to write v: 0 gives 0, 1 gives 1, 7 gives 3 and 8 gives 4.
int ILog(std::uint32_t v)
{
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

// The number of values of a lattice codebook: the largest n with n^dim <= entries.
std::uint64_t Lookup1Values(std::uint32_t entries, std::uint32_t dim)
{
    // For 81 entries and dimension 4 the result is 3, as 3^4 = 81 and 4^4 = 256. The dimension
    // must not be 0, or no power would ever exceed the entries and the loop would not end;
    // ReadCodebook refuses such a book first.
    std::uint64_t n = 0;
    for (;;)
    {
        std::uint64_t power = 1;
        bool over = false;
        for (std::uint32_t i = 0; i < dim && !over; ++i)
        {
            power *= n + 1;
            over = power > entries;
        }
        if (over)
            return n;
        ++n;
    }
}

// What later checks need to know of a codebook; the codewords and values are read past and not
// kept.
struct Codebook
{
    std::uint32_t dim = 0;
    std::uint32_t entries = 0;
    // Entries that have a codeword; a sparse book may leave some without.
    std::uint32_t used = 0;
    // Set when the book carries values, which ReadResidue demands of its cascade books.
    bool lookup = false;
};

Codebook ReadCodebook(BitReader& in)
{
    Codebook book;
    if (in.Read(24) != 0x564342)
        Fail("codebook sync pattern missing");
    book.dim = in.Read(16);
    book.entries = in.Read(24);
    // A book of no dimension decodes no values: partition words divide by it, and value reads never
    // advance.
    if (book.dim == 0 || book.entries == 0)
        Fail("codebook without dimension or entries");
    // Keeps dimension times entries below 2^24, which also bounds the number of values read
    // further down.
    if (ILog(book.dim) + ILog(book.entries) > 24)
        Fail("codebook too large");
    // The codeword lengths must make a complete prefix code (the Kraft sum, in units of 2^-32, is
    // exactly 1); the decoder's set-up fails on any other, and a later seek then decodes with the
    // books it left zeroed. One used entry of length 1 is the single exception it allows.
    std::uint64_t kraft = 0;
    std::uint32_t lastLength = 0;
    if (in.Read(1) == 0)
    {
        // In a sparse book a flag bit precedes each entry, and the length follows only if that bit
        // is set.
        const bool sparse = in.Read(1) != 0;
        for (std::uint32_t i = 0; i < book.entries; ++i)
        {
            if (!sparse || in.Read(1) != 0)
            {
                lastLength = in.Read(5) + 1;
                // Lengths run from 1 to 32, so the shift stays within 0 to 31. Lengths 1, 2, 2 add
                // 2^31 + 2^30 + 2^30 = 2^32, a complete code.
                kraft += std::uint64_t(1) << (32 - lastLength);
                ++book.used;
            }
        }
    }
    else
    {
        // The ordered form stores how many entries have each length, with the length rising by one
        // a step.
        std::uint32_t length = in.Read(5) + 1;
        std::uint32_t entry = 0;
        while (entry < book.entries)
        {
            // The field narrows as entries are used up: with 8 left it has 4 bits, with 4 left it
            // has 3.
            const std::uint32_t count = in.Read(ILog(book.entries - entry));
            // Must come before the shift below, which a length above 32 would make negative. It
            // also ends a run of zero counts, which would otherwise never advance entry.
            if (length > 32 || count > book.entries - entry)
                Fail("codebook lengths out of range");
            entry += count;
            book.used += count;
            kraft += std::uint64_t(count) << (32 - length);
            // A count of 0 only steps to the next length and must not pass for the length of a
            // used entry.
            if (count != 0)
                lastLength = length;
            ++length;
        }
    }
    const bool single = book.used == 1 && lastLength == 1;
    if (book.used != 0 && !single && kraft != (std::uint64_t(1) << 32))
        Fail("codebook lengths do not make a prefix code");
    const std::uint32_t lookupType = in.Read(4);
    if (lookupType > 2)
        Fail("codebook lookup type unknown");
    if (lookupType != 0)
    {
        // Values not needed here are still read, because the next field starts at the bit after
        // them and a cut header must be noticed.
        in.Read(32);
        in.Read(32);
        const std::uint32_t valueBits = in.Read(4) + 1;
        in.Read(1);
        // Type 1 stores one short list shared by all dimensions, type 2 a value for each dimension
        // of each entry. With 8 entries of dimension 2 that is 2 values against 16.
        const std::uint64_t values =
            lookupType == 1 ? Lookup1Values(book.entries, book.dim) : std::uint64_t(book.entries) * book.dim;
        if (values == 0)
            Fail("codebook without values");
        for (std::uint64_t i = 0; i < values; ++i)
            in.Read(static_cast<int>(valueBits));
        book.lookup = true;
    }
    return book;
}

void ReadFloor(BitReader& in, const std::vector<Codebook>& books)
{
    const std::uint32_t type = in.Read(16);
    if (type == 0)
    {
        const std::uint32_t order = in.Read(8);
        const std::uint32_t rate = in.Read(16);
        const std::uint32_t barkMap = in.Read(16);
        in.Read(6);
        in.Read(8);
        const std::uint32_t count = in.Read(4) + 1;
        if (order < 1 || rate < 1 || barkMap < 1)
            Fail("floor 0 out of range");
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint32_t book = in.Read(8);
            if (book >= books.size() || books[book].dim < 1)
                Fail("floor 0 book out of range");
        }
        return;
    }
    if (type != 1)
        Fail("floor type unknown");
    const std::uint32_t partitions = in.Read(5);
    // A 5-bit count gives at most 31 partitions and a 4-bit class at most 16 classes, so neither
    // array can be overrun.
    std::array<std::uint32_t, 32> partitionClass{};
    // Stays -1 without partitions, and the class loop is then skipped.
    int maxClass = -1;
    for (std::uint32_t i = 0; i < partitions; ++i)
    {
        partitionClass[i] = in.Read(4);
        maxClass = std::max(maxClass, static_cast<int>(partitionClass[i]));
    }
    std::array<std::uint32_t, 16> classDim{};
    // The stream describes each class up to the highest one named, including those no partition
    // uses.
    for (int c = 0; c <= maxClass; ++c)
    {
        classDim[c] = in.Read(3) + 1;
        const std::uint32_t subclasses = in.Read(2);
        // The class book is present only when there are subclasses; the order of the test matters,
        // as the read consumes 8 bits.
        if (subclasses != 0 && in.Read(8) >= books.size())
            Fail("floor 1 class book out of range");
        for (std::uint32_t j = 0; j < (1u << subclasses); ++j)
        {
            // Stored one higher than the book's index: 0 means no book, 1 means book 0.
            const std::uint32_t book = in.Read(8);
            if (book != 0 && book - 1 >= books.size())
                Fail("floor 1 subclass book out of range");
        }
    }
    in.Read(2);
    const int rangeBits = static_cast<int>(in.Read(4));
    // The two end posts are implied and not stored, so at most 63 of the 65 allowed come from the
    // stream.
    std::vector<std::uint32_t> posts = {0, 1u << rangeBits};
    for (std::uint32_t i = 0; i < partitions; ++i)
    {
        for (std::uint32_t j = 0; j < classDim[partitionClass[i]]; ++j)
        {
            if (posts.size() >= 65)
                Fail("floor 1 has too many posts");
            posts.push_back(in.Read(rangeBits));
        }
    }
    // Sorting brings equal posts together. With rangeBits 0 each stored post is 0 and repeats the
    // lower end post, so a floor with any partition fails.
    std::sort(posts.begin(), posts.end());
    if (std::adjacent_find(posts.begin(), posts.end()) != posts.end())
        Fail("floor 1 posts repeat");
}

void ReadResidue(BitReader& in, const std::vector<Codebook>& books)
{
    if (in.Read(16) > 2)
        Fail("residue type unknown");
    const std::uint32_t begin = in.Read(24);
    const std::uint32_t end = in.Read(24);
    in.Read(24);
    const std::uint32_t classifications = in.Read(6) + 1;
    const std::uint32_t classBook = in.Read(8);
    if (end < begin)
        Fail("residue range reversed");
    if (classBook >= books.size())
        Fail("residue class book out of range");
    // The classification words must all be spellable by the class book.
    std::uint64_t words = 1;
    // Four classifications and a class book of dimension 3 need 4^3 = 64 entries. Testing after
    // each step keeps the product small, so it cannot overflow.
    for (std::uint32_t i = 0; i < books[classBook].dim; ++i)
    {
        words *= classifications;
        if (words > books[classBook].entries)
            Fail("residue class book too small");
    }
    std::vector<std::uint32_t> cascade(classifications);
    // Each class gets an 8-bit mask: three low bits, then a flag that says whether the five high
    // bits follow.
    for (std::uint32_t& c : cascade)
    {
        c = in.Read(3);
        if (in.Read(1) != 0)
            c |= in.Read(5) << 3;
    }
    // A separate pass, because the stream holds all the masks before the first book number. One
    // book is read for each set bit.
    for (const std::uint32_t c : cascade)
    {
        for (int j = 0; j < 8; ++j)
        {
            if (c & (1u << j))
            {
                const std::uint32_t book = in.Read(8);
                if (book >= books.size() || !books[book].lookup)
                    Fail("residue book out of range");
            }
        }
    }
}

void ReadMapping(BitReader& in, int channels, std::size_t floors, std::size_t residues)
{
    if (in.Read(16) != 0)
        Fail("mapping type unknown");
    const std::uint32_t submaps = in.Read(1) ? in.Read(4) + 1 : 1;
    if (in.Read(1))
    {
        const std::uint32_t steps = in.Read(8) + 1;
        // Six channels give ILog(5) = 3 bits, which can also spell 6 and 7, hence the range test
        // below.
        const int bits = ILog(static_cast<std::uint32_t>(channels - 1));
        for (std::uint32_t i = 0; i < steps; ++i)
        {
            // The magnitude is read before the angle, and the two reads must stay in that order.
            const std::uint32_t magnitude = in.Read(bits), angle = in.Read(bits);
            // With one channel both numbers are zero bits wide and come out equal, so coupling in
            // a mono file is refused.
            if (magnitude == angle || magnitude >= static_cast<std::uint32_t>(channels) ||
                angle >= static_cast<std::uint32_t>(channels))
                Fail("channel coupling out of range");
        }
    }
    if (in.Read(2) != 0)
        Fail("mapping reserved bits set");
    // With a single submap the stream leaves out the per-channel list, so reading it would shift
    // the fields that follow.
    if (submaps > 1)
    {
        for (int i = 0; i < channels; ++i)
        {
            if (in.Read(4) >= submaps)
                Fail("channel submap out of range");
        }
    }
    for (std::uint32_t i = 0; i < submaps; ++i)
    {
        in.Read(8);
        if (in.Read(8) >= floors)
            Fail("submap floor out of range");
        if (in.Read(8) >= residues)
            Fail("submap residue out of range");
    }
}

bool IsHeader(const std::vector<std::uint8_t>& packet, int type)
{
    return packet.size() >= 7 && packet[0] == type && std::memcmp(packet.data() + 1, "vorbis", 6) == 0;
}

int CheckIdentification(const std::vector<std::uint8_t>& packet)
{
    // Seven bytes of type and marker plus 23 of fields make 30, so p[22] below is the last byte
    // needed.
    if (packet.size() < 30 || !IsHeader(packet, 1))
        Fail("identification header missing");
    const std::uint8_t* p = packet.data() + 7;
    const int channels = p[4];
    if (Le32(p) != 0 || channels == 0 || Le32(p + 5) == 0 || Le32(p + 5) > 0x7FFFFFFF)
        Fail("identification header out of range");
    // One byte holds both block sizes as powers of two: 0xB8 means 2^8 = 256 and 2^11 = 2048. The
    // accepted range is 64 to 8192, the small one no larger than the large one.
    const int small = p[21] & 0x0F, large = p[21] >> 4;
    if (small < 6 || large > 13 || small > large || (p[22] & 1) == 0)
        Fail("identification header block sizes out of range");
    return channels;
}

void CheckSetup(const std::vector<std::uint8_t>& packet, int channels)
{
    if (!IsHeader(packet, 5))
        Fail("setup header missing");
    BitReader in(packet.data() + 7, packet.size() - 7);
    // Counts in this header are stored less one, so there is at least one book and at most 256.
    // The books are read first because floors and residues refer to them by index.
    std::vector<Codebook> books(in.Read(8) + 1);
    for (Codebook& book : books)
        book = ReadCodebook(in);
    const std::uint32_t times = in.Read(6) + 1;
    for (std::uint32_t i = 0; i < times; ++i)
    {
        if (in.Read(16) != 0)
            Fail("time domain transform unknown");
    }
    const std::size_t floors = in.Read(6) + 1;
    for (std::size_t i = 0; i < floors; ++i)
        ReadFloor(in, books);
    const std::size_t residues = in.Read(6) + 1;
    for (std::size_t i = 0; i < residues; ++i)
        ReadResidue(in, books);
    const std::size_t mappings = in.Read(6) + 1;
    for (std::size_t i = 0; i < mappings; ++i)
        ReadMapping(in, channels, floors, residues);
    const std::uint32_t modes = in.Read(6) + 1;
    for (std::uint32_t i = 0; i < modes; ++i)
    {
        in.Read(1);
        if (in.Read(16) != 0 || in.Read(16) != 0)
            Fail("mode window or transform unknown");
        if (in.Read(8) >= mappings)
            Fail("mode mapping out of range");
    }
    // This bit closes the header; finding it clear means that the reading and the stream have come
    // apart.
    if (in.Read(1) != 1)
        Fail("setup header framing bit missing");
}

// Walks the pages and gathers the three header packets.
void CheckPages(const std::uint8_t* data, std::size_t size, std::vector<std::vector<std::uint8_t>>& headers)
{
    std::size_t at = 0;
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    // Starts at 0, so a first position below zero is refused too, except for -1, which marks a
    // page on which no packet ends.
    std::int64_t granule = 0;
    bool packetOpen = false; // the last page ended inside a packet
    bool ended = false;
    std::vector<std::uint8_t> packet;
    while (at < size)
    {
        if (ended)
            Fail("data after the last page");
        const std::uint8_t* page = data + at;
        // The 27 fixed bytes must be there before any field of the page is read.
        if (size - at < 27 || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
            Fail("page header damaged");
        const std::size_t segments = page[26];
        // The segment table has to lie inside the file before its lengths are added up.
        if (size - at < 27 + segments)
            Fail("page cut short");
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += page[27 + i];
        const std::size_t length = 27 + segments + body;
        if (size - at < length)
            Fail("page cut short");
        // The checksum is taken with its own four bytes as zero.
        static const std::uint8_t ZERO[4] = {};
        // Summed in three pieces, bytes 0 to 21, four zeros for the checksum field, and byte 26 to
        // the end, so the caller's data need not be copied or changed.
        std::uint32_t crc = OggCrc(0, page, 22);
        crc = OggCrc(crc, ZERO, 4);
        crc = OggCrc(crc, page + 26, length - 26);
        if (crc != Le32(page + 22))
            Fail("page checksum wrong");
        const std::uint8_t flags = page[5];
        const std::int64_t pageGranule =
            static_cast<std::int64_t>(std::uint64_t(Le32(page + 6)) | (std::uint64_t(Le32(page + 10)) << 32));
        const std::uint32_t pageSerial = Le32(page + 14);
        const std::uint32_t pageSequence = Le32(page + 18);
        // Three flags are known: 1 continues a packet, 2 begins the stream and 4 ends it.
        if (flags & ~7u)
            Fail("page flags unknown");
        if (at == 0)
        {
            if (!(flags & 2))
                Fail("first page does not begin the stream");
            serial = pageSerial;
        }
        else if (flags & 2)
            Fail("a second stream begins");
        if (pageSerial != serial)
            Fail("pages of another stream");
        if (pageSequence != sequence)
            Fail("page sequence broken");
        ++sequence;
        // The continuation flag must agree with how the page before it ended, or packets would be
        // joined wrongly.
        if (((flags & 1) != 0) != packetOpen)
            Fail("packet continuation broken");
        if (pageGranule != -1)
        {
            if (pageGranule < granule)
                Fail("granule position goes back");
            granule = pageGranule;
        }
        ended = (flags & 4) != 0;

        std::size_t offset = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
        {
            // A packet is cut into pieces of 255 bytes and ends with a shorter one: 600 bytes are
            // 255, 255, 90, and exactly 255 bytes are 255, 0. A page whose last piece is 255
            // leaves its packet open.
            const std::size_t lace = page[27 + i];
            // Bytes are gathered only until the three headers are complete; for audio packets just
            // the open or closed state is followed.
            if (headers.size() < 3)
                packet.insert(packet.end(), page + offset, page + offset + lace);
            offset += lace;
            packetOpen = lace == 255;
            if (!packetOpen && headers.size() < 3)
            {
                headers.push_back(std::move(packet));
                // Brings the moved-from vector back to a known empty state before the next packet
                // is added.
                packet.clear();
                // The identification header is alone on the first page.
                if (headers.size() == 1 && (at != 0 || i + 1 != segments))
                    Fail("identification header not alone on its page");
            }
        }
        if (headers.size() < 3 && pageGranule > 0)
            Fail("headers end after audio");
        at += length;
    }
    // An empty file never enters the loop and is reported here.
    if (headers.size() < 3)
        Fail("headers incomplete");
}

} // namespace

// Sums the bytes as they stand. To get the value a page should carry, the caller must zero its
// checksum field, bytes 22 to 25, beforehand.
std::uint32_t PageChecksum(const std::uint8_t* page, std::size_t size)
{
    return OggCrc(0, page, size);
}

std::string Check(const std::uint8_t* data, std::size_t size)
{
    try
    {
        std::vector<std::vector<std::uint8_t>> headers;
        CheckPages(data, size, headers);
        // CheckPages returns normally only with three headers gathered, so these indexes need no
        // test of their own.
        const int channels = CheckIdentification(headers[0]);
        if (!IsHeader(headers[1], 3))
            Fail("comment header missing");
        CheckSetup(headers[2], channels);
        return std::string();
    }
    catch (const Fault& fault)
    {
        return fault.what;
    }
}

} // namespace Vexa::OggVorbisCheck
