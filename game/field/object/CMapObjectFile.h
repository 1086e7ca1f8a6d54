#pragma once
// A place's object file ("MapObject.txt", an engine data file): the pictures of the place by texture
// number and the pieces cut from them, ground pieces (drawn under everything), objects (drawn among the
// characters in depth order) and last-drawn pieces (over the characters).

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

namespace Vexa
{
class CDataTag;
}

class CMapObjectFile
{
public:
    // Texture numbers from 0 to this; a larger one makes the file unreadable.
    static constexpr int MAX_TEXTURE_NUMBER = 1023;

    struct FIELDINFO
    {
        std::int32_t texture = 0;
        Vexa::RECT2DI source;
        std::int32_t x = 0, y = 0;
        std::int32_t unused1 = 0, unused2 = 0; // kept, not drawn
    };
    struct RECTINFO
    {
        std::int32_t texture = 0;
        Vexa::RECT2DI source;
        std::int32_t x = 0, y = 0;
        std::int32_t centerX = 0, centerY = 0; // the point of the source put on the position
    };
    struct POLYGONINFO
    {
        std::int32_t texture = 0;
        std::vector<Vexa::POINT2DI> points; // texel points, one triangle strip
        std::int32_t x = 0, y = 0;
        std::int32_t anchorX = 0, anchorY = 0; // subtracted from the position of an object ("p2")
    };
    // A rectangle ("r") or a polygon ("p", "p2"); neither for a record of another kind.
    struct OBJECTINFO
    {
        boost::shared_ptr<RECTINFO> rect;
        boost::shared_ptr<POLYGONINFO> polygon;
    };

    // Reads the file (from disk or an archive) into the lists, which must be empty. Throws the data-file
    // parser's CException when it cannot be read, and a CException naming the file for a texture number
    // above MAX_TEXTURE_NUMBER.
    void Load(const Vexa::mstring& path);
    // One "object" or "lastdraw" record, appended to the list.
    static void ReadObject(const Vexa::CDataTag& tag, std::vector<OBJECTINFO>& list);

    std::vector<Vexa::mstring> m_TextureNames; // by texture number; empty where none was named
    std::vector<FIELDINFO> m_Fields;
    std::vector<OBJECTINFO> m_Objects;
    std::vector<OBJECTINFO> m_LastDraws;
};
