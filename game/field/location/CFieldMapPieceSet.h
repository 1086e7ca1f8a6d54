#pragma once
// What a location built from a "MapObject.txt" holds: the file's records, one picture per texture
// number, and the rectangle and polygon objects made from the object records at the draw origin. The
// picture and piece vectors never change size after Load, so the pointers into them stay valid.

#include "game/field/object/CMapObjectFile.h"
#include "game/field/object/FieldMapPieces.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureFile.h"

#include <vector>

namespace Vexa
{
class CGraphic;
}
class IFieldObject;

class CFieldMapPieceSet
{
public:
    // Reads the file, starts loading every named picture and makes the objects. A texture number naming
    // no picture leaves its pieces out, with a warning line.
    void Load(const Vexa::mstring& path, Vexa::POINT2DI origin);
    // The picture of a texture number; null when the file named none.
    Vexa::CTextureFile* GetTexture(int number);
    // The ground pieces in file order.
    void DrawGround(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll);
    // The last-drawn pieces in file order (a polygon's anchor is not subtracted here).
    void DrawLast(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll);
    // True while any picture, in texture-number order, is still loading.
    bool IsLoading();

    std::vector<Vexa::CTextureFile> m_Textures;
    std::vector<IFieldObject*> m_Objects; // every rectangle, then every polygon
    std::vector<CFieldObjectRect> m_Rects;
    std::vector<CFieldObjectPolygon> m_Polygons;
    CMapObjectFile m_File;
    Vexa::POINT2DI m_Origin;
};
