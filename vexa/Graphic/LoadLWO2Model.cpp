/*
 * Walks the bytes of an LWO2 file chunk by chunk and fills an LWO2DATA. The outer loop cuts one
 * cursor per chunk and passes it to the reader for its ID, which builds a local record and moves
 * it into place once it is complete. Order in the file matters: points, polygons, polygon tags and
 * maps go to the layer opened by the last LAYR chunk, while tag names, surfaces and clips belong
 * to the document. Chunks with other IDs are stepped over.
 */
#include "vexa/Graphic/LoadLWO2Model.h"

#include "vexa/Auxiliary/ByteCursor.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <cstring>
#include <string>

namespace Vexa
{

namespace
{

const char* const SOURCE = ".\\Graphic\\LoadLWO2Model";

// The IFF header: the FORM ID, a 32-bit length and the form type, four bytes each.
constexpr std::size_t HEADER_SIZE = 12;

bool Is(const std::uint8_t* id, const char* name)
{
    return std::memcmp(id, name, 4) == 0;
}

// VX: 0xFF then a 24-bit index, or a 16-bit index.
std::uint32_t ReadVX(CByteCursor& in)
{
    // The first byte decides the width: 01 2C gives 300, FF 01 00 00 gives 65536. An entry's size
    // is therefore known only after reading it, and lists of VX values must be read in sequence.
    const std::uint8_t first = in.U8();
    if (first == 0xFF)
    {
        const std::uint8_t* p = in.Bytes(3);
        return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    return (std::uint32_t(first) << 8) | in.U8();
}

// S0: text up to its zero byte (or the end of the chunk), padded to an even length.
mstring ReadS0(CByteCursor& in)
{
    const std::size_t start = in.GetPosition();
    std::string text;
    while (!in.AtEnd())
    {
        const std::uint8_t c = in.U8();
        if (c == 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    // The padding counts from the start of the string, terminator included: "ab" takes 3 bytes and
    // skips one more, "abc" takes 4 and skips none. At the end of the chunk there is no pad byte
    // left to skip.
    if ((in.GetPosition() - start) % 2 != 0 && !in.AtEnd())
        in.Skip(1);
    return String::FromSJIS(text);
}

LWO2DATA::VECTOR ReadVec(CByteCursor& in)
{
    LWO2DATA::VECTOR v;
    // Separate statements fix the reading order; as arguments of one call the three reads could
    // happen in any order.
    v.x = in.F32BE();
    v.y = in.F32BE();
    v.z = in.F32BE();
    return v;
}

int MapKind(const std::uint8_t* id)
{
    if (Is(id, "TXUV"))
        return LWO2DATA::MAP_TXUV;
    if (Is(id, "RGB "))
        return LWO2DATA::MAP_RGB;
    if (Is(id, "RGBA"))
        return LWO2DATA::MAP_RGBA;
    if (Is(id, "WGHT"))
        return LWO2DATA::MAP_WGHT;
    // A map of another type is still stored, with its name and values, and only marked as such.
    return LWO2DATA::MAP_OTHER;
}

int ChannelOf(const std::uint8_t* id)
{
    // The position in this table is the channel number returned, so entries must keep their
    // places; the null entries hold places 2 and 4, which no ID yields.
    static const char* const names[] = {"COLR", "DIFF", nullptr, "SPEC", nullptr,
                                        "REFL", "TRAN", "RIND",  "TRNL", "BUMP"};
    for (int i = 0; i < 10; ++i)
        if (names[i] && Is(id, names[i]))
            return i;
    return LWO2DATA::CHANNEL_NONE;
}

// Calls visit(name, data) for each sub-chunk (ID4, U2 length) up to the end of in; a length beyond
// the enclosing chunk is cut at its end.
template <typename Visit> void ForEachSubChunk(CByteCursor& in, Visit visit)
{
    while (in.GetLeft() >= 6)
    {
        const std::uint8_t* id = in.Bytes(4);
        const std::size_t stored = in.U16BE();
        const std::size_t length = std::min(stored, in.GetLeft());
        // Each visitor gets a cursor of its own, so whatever it leaves unread does not shift the
        // next sub-chunk. No pad byte is skipped after an odd length.
        CByteCursor data = in.Sub(length);
        visit(id, data);
    }
    in.Skip(in.GetLeft()); // fewer bytes than a sub-chunk header
}

// Fills one texture block. A VMAP sub-chunk here holds just the name of a texture coordinate map;
// the coordinates themselves come from the layer's own map chunks.
void ReadBlock(CByteCursor& in, LWO2DATA::BLOCK& block)
{
    ForEachSubChunk(in,
                    [&](const std::uint8_t* id, CByteCursor& data)
                    {
                        if (Is(id, "IMAP"))
                        {
                            block.imageMap = true;
                            // The ordinal string stands before the nested sub-chunks and must be
                            // consumed first, or its bytes would be taken for a sub-chunk ID.
                            ReadS0(data); // ordinal
                            ForEachSubChunk(data,
                                            [&](const std::uint8_t* hid, CByteCursor& hdata)
                                            {
                                                if (Is(hid, "CHAN"))
                                                    block.channel = ChannelOf(hdata.Bytes(4));
                                            });
                        }
                        else if (Is(id, "IMAG"))
                            block.clip = static_cast<int>(ReadVX(data));
                        else if (Is(id, "VMAP"))
                            block.uvMap = ReadS0(data);
                    });
}

void ReadSurface(CByteCursor& in, LWO2DATA& doc)
{
    LWO2DATA::SURFACE s;
    s.name = ReadS0(in);
    s.source = ReadS0(in);
    if (in.AtEnd())
        return; // a surface without sub-chunks is dropped
    ForEachSubChunk(in,
                    [&](const std::uint8_t* id, CByteCursor& data)
                    {
                        if (Is(id, "COLR"))
                            s.color = ReadVec(data);
                        else if (Is(id, "TRAN"))
                            s.transparency = data.F32BE();
                        else if (Is(id, "BLOK"))
                        {
                            // The block is appended first and filled in place, so blocks stay in
                            // file order, even those with no known sub-chunk.
                            s.blocks.emplace_back();
                            ReadBlock(data, s.blocks.back());
                        }
                    });
    doc.surfaces.push_back(std::move(s));
}

// Only a STIL sub-chunk supplies a file name; a clip without one is still stored under its index.
void ReadClip(CByteCursor& in, LWO2DATA& doc)
{
    LWO2DATA::CLIP c;
    c.index = in.U32BE();
    ForEachSubChunk(in,
                    [&](const std::uint8_t* id, CByteCursor& data)
                    {
                        if (Is(id, "STIL"))
                            c.fileName = ReadS0(data);
                    });
    doc.clips.push_back(std::move(c));
}

void ReadPolygons(CByteCursor& in, LWO2DATA::LAYER& layer)
{
    const std::uint8_t* type = in.Bytes(4);
    LWO2DATA::POLYGONS list;
    if (Is(type, "FACE"))
        list.kind = LWO2DATA::POLYGON_FACE;
    else if (Is(type, "BONE"))
        list.kind = LWO2DATA::POLYGON_BONE;
    else
        return;
    // The 8 bytes are a 2-byte count and three 2-byte indices.
    list.starts.reserve(in.GetLeft() / 8 + 1); // a triangle takes at least 8 bytes
    list.points.reserve(in.GetLeft() / 2);
    while (!in.AtEnd())
    {
        // The low ten bits are the point count and the upper six are dropped: 0x0403 means 3
        // points.
        const std::size_t count = in.U16BE() & 0x3FF;
        for (std::size_t i = 0; i < count; ++i)
            list.points.push_back(ReadVX(in));
        // The running total marks where this polygon's points end: two triangles append 3 and 6. A
        // polygon without points is recorded too, which keeps the numbering by position intact.
        list.starts.push_back(static_cast<std::uint32_t>(list.points.size()));
    }
    layer.polygons.push_back(std::move(list));
}

void ReadPolygonTags(CByteCursor& in, LWO2DATA::LAYER& layer)
{
    const std::uint8_t* type = in.Bytes(4);
    LWO2DATA::POLYGONTAGS list;
    if (Is(type, "SURF"))
        list.kind = LWO2DATA::TAG_SURF;
    else if (Is(type, "BONE"))
        list.kind = LWO2DATA::TAG_BONE;
    else if (Is(type, "BNWT"))
        list.kind = LWO2DATA::TAG_BNWT;
    else
        return;
    // A pair takes at least 4 bytes, a short VX and a 16-bit tag, so this reserve covers the whole
    // list.
    list.tags.reserve(in.GetLeft() / 4);
    while (!in.AtEnd())
    {
        // Read in its own statement because the polygon number precedes the tag in the file, and
        // the order of reads within one argument list is not fixed.
        const std::uint32_t polygon = ReadVX(in);
        list.tags.emplace_back(polygon, in.U16BE());
    }
    layer.polygonTags.push_back(std::move(list));
}

// Reads the type, dimension and name that both map chunks begin with, leaving the cursor at the
// first entry.
template <typename Map> void ReadMapHead(CByteCursor& in, Map& map)
{
    map.kind = MapKind(in.Bytes(4));
    map.dimension = in.U16BE();
    map.name = ReadS0(in);
}

void ReadValues(CByteCursor& in, int dimension, std::vector<float>& values)
{
    // Checks the whole entry before the first value is stored. Values lie flat, so with dimension
    // 2 the entry at position 3 owns values 6 and 7; dimension 0 adds none.
    in.Need(static_cast<std::size_t>(dimension) * 4, "map entry runs past its chunk");
    for (int i = 0; i < dimension; ++i)
        values.push_back(in.F32BE());
}

void ReadVertexMap(CByteCursor& in, LWO2DATA::LAYER& layer)
{
    LWO2DATA::VMAP map;
    ReadMapHead(in, map);
    while (!in.AtEnd())
    {
        map.points.push_back(ReadVX(in));
        ReadValues(in, map.dimension, map.values);
    }
    layer.vmaps.push_back(std::move(map));
}

// Unlike a vertex map, each entry names a polygon as well as a point, so one point can carry
// different values in different polygons.
void ReadDiscontinuousMap(CByteCursor& in, LWO2DATA::LAYER& layer)
{
    LWO2DATA::VMAD map;
    ReadMapHead(in, map);
    while (!in.AtEnd())
    {
        LWO2DATA::VMAD::ENTRY e;
        e.point = ReadVX(in);
        e.polygon = ReadVX(in);
        map.entries.push_back(e);
        ReadValues(in, map.dimension, map.values);
    }
    layer.vmads.push_back(std::move(map));
}

} // namespace

void LoadLWO2ModelFromMemory(LWO2DATA& doc, const std::uint8_t* data, std::size_t size, const mstring& name)
{
    // Clears the document before anything is checked: after a failure it holds only what was read
    // so far, not its earlier contents.
    doc = LWO2DATA();
    const mstring what = Mstr("LWOファイルが壊れています ") + name;
    CByteCursor file(data, size, SOURCE, what);
    file.Need(HEADER_SIZE, "header cut short");
    file.Skip(HEADER_SIZE);

    LWO2DATA::LAYER* layer = nullptr;
    const auto current = [&](const CByteCursor& in) -> LWO2DATA::LAYER&
    {
        // Reached by every chunk that belongs to a layer, so such a chunk ahead of the first LAYR
        // fails the load instead of using a null pointer.
        if (!layer)
            in.Fail("layer data before the first layer");
        return *layer;
    };
    // Chunks follow one another without pad bytes; a length beyond the file is cut at its end, and
    // fewer bytes than a chunk header end the list.
    while (file.GetLeft() >= 8)
    {
        const std::uint8_t* id = file.Bytes(4);
        const std::size_t stored = file.U32BE();
        const std::size_t length = std::min(stored, file.GetLeft());
        CByteCursor in = file.Sub(length);
        if (Is(id, "LAYR"))
        {
            doc.layers.emplace_back();
            // Growing the vector may move its elements, so the pointer is taken anew after each
            // append.
            layer = &doc.layers.back();
            layer->number = in.U16BE();
            layer->flags = in.U16BE();
            layer->pivot = ReadVec(in);
            layer->name = ReadS0(in);
        }
        else if (Is(id, "PNTS"))
        {
            LWO2DATA::LAYER& l = current(in);
            // A point takes 12 bytes and a remainder is ignored: 30 bytes give 2 points.
            l.points.resize(in.GetLeft() / 12);
            for (LWO2DATA::VECTOR& p : l.points)
                p = ReadVec(in);
        }
        else if (Is(id, "BBOX"))
        {
            LWO2DATA::LAYER& l = current(in);
            // The chunk stores two corners, minimum first; the layer keeps the minimum and the
            // size, so -1 to 3 becomes an extent of 4.
            const LWO2DATA::VECTOR lo = ReadVec(in), hi = ReadVec(in);
            l.boxMinimum = lo;
            l.boxExtent = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
        }
        else if (Is(id, "POLS"))
            ReadPolygons(in, current(in));
        else if (Is(id, "PTAG"))
            ReadPolygonTags(in, current(in));
        else if (Is(id, "VMAP"))
            ReadVertexMap(in, current(in));
        else if (Is(id, "VMAD"))
            ReadDiscontinuousMap(in, current(in));
        else if (Is(id, "TAGS"))
        {
            // Empty names are kept as well, so a tag's position matches its order in the file.
            // ReadS0 consumes at least one byte here, which ends the loop.
            while (!in.AtEnd())
                doc.tags.push_back(ReadS0(in));
        }
        else if (Is(id, "SURF"))
            ReadSurface(in, doc);
        else if (Is(id, "CLIP"))
            ReadClip(in, doc);
    }
}

void LoadLWO2Model(LWO2DATA& document, const mstring& name)
{
    std::vector<unsigned char> bytes;
    // The bytes live only for this call; the readers copy what they keep.
    ReadFileAll(bytes, name);
    LoadLWO2ModelFromMemory(document, bytes.data(), bytes.size(), name);
}

} // namespace Vexa
