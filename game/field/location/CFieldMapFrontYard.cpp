/*
 * Builds a yard from the tables below instead of an object file, cutting pieces out of nine
 * pictures and placing them relative to m_Origin. Load starts the pictures and makes the objects;
 * Update then moves two frame cycles, one read when the objects are asked for and the other when
 * the ground is drawn. DrawBack and DrawFront walk the tables, with a shorter selection for the
 * title. The yard with sound adds a loop that IsLoading starts once everything is ready and
 * OnHeroMove then sets in volume.
 */
#include "game/field/location/CFieldMapFrontYard.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Sound/SOUNDTYPE.h"

#include <cstdio>

namespace
{
// One table row: the picture slot, the part cut out of that picture, and where it goes relative to
// the yard's origin.
struct PIECE
{
    int slot;
    Vexa::RECT2DI source;
    Vexa::POINT2DI position;
};

// Ground pieces in drawing order; the first six are the large tiles, 509 pixels apart.
const PIECE GROUND[] = {
    {0, {0, 0, 512, 512}, {0, 0}},         {1, {0, 0, 512, 512}, {509, 0}},
    {2, {0, 0, 512, 512}, {1018, 0}},      {3, {0, 0, 512, 512}, {0, 509}},
    {4, {0, 0, 512, 512}, {509, 509}},     {5, {0, 0, 512, 512}, {1018, 509}},
    {6, {0, 0, 512, 183}, {0, 1017}},      {6, {0, 183, 73, 329}, {1527, 0}},
    {6, {73, 183, 73, 329}, {1527, 326}},  {6, {146, 183, 73, 329}, {1527, 652}},
    {6, {219, 183, 73, 329}, {1527, 978}}, {7, {0, 0, 512, 183}, {509, 1017}},
    {7, {0, 183, 512, 183}, {1018, 1017}},
};
// Counts rows from the top of GROUND, so a row put in among the first six would change what the
// title shows.
constexpr int TITLE_GROUND_PIECES = 6;

// Front pieces (slot 6); the title has no piece 5.
const PIECE FRONT[] = {
    {6, {292, 183, 90, 210}, {97, -111}},   {6, {292, 183, 90, 210}, {400, 160}},
    {6, {292, 183, 90, 210}, {202, 867}},   {6, {292, 183, 90, 210}, {617, 655}},
    {6, {292, 183, 90, 210}, {988, 465}},   {6, {292, 183, 90, 210}, {1531, 616}},
    {6, {384, 183, 128, 217}, {1472, 352}},
};
// An index into FRONT counted from 0, thus the row at (988, 465); it must move along if rows are
// added before it.
constexpr int TITLE_MISSING_FRONT = 4;

struct FRONTPOLYGON
{
    Vexa::POINT2DI position;
    std::vector<Vexa::POINT2DI> points;
};

const std::vector<FRONTPOLYGON>& FrontPolygons()
{
    // Built at the first call and handed out by reference, so drawing each frame copies no point
    // lists.
    static const std::vector<FRONTPOLYGON> polygons = {
        {{0, 0}, {{0, 0}, {40, 0}, {0, 100}, {545, 263}, {442, 309}}},
        {{0, 1199}, {{0, 1024}, {0, 980}, {1024, 570}, {1024, 460}}},
        {{1000, 634}, {{423, 0}, {423, 110}, {715, 0}, {715, 110}, {1024, 170}, {1024, 290}}},
    };
    return polygons;
}

constexpr int OBJECT_SLOT = 8;
constexpr Vexa::POINT2DI CYCLE_GROUND_POSITION{1140, 222};

std::vector<Vexa::POINT2DI> Offset(const Vexa::POINT2DI (&base)[6], const Vexa::POINT2DI (&offsets)[3],
                                   int frame)
{
    // A frame outside 0 to 2, such as the cycles' end value 3, takes the first offset instead of
    // reading past the array.
    const Vexa::POINT2DI d = offsets[frame < 0 || frame > 2 ? 0 : frame];
    std::vector<Vexa::POINT2DI> points;
    for (const Vexa::POINT2DI& p : base)
        points.push_back(Vexa::POINT2DI{p.x + d.x, p.y + d.y});
    return points;
}

Vexa::mstring Slot(const char* folderUtf8, int slot, const char* extension)
{
    // Slots 0 to 8 give names such as "\m05.bmp", eight characters and the terminator, well within
    // the buffer.
    char name[16];
    std::snprintf(name, sizeof name, "\\m%02d.%s", slot, extension);
    return Vexa::Mstr(std::string(folderUtf8) + name);
}
} // namespace

