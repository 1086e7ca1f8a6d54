// The location factory: the class, file, draw origin and scroll area of every map index.

#include "game/field/location/CreateFieldMap.h"
#include "game/field/location/CFieldMapDefault.h"
#include "game/field/location/CFieldMapFade.h"
#include "game/field/location/CFieldMapFrontYard.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace
{
// As a vector the four numbers are compared in one EXPECT_EQ, and a mismatch prints them all in
// the order x, y, w, h.
std::vector<int> Rect(const Vexa::RECT2DI& r)
{
    return {r.x, r.y, r.w, r.h};
}

TEST(CreateFieldMap, FileBuiltPlacesByIndex)
{
    struct CASE
    {
        int index;
        // A reference, since type_info can't be copied; the objects that typeid names live until
        // the program ends.
        const std::type_info& type;
        const char* folder;
        Vexa::RECT2DI area;
    };
    // The classrooms scroll from a point 65 to the right of the draw origin and 79 below it (1320
    // - 1255, -540 + 619), while their pieces are still placed from the origin itself, as the
    // checks in the loop show.
    const Vexa::RECT2DI classroom{1320, -540, 1460, 941};
    // For the other places the scroll area begins at the draw origin, so a row gives the size
    // alone.
    const auto sized = [](int w, int h) { return Vexa::RECT2DI{1255, -619, w, h}; };
    const CASE cases[] = {
        {2, typeid(CFieldMapDefault), "02校舎裏", sized(1322, 1020)},
        {3, typeid(CFieldMapDefault), "03教室", classroom},
        {5, typeid(CFieldMapDefault), "05校舎前入口", sized(1245, 820)},
        {6, typeid(CFieldMapDefault), "06体育館内", sized(1600, 1200)},
        {7, typeid(CFieldMapDefault), "07道", sized(1600, 1200)},
        {8, typeid(CFieldMapDefault), "08武道館前", sized(1600, 1200)},
        {9, typeid(CFieldMapDefault), "09武道館内", sized(1600, 1200)},
        {10, typeid(CFieldMapDefault), "10林", sized(1600, 1200)},
        {11, typeid(CFieldMapDefault), "11教室2B", sized(1400, 1020)},
        {12, typeid(CFieldMapDefault), "12校庭サッカー", sized(1600, 1040)},
        {13, typeid(CFieldMap13), "13屋上", sized(1600, 1200)},
        {14, typeid(CFieldMapDefault), "14西の庭", sized(1160, 936)},
        {15, typeid(CFieldMap15), "15東の庭", sized(1330, 936)},
        {17, typeid(CFieldMapDefault), "17体育館前", sized(1600, 1200)},
        {18, typeid(CFieldMapDefault), "18演劇ホール", sized(1600, 1200)},
        {19, typeid(CFieldMapDefault), "19プール", sized(1600, 1200)},
        {20, typeid(CFieldMapDefault), "20野球場", sized(1600, 1200)},
        {22, typeid(CFieldMapDefault), "22教室机なし", classroom},
        {41, typeid(CFieldMapDefault), "41教室2B夜", sized(1400, 1020)},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.index);
        const boost::shared_ptr<CFieldMapBase> map = CreateFieldMap(c.index);
        // The next check dereferences the pointer, so a null map has to end the test here.
        ASSERT_TRUE(map);
        // Compares the exact class of the object. The cast below could not tell 13 and 15 from the
        // rest, since their classes pass as CFieldMapDefault as well.
        EXPECT_EQ(typeid(*map), c.type);
        const auto* place = dynamic_cast<const CFieldMapDefault*>(map.get());
        ASSERT_TRUE(place);
        EXPECT_EQ(place->GetPath(), Vexa::Mstr(std::string("field\\") + c.folder + "\\MapObject.txt"));
        // The folder is the file's path without the last part: for index 2, field\02校舎裏 against
        // field\02校舎裏\MapObject.txt. Both sides are turned into Shift-JIS bytes before they are
        // compared.
        EXPECT_EQ(Vexa::String::ToSJIS(GetFieldMapFolder(c.index)),
                  Vexa::String::ToSJIS(Vexa::Mstr(std::string("field\\") + c.folder)));
        EXPECT_EQ(place->GetOrigin().x, 1255);
        EXPECT_EQ(place->GetOrigin().y, -619);
        EXPECT_EQ(Rect(place->GetScrollArea()), Rect(c.area));
    }
}

// Rows 1 and 31 name no file. The others are held to their path through CFieldMapFade, the base
// they are cast to.
TEST(CreateFieldMap, HandBuiltPlacesAndIndicesWithoutALocation)
{
    struct CASE
    {
        int index;
        const std::type_info& type;
        const char* file;
    };
    const CASE cases[] = {
        {1, typeid(CFieldMap01), nullptr},
        {31, typeid(CFieldMap31), nullptr},
        {4, typeid(CFieldMap04), "field\\04廊下2F\\MapObject.txt"},
        {21, typeid(CFieldMap21), "field\\21廊下2F_script421\\MapObject.txt"},
        {34, typeid(CFieldMap34), "field\\34廊下2F夜\\MapObject.txt"},
        {16, typeid(CFieldMap16), "field\\16部室棟\\MapObject.txt"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.index);
        const boost::shared_ptr<CFieldMapBase> map = CreateFieldMap(c.index);
        ASSERT_TRUE(map);
        EXPECT_EQ(typeid(*map), c.type);
        // The path is compared where the map is a CFieldMapFade; another class is checked by its
        // type and its empty object list alone.
        if (const auto* fade = dynamic_cast<const CFieldMapFade*>(map.get()))
        {
            EXPECT_EQ(fade->GetPath(), Vexa::Mstr(c.file));
        }
        // Only constructed: nothing loaded, nothing to draw.
        EXPECT_TRUE(map->GetObjects().empty());
    }
    // Values below, between and above the indices in use; each must give a null pointer, not a
    // default place.
    for (int index : {-1, 0, 23, 26, 30, 32, 33, 35, 38, 40, 42, 43, 100})
        EXPECT_FALSE(CreateFieldMap(index)) << index;
    // Folder and location are separate answers: index 0 has a folder although the factory makes no
    // map for it, while 42 has neither.
    EXPECT_EQ(Vexa::String::ToSJIS(GetFieldMapFolder(0)),
              Vexa::String::ToSJIS(Vexa::Mstr("field\\00亜空間")));
    EXPECT_TRUE(GetFieldMapFolder(42).empty());
}

} // namespace
