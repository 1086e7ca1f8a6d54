/*
 * Reads a place's object file tag by tag into texture names, field pieces, objects and last-draw
 * objects. Load picks the list by tag name and passes over names it doesn't know, while ReadObject
 * decodes the two kinds of tag that share one layout. Records are appended in file order.
 */
#include "game/field/object/CMapObjectFile.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>

namespace
{
constexpr const char* SOURCE = ".\\field\\CMapObjectFile";

bool Is(const Vexa::mstring& text, const char* ascii)
{
    return text == Vexa::String::FromASCII(ascii);
}

// The points of a polygon record from value `first` on, in x, y pairs; an odd count gives a last point
// whose y reads 0.
void ReadPoints(const Vexa::CDataTag& tag, int first, std::vector<Vexa::POINT2DI>& points)
{
    // With first = 4, a record of 8 values gives two points, from values 4 and 5 and from 6 and 7.
    for (int i = first; i < tag.GetCount(); i += 2)
        points.push_back(Vexa::POINT2DI{tag.GetInt(i), tag.GetInt(i + 1)});
}
} // namespace

void CMapObjectFile::Load(const Vexa::mstring& path)
{
    Vexa::CDataFileParser parser;
    parser.Load(path);
    while (const boost::shared_ptr<Vexa::CDataTag> tag = parser.GetNextTag())
    {
        const Vexa::mstring& name = tag->GetName();
        if (Is(name, "texture"))
        {
            const int n = tag->GetInt(0);
            if (n < 0)
            {
                Vexa::CWarning(SOURCE, __LINE__) << "negative texture number " << n << " ignored in " << path;
                continue;
            }
            // The number becomes an index into m_TextureNames, so this limit also bounds how far
            // one record can make the list grow.
            if (n > MAX_TEXTURE_NUMBER)
                throw Vexa::CException(SOURCE,
                                       Vexa::Mstr("テクスチャ番号が大きすぎます ") +
                                           Vexa::String::FromASCII(std::to_string(n).c_str()) +
                                           Vexa::String::FromASCII(" ") + path,
                                       __LINE__);
            // Numbers may come in any order or with gaps: 5 on an empty list makes six names, and
            // 0 to 4 stay empty until their own records arrive. A repeated number replaces the
            // earlier name.
            if (static_cast<std::size_t>(n) >= m_TextureNames.size())
                m_TextureNames.resize(static_cast<std::size_t>(n) + 1);
            m_TextureNames[static_cast<std::size_t>(n)] = tag->GetString(1, Vexa::mstring());
        }
        else if (Is(name, "field"))
        {
            FIELDINFO f;
            // Stored as a plain number without looking at m_TextureNames, so a field record may
            // come before the texture record it refers to.
            f.texture = tag->GetInt(0);
            f.x = tag->GetInt(1);
            f.y = tag->GetInt(2);
            f.source = Vexa::RECT2DI{tag->GetInt(3), tag->GetInt(4), tag->GetInt(5), tag->GetInt(6)};
            f.unused1 = tag->GetInt(7);
            f.unused2 = tag->GetInt(8);
            m_Fields.push_back(f);
        }
        else if (Is(name, "object"))
        {
            ReadObject(*tag, m_Objects);
        }
        else if (Is(name, "lastdraw"))
        {
            ReadObject(*tag, m_LastDraws);
        }
    }
}

// Value 0 names the shape, which shifts the rest by one against a field record: the texture is
// value 1 here. A p2 record carries an anchor in values 4 and 5, so its points start at 6 instead
// of 4.
void CMapObjectFile::ReadObject(const Vexa::CDataTag& tag, std::vector<OBJECTINFO>& list)
{
    const Vexa::mstring kind = tag.GetString(0, Vexa::mstring());
    OBJECTINFO entry;
    if (Is(kind, "r"))
    {
        auto r = boost::make_shared<RECTINFO>();
        r->texture = tag.GetInt(1);
        r->x = tag.GetInt(2);
        r->y = tag.GetInt(3);
        r->source = Vexa::RECT2DI{tag.GetInt(4), tag.GetInt(5), tag.GetInt(6), tag.GetInt(7)};
        r->centerX = tag.GetInt(8);
        r->centerY = tag.GetInt(9);
        entry.rect = r;
    }
    else if (Is(kind, "p") || Is(kind, "p2"))
    {
        auto p = boost::make_shared<POLYGONINFO>();
        p->texture = tag.GetInt(1);
        p->x = tag.GetInt(2);
        p->y = tag.GetInt(3);
        if (Is(kind, "p2"))
        {
            p->anchorX = tag.GetInt(4);
            p->anchorY = tag.GetInt(5);
            ReadPoints(tag, 6, p->points);
        }
        else
        {
            ReadPoints(tag, 4, p->points);
        }
        entry.polygon = p;
    }
    // Reached for every kind, so the list gains exactly one entry per record; a kind other than r,
    // p or p2 adds one with no shape filled in.
    list.push_back(entry);
}
