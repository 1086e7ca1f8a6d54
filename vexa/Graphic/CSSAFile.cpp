/*
 * Parses an SSA animation from bytes into m_Parts, m_TopParts and m_RootPart. LoadFromMemory reads
 * a 32-byte header, then walks tagged chunks that fill one working record through ReadChunk; the
 * next PART chunk or the end of the data hands that record to CLoader::Commit. The working record
 * is not reset in between, so what a part does not state carries over from the part before it.
 * Once the records are in place, the top parts are collected and CheckTree tests the tree. Counts
 * are checked against the remaining bytes before memory is sized by them.
 */
#include "vexa/Graphic/CSSAFile.h"

#include "vexa/Auxiliary/ByteCursor.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Vexa
{

namespace
{

const char* const SOURCE = ".\\Graphic\\CSSAFile";

constexpr std::size_t HEADER_SIZE = 32;
constexpr std::size_t CHUNK_HEADER_SIZE = 8;
// A part is described by at least a PART chunk: header and type.
constexpr std::size_t MIN_PART_BYTES = CHUNK_HEADER_SIZE + 4;

bool IsTag(const std::uint8_t* tag, const char* name)
{
    return std::memcmp(tag, name, 4) == 0;
}

int Coordinate(std::int32_t value)
{
    return std::clamp(value, -CSSAFile::MAX_COORDINATE, CSSAFile::MAX_COORDINATE);
}

// A key count followed by that many keys of keySize bytes; the count is checked against the chunk.
std::size_t KeyCount(CByteCursor& in, std::size_t keySize)
{
    const std::int32_t n = in.I32LE();
    if (n < 0)
        in.Fail("negative key count");
    const auto count = static_cast<std::size_t>(n);
    // Dividing avoids the overflow a product could have: with 90 bytes left and 28-byte keys, 90 /
    // 28 = 3, so 3 keys pass and 4 fail.
    if (count > in.GetLeft() / keySize)
        in.Fail("key count beyond the chunk");
    return count;
}

CSSAFile::CURVE ReadCurveParams(CByteCursor& in, int kind, float divisor)
{
    CSSAFile::CURVE c;
    c.kind = kind;
    c.p0 = static_cast<float>(in.I32LE()) / divisor;
    c.p1 = static_cast<float>(in.I32LE()) / divisor;
    c.p2 = static_cast<float>(in.I32LE()) / divisor;
    c.p3 = static_cast<float>(in.I32LE()) / divisor;
    return c;
}

void ReadValueTrack(CByteCursor& in, std::vector<CSSAFile::KEYFRAME>& track, float divisor)
{
    // A key takes 28 bytes: frame, value and curve kind at 4 each, then four curve parameters at
    // 16 together.
    track.resize(KeyCount(in, 28));
    for (CSSAFile::KEYFRAME& k : track)
    {
        k.frame = in.I32LE();
        k.value = static_cast<float>(in.I32LE()) / divisor;
        const int kind = in.I32LE();
        k.curve = ReadCurveParams(in, kind, divisor);
    }
}

void ReadIntTrack(CByteCursor& in, std::vector<CSSAFile::KEYVALUE>& track)
{
    track.resize(KeyCount(in, 8));
    for (CSSAFile::KEYVALUE& k : track)
    {
        k.frame = in.I32LE();
        k.value = in.I32LE();
    }
}

void ReadColorTrack(CByteCursor& in, std::vector<CSSAFile::KEYCOLOR>& track, float divisor)
{
    // A key takes 48 bytes: frame, count, operation and curve kind (16), four curve parameters
    // (16), four colours (16). All four colours are read whatever count says, which keeps the
    // cursor on the next key.
    track.resize(KeyCount(in, 48));
    for (CSSAFile::KEYCOLOR& k : track)
    {
        k.frame = in.I32LE();
        k.count = in.I32LE();
        k.operation = std::clamp(in.I32LE(), -1, CSSAFile::MAX_COLOR_OPERATION);
        const int kind = in.I32LE();
        k.curve = ReadCurveParams(in, kind, divisor);
        for (std::uint32_t& argb : k.colors)
        {
            const std::uint8_t* p = in.Bytes(4); // red, green, blue, alpha
            // The bytes 10 20 30 FF (hexadecimal) become 0xFF102030.
            argb =
                (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
}

std::vector<CSSAFile::KEYFRAME>* ValueTrackOf(CSSAFile::PART& p, const std::uint8_t* tag)
{
    if (IsTag(tag, "PRIO"))
        return &p.prio;
    if (IsTag(tag, "POSX"))
        return &p.posx;
    if (IsTag(tag, "POSY"))
        return &p.posy;
    if (IsTag(tag, "ANGL"))
        return &p.angle;
    if (IsTag(tag, "SCAX"))
        return &p.scalex;
    if (IsTag(tag, "SCAY"))
        return &p.scaley;
    if (IsTag(tag, "TRAN"))
        return &p.tran;
    return nullptr;
}

std::vector<CSSAFile::KEYVALUE>* IntTrackOf(CSSAFile::PART& p, const std::uint8_t* tag)
{
    if (IsTag(tag, "HIDE"))
        return &p.hide;
    if (IsTag(tag, "FLPH"))
        return &p.flipH;
    if (IsTag(tag, "FLPV"))
        return &p.flipV;
    if (IsTag(tag, "SOUN"))
        return &p.sound;
    if (IsTag(tag, "USER"))
        return &p.user;
    return nullptr;
}

// Reads one chunk's payload into the working record; false for a chunk of another tag (skipped).
bool ReadChunk(CByteCursor& in, const std::uint8_t* tag, CSSAFile::PART& part, float divisor)
{
    if (IsTag(tag, "NAME"))
    {
        const std::uint8_t* bytes = in.Bytes(32);
        std::size_t length = 0;
        while (length < 32 && bytes[length] != 0) // a name without its zero ends at 32 bytes
            ++length;
        part.name = String::FromSJIS(std::string(reinterpret_cast<const char*>(bytes), length));
    }
    else if (IsTag(tag, "MYID"))
        part.index = in.I32LE();
    else if (IsTag(tag, "PAID"))
        part.parent = in.I32LE();
    else if (IsTag(tag, "CHID"))
    {
        const std::int32_t n = in.I32LE();
        // The working record may still hold the children of the part before, so they go even when
        // n is 0 or negative.
        part.children.clear();
        if (n > 0)
        {
            if (static_cast<std::size_t>(n) > in.GetLeft() / 4)
                in.Fail("child count beyond the chunk");
            part.children.resize(static_cast<std::size_t>(n));
            for (int& c : part.children)
                c = in.I32LE();
        }
    }
    else if (IsTag(tag, "AREA"))
    {
        const int left = Coordinate(in.I32LE()), top = Coordinate(in.I32LE());
        const int right = Coordinate(in.I32LE()), bottom = Coordinate(in.I32LE());
        part.x = left;
        part.y = top;
        // Both edges lie within 1 << 24 of 0, so the difference is at most 1 << 25 and fits an
        // int. It is negative when right is less than left.
        part.width = right - left;
        part.height = bottom - top;
    }
    else if (IsTag(tag, "ORGX"))
        part.originX = Coordinate(in.I32LE());
    else if (IsTag(tag, "ORGY"))
        part.originY = Coordinate(in.I32LE());
    else if (auto* values = ValueTrackOf(part, tag))
        ReadValueTrack(in, *values, divisor);
    else if (auto* ints = IntTrackOf(part, tag))
    {
        // A track whose first key is at frame 5 becomes {0, 1}, {5, ...}; one that starts at frame
        // 0 or has no keys stays as read.
        ReadIntTrack(in, *ints);
        // The part is hidden until the first key of its HIDE track.
        if (ints == &part.hide && !part.hide.empty() && part.hide.front().frame != 0)
            part.hide.insert(part.hide.begin(), CSSAFile::KEYVALUE{0, 1});
    }
    else if (IsTag(tag, "PCOL"))
        ReadColorTrack(in, part.color, divisor);
    else
        return false;
    return true;
}

class CLoader
{
public:
    CLoader(CSSAFile& file, const mstring& what) : m_File(file), m_What(what) {}

    // Copies a finished record into place: a root record into m_RootPart whatever its index,
    // another into the slot its own index names. A second record with the same index replaces the
    // first.
    void Commit(const CSSAFile::PART& part, const CByteCursor& in)
    {
        if (part.type == CSSAFile::PARTTYPE_ROOT)
        {
            m_File.m_RootPart = part;
            return;
        }
        if (part.index < 0 || static_cast<std::size_t>(part.index) >= m_File.m_Parts.size())
            in.Fail("part index beyond the part count");
        m_File.m_Parts[static_cast<std::size_t>(part.index)] = part;
    }

    // Parents and children name existing parts, and the parts reached from the top parts form a tree
    // (no part is reached twice, which also rules out cycles) of bounded depth.
    void CheckTree() const
    {
        const std::size_t count = m_File.m_Parts.size();
        for (const CSSAFile::PART& p : m_File.m_Parts)
        {
            // The count is cast to a signed type because a parent of -1, which marks a top part,
            // would compare as a huge value against an unsigned one.
            if (p.parent < -1 || p.parent >= static_cast<std::int64_t>(count))
                Fail("parent index beyond the part count");
            for (const int c : p.children)
                if (c < 0 || static_cast<std::size_t>(c) >= count)
                    Fail("child index beyond the part count");
        }
        // An explicit stack keeps a deep tree from exhausting the call stack before the depth
        // check refuses it. Only the top parts and what hangs below them are visited. A part with
        // parent -1 that a visited part also lists as its child is reached twice and fails.
        std::vector<char> reached(count, 0);
        std::vector<std::pair<int, int>> stack; // part, depth
        for (const int top : m_File.m_TopParts)
            stack.emplace_back(top, 1);
        while (!stack.empty())
        {
            const auto [index, depth] = stack.back();
            stack.pop_back();
            if (reached[static_cast<std::size_t>(index)])
                Fail("part reached twice in the part tree");
            if (depth > CSSAFile::MAX_DEPTH)
                Fail("part tree nested too deeply");
            reached[static_cast<std::size_t>(index)] = 1;
            for (const int c : m_File.m_Parts[static_cast<std::size_t>(index)].children)
                stack.emplace_back(c, depth + 1);
        }
    }

    [[noreturn]] void Fail(const char* detail) const
    {
        throw CException(
            SOURCE, m_What + String::FromASCII(" (") + String::FromASCII(detail) + String::FromASCII(")"),
            __LINE__);
    }

private:
    CSSAFile& m_File;
    const mstring& m_What;
};

} // namespace

void CSSAFile::LoadFromMemory(const std::uint8_t* data, std::size_t size, const mstring& name)
{
    m_Parts.clear();
    m_TopParts.clear();
    m_RootPart = PART();

    const mstring what = Mstr("SSAファイルが壊れています ") + name;
    CLoader loader(*this, what);
    CByteCursor in(data, size, SOURCE, what);
    in.Need(HEADER_SIZE, "header cut short");
    in.Skip(12);
    const std::int32_t endFrame = in.I32LE();
    in.Skip(4);
    const std::int32_t partCount = in.I32LE();
    const std::int32_t frameRate = in.I32LE();
    const auto divisor = static_cast<std::uint32_t>(in.I32LE());
    // After the header, 120 bytes can describe at most 120 / 12 = 10 parts, so a larger count is
    // refused before m_Parts is sized by it.
    if (partCount < 0 || static_cast<std::size_t>(partCount) > in.GetLeft() / MIN_PART_BYTES)
        loader.Fail("part count beyond the file");
    if (frameRate == 0)
        loader.Fail("frame rate of 0");
    if (divisor == 0)
        loader.Fail("value divisor of 0");
    m_EndFrame = endFrame;
    m_FrameRate = frameRate;
    m_Parts.resize(static_cast<std::size_t>(partCount));
    // A slot that no record fills keeps its own index and the default parent -1, and so ends up
    // among the top parts.
    for (std::size_t i = 0; i < m_Parts.size(); ++i)
        m_Parts[i].index = static_cast<int>(i);

    // With a divisor of 1000, a stored 1500 reads as 1.5.
    const auto fdivisor = static_cast<float>(divisor);
    PART working;
    bool touched = false; // the fresh working record needs no commit before the first chunk
    while (!in.AtEnd())
    {
        in.Need(CHUNK_HEADER_SIZE, "chunk header cut short");
        const std::uint8_t* tag = in.Bytes(4);
        const auto length = static_cast<std::uint32_t>(in.I32LE());
        // The payload has its own cursor, so a chunk that is unknown or not read to its end does
        // not shift the next chunk header.
        CByteCursor payload = in.Sub(length);
        if (IsTag(tag, "PART"))
        {
            // The old record is committed before the new type is read, since working.type still
            // belongs to it.
            if (touched)
                loader.Commit(working, payload);
            const std::int32_t type = payload.I32LE();
            // A type outside the known range leaves the earlier one in force.
            if (type >= PARTTYPE_NORMAL && type <= PARTTYPE_NULL)
                working.type = type;
        }
        else if (!ReadChunk(payload, tag, working, fdivisor))
            continue;
        touched = true;
    }
    // No PART chunk follows the last record, so it is committed here.
    if (touched)
        loader.Commit(working, in);

    // Parents are final only after the last commit, and CheckTree starts from this list, so it is
    // built between the two.
    for (std::size_t i = 0; i < m_Parts.size(); ++i)
        if (m_Parts[i].parent == -1)
            m_TopParts.push_back(static_cast<int>(i));
    loader.CheckTree();
}

void CSSAFile::Load(const mstring& name)
{
    std::vector<unsigned char> bytes;
    ReadFileAll(bytes, name);
    LoadFromMemory(bytes.data(), bytes.size(), name);
}

} // namespace Vexa