void CFieldMapFrontYard::CYCLE::Advance()
{
    ++counter.nowstep;
    // The counter goes back to 0 as soon as it reaches its step count, so cycle A passes through
    // steps 0 to 10 and is not left standing at its end.
    if (counter.nowstep >= counter.step)
    {
        ++count;
        counter.nowstep = 0;
    }
}

std::vector<Vexa::POINT2DI> CFieldMapFrontYard::CyclePicturePoints(int frame)
{
    static const Vexa::POINT2DI base[6] = {{0, 352}, {0, 513}, {75, 203}, {280, 513}, {225, 205}, {350, 357}};
    // Each frame moves the whole outline to another part of the picture: in frame 1 the point (0,
    // 352) becomes (0, 666), in frame 2 (308, 452).
    static const Vexa::POINT2DI offsets[3] = {{0, 0}, {0, 314}, {308, 100}};
    return Offset(base, offsets, frame);
}

std::vector<Vexa::POINT2DI> CFieldMapFrontYard::CycleGroundPoints(int frame)
{
    static const Vexa::POINT2DI base[6] = {{340, 1024}, {440, 1024}, {519, 822},
                                           {585, 854},  {596, 794},  {670, 800}};
    static const Vexa::POINT2DI offsets[3] = {{0, 0}, {304, -550}, {354, -444}};
    return Offset(base, offsets, frame);
}

void CFieldMapFrontYard::Load()
{
    // The names come from a pure virtual method, so Load has to run on the finished object, not
    // from a base constructor.
    for (int slot = 0; slot < SLOTS; ++slot)
        m_Textures[static_cast<std::size_t>(slot)].LoadFile(GetPictureName(slot));
    m_Origin = ORIGIN;
    // Cycle A takes 11 updates and cycle B takes 10, so they drift apart and start together again
    // every 110 updates.
    m_CycleA = CYCLE{{0, 3, 11, 0}, 0};
    m_CycleB = CYCLE{{0, 3, 10, 0}, 0};
    // The objects keep this pointer into the member array, so the yard must stay at its address
    // while they are in use.
    Vexa::CTextureFile* objects = &m_Textures[OBJECT_SLOT];
    const auto at = [&](int x, int y) { return Vexa::POINT2DI{m_Origin.x + x, m_Origin.y + y}; };
    m_Rects = {
        CFieldObjectRect(at(465, 300), objects, {947, 0, 77, 65}, {0, 65}),
        CFieldObjectRect(at(1450, 580), objects, {883, 0, 62, 60}, {0, 60}),
        CFieldObjectRect(at(513, 440), objects, {366, 0, 30, 83}, {0, 83}),
    };
    // The cycling polygon has to stay first, because GetObjects fills element 0; its point list
    // can therefore start empty.
    m_Polygons = {
        CFieldObjectPolygon(at(1076, 350), objects, {}, {163, 51}),
        CFieldObjectPolygon(at(884, 340), objects,
                            {{553, 894}, {553, 1024}, {800, 788}, {800, 1024}, {1000, 600}, {1000, 675}},
                            {0, 81}),
    };
    // The addresses are taken once both vectors are complete, since growing a vector later could
    // move its elements. Clearing first keeps a second Load from listing objects twice.
    m_Objects.clear();
    for (CFieldObjectRect& r : m_Rects)
        m_Objects.push_back(&r);
    for (CFieldObjectPolygon& p : m_Polygons)
        m_Objects.push_back(&p);
}

void CFieldMapFrontYard::Update()
{
    m_CycleA.Advance();
    m_CycleB.Advance();
}

std::vector<IFieldObject*> CFieldMapFrontYard::GetObjects()
{
    // The cycle's points are written here, not in Update, so the polygon changes its frame when a
    // caller asks for the objects again. The test covers a call before Load.
    if (!m_Polygons.empty())
        m_Polygons[0].m_Points = CyclePicturePoints(m_CycleA.GetFrame());
    return m_Objects;
}

