/*
 * Turns the records of a map object file into pictures, ground pieces, last-drawn pieces and field
 * objects. Load must run first: it reads the records, starts the pictures and builds the objects,
 * storing the origin for later draws. Ground and last-drawn pieces stay as records and are placed
 * anew at each draw, while objects get their map position once. Each use of a picture goes through
 * GetTexture, so a piece without one is passed over.
 */
#include "game/field/location/CFieldMapPieceSet.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Graphic/CGraphic.h"

namespace
{
constexpr const char* SOURCE = ".\\field\\CFieldMapPieceSet";

Vexa::POINT2DF At(Vexa::POINT2DI origin, int x, int y, const Vexa::POINT2DI& scroll)
{
    return Vexa::POINT2DF{static_cast<float>(origin.x + x - scroll.x),
                          static_cast<float>(origin.y + y - scroll.y)};
}
} // namespace

Vexa::CTextureFile* CFieldMapPieceSet::GetTexture(int number)
{
    // Load gives the picture vector as many entries as there are names, so one range check serves
    // both. An empty name counts as no picture, though its entry exists.
    if (number < 0 || static_cast<std::size_t>(number) >= m_Textures.size() ||
        m_File.m_TextureNames[static_cast<std::size_t>(number)].empty())
        return nullptr;
    return &m_Textures[static_cast<std::size_t>(number)];
}

void CFieldMapPieceSet::Load(const Vexa::mstring& path, Vexa::POINT2DI origin)
{
    // A second load starts afresh, so that no piece points into a picture vector that was replaced.
    m_Objects.clear();
    m_Rects.clear();
    m_Polygons.clear();
    m_File = CMapObjectFile();
    m_Origin = origin;
    m_File.Load(path);
    // Sized in one step before pointers are handed out. Unnamed numbers keep an empty entry, so a
    // texture number remains the index of its picture.
    m_Textures.assign(m_File.m_TextureNames.size(), Vexa::CTextureFile());
    for (std::size_t i = 0; i < m_Textures.size(); ++i)
        if (!m_File.m_TextureNames[i].empty())
            m_Textures[i].LoadFile(m_File.m_TextureNames[i]);

    // Gives the warning alone; ground and last-drawn records stay in the file's lists and are
    // skipped again at each draw.
    const auto missing = [&](const char* what, int number)
    {
        Vexa::CWarning(SOURCE, __LINE__)
            << what << " of texture " << number << " without a picture left out in " << path;
    };
    for (const CMapObjectFile::FIELDINFO& f : m_File.m_Fields)
        if (!GetTexture(f.texture))
            missing("ground piece", f.texture);
    for (const CMapObjectFile::OBJECTINFO& o : m_File.m_LastDraws)
    {
        // The 0 is a filler for a record of neither kind; the next test passes over such a record
        // without a warning.
        const int texture = o.rect ? o.rect->texture : o.polygon ? o.polygon->texture : 0;
        if ((o.rect || o.polygon) && !GetTexture(texture))
            missing("last-drawn piece", texture);
    }
    for (const CMapObjectFile::OBJECTINFO& o : m_File.m_Objects)
    {
        if (o.rect)
        {
            // The origin is added here, so an object's position is in map coordinates, while the
            // records stay relative to the origin and At shifts them during drawing.
            if (Vexa::CTextureFile* texture = GetTexture(o.rect->texture))
                m_Rects.emplace_back(Vexa::POINT2DI{o.rect->x + origin.x, o.rect->y + origin.y}, texture,
                                     o.rect->source, Vexa::POINT2DI{o.rect->centerX, o.rect->centerY});
            else
                missing("object", o.rect->texture);
        }
        else if (o.polygon)
        {
            if (Vexa::CTextureFile* texture = GetTexture(o.polygon->texture))
                m_Polygons.emplace_back(Vexa::POINT2DI{o.polygon->x + origin.x, o.polygon->y + origin.y},
                                        texture, o.polygon->points,
                                        Vexa::POINT2DI{o.polygon->anchorX, o.polygon->anchorY});
            else
                missing("object", o.polygon->texture);
        }
        else
        {
            Vexa::CWarning(SOURCE, __LINE__) << "object of an unknown kind left out in " << path;
        }
    }
    // Pointers are collected after the loops because emplace_back may move the elements while the
    // vectors grow.
    for (CFieldObjectRect& r : m_Rects)
        m_Objects.push_back(&r);
    for (CFieldObjectPolygon& p : m_Polygons)
        m_Objects.push_back(&p);
}

void CFieldMapPieceSet::DrawGround(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    for (const CMapObjectFile::FIELDINFO& f : m_File.m_Fields)
        if (Vexa::CTextureFile* texture = GetTexture(f.texture))
            graphic.DrawTexture(*texture, At(m_Origin, f.x, f.y, scroll), f.source, Vexa::POINT2DF{0, 0},
                                255);
}

void CFieldMapPieceSet::DrawLast(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    for (const CMapObjectFile::OBJECTINFO& o : m_File.m_LastDraws)
    {
        if (o.rect)
        {
            // The rectangle's centre is handed to the draw call as its reference point, whereas
            // ground pieces use (0, 0).
            if (Vexa::CTextureFile* texture = GetTexture(o.rect->texture))
                graphic.DrawTexture(
                    *texture, At(m_Origin, o.rect->x, o.rect->y, scroll), o.rect->source,
                    Vexa::POINT2DF{static_cast<float>(o.rect->centerX), static_cast<float>(o.rect->centerY)},
                    255);
        }
        else if (o.polygon)
        {
            if (Vexa::CTextureFile* texture = GetTexture(o.polygon->texture))
                graphic.DrawTexturePolygon(*texture, At(m_Origin, o.polygon->x, o.polygon->y, scroll),
                                           o.polygon->points);
        }
    }
}

bool CFieldMapPieceSet::IsLoading()
{
    // With no pictures, as before Load, the answer is false, so false alone does not prove that a
    // place was loaded.
    for (Vexa::CTextureFile& texture : m_Textures)
        if (texture.IsLoading())
            return true;
    return false;
}
