/*
 * Serialises an Animation into the bytes of an SSA file, built up in memory as one string. Write
 * puts out the header and then the chunks of each part in vector order; PartChunks turns fields
 * and key tracks into payloads, and AppendChunk frames each with its tag and length. Integers go
 * through AppendInt32, which settles their byte order in one place. Float values are stored as
 * integers multiplied by the divisor, so the tracks must be given the same divisor as the header.
 */
#include "tools/ssawriter/SsaWriter.h"

#include <algorithm>
#include <cmath>

namespace ssawriter
{

void AppendInt32(std::string& out, std::int32_t value)
{
    // The unsigned copy keeps the shifts well defined for negative values. The low byte goes first
    // on any host: 1000 (0x3E8) becomes E8 03 00 00.
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendChunk(std::string& out, const char tag[4], const std::string& payload)
{
    // Exactly four characters are copied, without a terminator. The length counts the payload
    // alone, not the tag or itself, and no padding follows the payload.
    out.append(tag, 4);
    AppendInt32(out, static_cast<std::int32_t>(payload.size()));
    out += payload;
}

std::string Header(int endFrame, int partCount, int frameRate, std::uint32_t divisor)
{
    // The explicit length keeps the four zero bytes, which a plain C string would lose. These 12
    // bytes and five integers of 4 make the 32-byte header.
    std::string out("SSA file\0\0\0\0", 12);
    AppendInt32(out, endFrame);
    AppendInt32(out, 0);
    AppendInt32(out, partCount);
    AppendInt32(out, frameRate);
    AppendInt32(out, static_cast<std::int32_t>(divisor));
    return out;
}

namespace
{

std::int32_t Scaled(float value, std::uint32_t divisor)
{
    // Rounds to the nearest integer instead of cutting off: 0.9f times 1000 is slightly under 900
    // and would otherwise become 899. The product has to fit in 32 bits.
    return static_cast<std::int32_t>(std::lround(static_cast<double>(value) * divisor));
}

std::string Int(std::int32_t value)
{
    std::string out;
    AppendInt32(out, value);
    return out;
}

void AppendCurveParams(std::string& out, const Curve& c, std::uint32_t divisor)
{
    // Written for every curve kind, step included, so a value key is always seven integers, 28
    // bytes.
    for (const float p : {c.p0, c.p1, c.p2, c.p3})
        AppendInt32(out, Scaled(p, divisor));
}

std::string ValueTrack(const std::vector<ValueKey>& keys, std::uint32_t divisor)
{
    // The key count leads the track; an empty track is therefore four zero bytes, not an empty
    // payload.
    std::string out = Int(static_cast<std::int32_t>(keys.size()));
    for (const ValueKey& k : keys)
    {
        AppendInt32(out, k.frame);
        AppendInt32(out, Scaled(k.value, divisor));
        AppendInt32(out, k.curve.kind);
        AppendCurveParams(out, k.curve, divisor);
    }
    return out;
}

std::string IntTrack(const std::vector<IntKey>& keys)
{
    std::string out = Int(static_cast<std::int32_t>(keys.size()));
    for (const IntKey& k : keys)
    {
        AppendInt32(out, k.frame);
        AppendInt32(out, k.value);
    }
    return out;
}

std::string ColorTrack(const std::vector<ColorKey>& keys, std::uint32_t divisor)
{
    std::string out = Int(static_cast<std::int32_t>(keys.size()));
    for (const ColorKey& k : keys)
    {
        AppendInt32(out, k.frame);
        AppendInt32(out, k.count);
        AppendInt32(out, k.operation);
        AppendInt32(out, k.curve.kind);
        AppendCurveParams(out, k.curve, divisor);
        // All four colours are written whatever count says, which fixes the key at 48 bytes.
        // 0x80FF4020 comes out as FF 40 20 80.
        for (const std::uint32_t argb : k.colors)
        {
            // File order red, green, blue, alpha.
            out.push_back(static_cast<char>((argb >> 16) & 0xFF));
            out.push_back(static_cast<char>((argb >> 8) & 0xFF));
            out.push_back(static_cast<char>(argb & 0xFF));
            out.push_back(static_cast<char>((argb >> 24) & 0xFF));
        }
    }
    return out;
}

} // namespace

std::string PartChunks(const Part& part, std::uint32_t divisor)
{
    std::string out;
    AppendChunk(out, "PART", Int(part.type));
    // Cutting to 31 bytes and then padding to 32 guarantees a closing zero. The cut counts bytes,
    // not characters.
    std::string name = part.name.substr(0, 31);
    name.resize(32, '\0');
    AppendChunk(out, "NAME", name);
    AppendChunk(out, "MYID", Int(part.id));
    AppendChunk(out, "PAID", Int(part.parent));
    std::string children = Int(static_cast<std::int32_t>(part.children.size()));
    for (const int c : part.children)
        AppendInt32(children, c);
    AppendChunk(out, "CHID", children);
    std::string area;
    for (const int v : {part.left, part.top, part.right, part.bottom})
        AppendInt32(area, v);
    AppendChunk(out, "AREA", area);
    AppendChunk(out, "ORGX", Int(part.originX));
    AppendChunk(out, "ORGY", Int(part.originY));
    AppendChunk(out, "POSX", ValueTrack(part.posx, divisor));
    AppendChunk(out, "POSY", ValueTrack(part.posy, divisor));
    AppendChunk(out, "ANGL", ValueTrack(part.angle, divisor));
    AppendChunk(out, "SCAX", ValueTrack(part.scalex, divisor));
    AppendChunk(out, "SCAY", ValueTrack(part.scaley, divisor));
    AppendChunk(out, "TRAN", ValueTrack(part.tran, divisor));
    AppendChunk(out, "PRIO", ValueTrack(part.prio, divisor));
    // The integer tracks are stored as they are; the divisor applies only to float values and
    // curve parameters.
    AppendChunk(out, "HIDE", IntTrack(part.hide));
    AppendChunk(out, "FLPH", IntTrack(part.flipH));
    AppendChunk(out, "FLPV", IntTrack(part.flipV));
    AppendChunk(out, "SOUN", IntTrack(part.sound));
    AppendChunk(out, "USER", IntTrack(part.user));
    AppendChunk(out, "PCOL", ColorTrack(part.color, divisor));
    return out;
}

std::string Write(const Animation& animation)
{
    // A count of zero or more is written as given, even if it disagrees with the parts. With -1,
    // one root and two normal parts give 2, though three runs of chunks follow.
    int count = animation.partCount;
    if (count < 0)
        count = static_cast<int>(std::count_if(animation.parts.begin(), animation.parts.end(),
                                               [](const Part& p) { return p.type != PART_ROOT; }));
    std::string out = Header(animation.endFrame, count, animation.frameRate, animation.divisor);
    for (const Part& part : animation.parts)
        out += PartChunks(part, animation.divisor);
    return out;
}

} // namespace ssawriter