void CFieldMapFrontYard::DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    const auto at = [&](Vexa::POINT2DI p)
    {
        return Vexa::POINT2DF{static_cast<float>(m_Origin.x + p.x - scroll.x),
                              static_cast<float>(m_Origin.y + p.y - scroll.y)};
    };
    const int pieces = IsTitle() ? TITLE_GROUND_PIECES : static_cast<int>(std::size(GROUND));
    for (int i = 0; i < pieces; ++i)
        graphic.DrawTexture(m_Textures[static_cast<std::size_t>(GROUND[i].slot)], at(GROUND[i].position),
                            GROUND[i].source, Vexa::POINT2DF{0, 0}, 255);
    // Drawn after the tiles so that it lies on top of them; the title gets it too.
    graphic.DrawTexturePolygon(m_Textures[OBJECT_SLOT], at(CYCLE_GROUND_POSITION),
                               CycleGroundPoints(m_CycleB.GetFrame()));
}

void CFieldMapFrontYard::DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    const auto at = [&](Vexa::POINT2DI p)
    {
        return Vexa::POINT2DF{static_cast<float>(m_Origin.x + p.x - scroll.x),
                              static_cast<float>(m_Origin.y + p.y - scroll.y)};
    };
    for (const FRONTPOLYGON& polygon : FrontPolygons())
        graphic.DrawTexturePolygon(m_Textures[OBJECT_SLOT], at(polygon.position), polygon.points);
    for (int i = 0; i < static_cast<int>(std::size(FRONT)); ++i)
        if (!(IsTitle() && i == TITLE_MISSING_FRONT))
            graphic.DrawTexture(m_Textures[static_cast<std::size_t>(FRONT[i].slot)], at(FRONT[i].position),
                                FRONT[i].source, Vexa::POINT2DF{0, 0}, 255);
}

void CFieldMapFrontYard::ClampScroll(Vexa::POINT2DI& scroll)
{
    ClampScrollToArea(scroll, Vexa::RECT2DI{m_Origin.x, m_Origin.y, 1600, 1200});
}

bool CFieldMapFrontYard::IsLoading()
{
    for (Vexa::CTextureFile& texture : m_Textures)
        if (texture.IsLoading())
            return true;
    return false;
}

void CFieldMapYard::Load()
{
    CFieldMapFrontYard::Load();
    m_Sound.Load(Vexa::SOUNDTYPE_SE, Vexa::Mstr("se\\system\\se0502901.wav"), false);
}

int CFieldMapYard::AmbientVolume(const Vexa::POINT2DI& hero)
{
    // The squares are formed in 64 bits, so a hero far from the loudest point does not overflow
    // them.
    const long long dx = LOUDEST_X - hero.x;
    const long long dy = LOUDEST_Y - hero.y;
    const long long d = dx * dx + dy * dy;
    // The squared distance saves a root: 520000 is a radius of about 721 pixels, where the falling
    // line also reaches 0, so the volume does not jump at the edge. At (1400, 480) the square is
    // 250000, which leaves about 5192 and, halved, a volume of 2596.
    if (d > 520000)
        return 0;
    const float v = static_cast<float>(10000.0 - static_cast<double>(d) * 10000.0 / 520000.0);
    return static_cast<int>(v * 0.5f);
}

void CFieldMapYard::OnHeroMove(const Vexa::POINT2DI& hero)
{
    if (m_Sound.HasFile())
        m_Sound.SetVolume(AmbientVolume(hero), 0);
}

bool CFieldMapYard::IsLoading()
{
    if (CFieldMapFrontYard::IsLoading() || m_Sound.IsLoading())
        return true;
    // This poll is what starts the loop, so a caller must keep asking until it gets false. The
    // flag keeps later polls from starting it again, and setting the volume before Play keeps it
    // silent until OnHeroMove raises it.
    if (!m_IsSoundStarted)
    {
        m_IsSoundStarted = true;
        m_Sound.SetVolume(0, 0);
        m_Sound.Play(-1);
    }
    return false;
}

Vexa::mstring CFieldMap01::GetPictureName(int slot) const
{
    // The large ground tiles, slots 0 to 5, are bitmaps here; the night yard has png files
    // throughout.
    return Slot("field\\01前庭", slot, slot <= 5 ? "bmp" : "png");
}

Vexa::mstring CFieldMap31::GetPictureName(int slot) const
{
    return Slot("field\\31前庭夜", slot, "png");
}

Vexa::mstring CFieldMapTittle::GetPictureName(int slot) const
{
    // Slot 7 repeats slot 5's picture; no piece of the backdrop uses it.
    return Slot("field\\99タイトル", slot == 7 ? 5 : slot, "png");
}
