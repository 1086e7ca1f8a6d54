/*
 * Maps a place index to its folder and to a newly made location object, both from one table. Find
 * gives the row, GetFieldMapFolder reads its folder, and CreateFieldMap picks the class by the
 * row's kind. The general classes get their origin, area and object file from here, while the
 * yard, corridor and club classes are made without arguments and carry their own paths. A folder
 * changed in the table must therefore be changed in those classes too.
 */
#include "game/field/location/CreateFieldMap.h"

#include "game/field/location/CFieldMapDefault.h"
#include "game/field/location/CFieldMapFade.h"
#include "game/field/location/CFieldMapFrontYard.h"
#include "vexa/Auxiliary/Literal.h"

#include <boost/make_shared.hpp>

namespace
{
enum class KIND
{
    NONE,
    FRONTYARD, // CFieldMap01
    FRONTYARD_NIGHT,
    CORRIDOR, // CFieldMap04
    CORRIDOR_SCRIPT,
    CORRIDOR_NIGHT,
    CLUBS,     // CFieldMap16
    DEFAULT,   // size
    CLASSROOM, // scroll area of its own
    ROOF,      // CFieldMap13
    GARDEN,    // CFieldMap15
};

// The size is read for the DEFAULT, ROOF and GARDEN kinds; rows of other kinds leave it empty
// because their area is set elsewhere.
struct PLACE
{
    int index;
    const char* folder; // UTF-8, under "field\"
    KIND kind;
    Vexa::SIZE2DI size;
};

// The indices have gaps (31 follows 22), so a row's place in the table is not its index and Find
// compares the index field. Should an index appear twice, the first row would win.
const PLACE PLACES[] = {
    {0, "00亜空間", KIND::NONE, {}},
    {1, "01前庭", KIND::FRONTYARD, {}},
    {2, "02校舎裏", KIND::DEFAULT, {1322, 1020}},
    {3, "03教室", KIND::CLASSROOM, {}},
    {4, "04廊下2F", KIND::CORRIDOR, {}},
    {5, "05校舎前入口", KIND::DEFAULT, {1245, 820}},
    {6, "06体育館内", KIND::DEFAULT, {1600, 1200}},
    {7, "07道", KIND::DEFAULT, {1600, 1200}},
    {8, "08武道館前", KIND::DEFAULT, {1600, 1200}},
    {9, "09武道館内", KIND::DEFAULT, {1600, 1200}},
    {10, "10林", KIND::DEFAULT, {1600, 1200}},
    {11, "11教室2B", KIND::DEFAULT, {1400, 1020}},
    {12, "12校庭サッカー", KIND::DEFAULT, {1600, 1040}},
    {13, "13屋上", KIND::ROOF, {1600, 1200}},
    {14, "14西の庭", KIND::DEFAULT, {1160, 936}},
    {15, "15東の庭", KIND::GARDEN, {1330, 936}},
    {16, "16部室棟", KIND::CLUBS, {}},
    {17, "17体育館前", KIND::DEFAULT, {1600, 1200}},
    {18, "18演劇ホール", KIND::DEFAULT, {1600, 1200}},
    {19, "19プール", KIND::DEFAULT, {1600, 1200}},
    {20, "20野球場", KIND::DEFAULT, {1600, 1200}},
    {21, "21廊下2F_script421", KIND::CORRIDOR_SCRIPT, {}},
    {22, "22教室机なし", KIND::CLASSROOM, {}},
    {31, "31前庭夜", KIND::FRONTYARD_NIGHT, {}},
    {34, "34廊下2F夜", KIND::CORRIDOR_NIGHT, {}},
    {41, "41教室2B夜", KIND::DEFAULT, {1400, 1020}},
};

constexpr Vexa::POINT2DI ORIGIN{1255, -619};
// Position and size: x runs from 1320 to 2780 and y from -540 to 401, so the area starts inside
// the draw origin instead of at it.
constexpr Vexa::RECT2DI CLASSROOM_AREA{1320, -540, 1460, 941};

const PLACE* Find(int mapIndex)
{
    for (const PLACE& place : PLACES)
        if (place.index == mapIndex)
            return &place;
    return nullptr;
}

Vexa::mstring ObjectFile(const PLACE& place)
{
    // For index 13 this gives "field\13屋上\MapObject.txt".
    return Vexa::Mstr(std::string("field\\") + place.folder + "\\MapObject.txt");
}
} // namespace

Vexa::mstring GetFieldMapFolder(int mapIndex)
{
    const PLACE* place = Find(mapIndex);
    // Index 0 does get a folder here, although CreateFieldMap makes no location for it.
    return place ? Vexa::Mstr(std::string("field\\") + place->folder) : Vexa::mstring();
}

boost::shared_ptr<CFieldMapBase> CreateFieldMap(int mapIndex)
{
    const PLACE* place = Find(mapIndex);
    if (!place)
        return {};
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a branch; at run time such a kind would reach the empty pointer at the end.
    switch (place->kind)
    {
    case KIND::NONE:
        return {};
    case KIND::FRONTYARD:
        return boost::make_shared<CFieldMap01>();
    case KIND::FRONTYARD_NIGHT:
        return boost::make_shared<CFieldMap31>();
    case KIND::CORRIDOR:
        return boost::make_shared<CFieldMap04>();
    case KIND::CORRIDOR_SCRIPT:
        return boost::make_shared<CFieldMap21>();
    case KIND::CORRIDOR_NIGHT:
        return boost::make_shared<CFieldMap34>();
    case KIND::CLUBS:
        return boost::make_shared<CFieldMap16>();
    case KIND::DEFAULT:
        return boost::make_shared<CFieldMapDefault>(ORIGIN, place->size, ObjectFile(*place));
    case KIND::CLASSROOM:
        // This constructor takes the finished scroll area first and the origin second, unlike the
        // one above, which takes origin and size.
        return boost::make_shared<CFieldMapDefault>(CLASSROOM_AREA, ORIGIN, ObjectFile(*place));
    case KIND::ROOF:
        return boost::make_shared<CFieldMap13>(ORIGIN, place->size, ObjectFile(*place));
    case KIND::GARDEN:
        return boost::make_shared<CFieldMap15>(ORIGIN, place->size, ObjectFile(*place));
    }
    return {};
}
