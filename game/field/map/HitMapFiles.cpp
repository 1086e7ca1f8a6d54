/*
 * Maps a map index to the path of its hit-map bitmap and lists the indices that have one. Both
 * functions read the same table, so a row added there shows up in the lookup and in the list
 * without further changes.
 */
#include "game/field/map/HitMapFiles.h"

#include "vexa/Auxiliary/Literal.h"

#include <map>
#include <string_view>

namespace Field
{

namespace
{
// Map 42 (the title's backdrop) walks on the front yard's map; map 21 keeps the second-floor
// corridor's file name in a folder of its own.
const std::map<int, std::string_view>& Table()
{
    // Built on the first call and kept for the whole run. The views point at string literals,
    // which live as long, and the map keeps its keys sorted.
    static const std::map<int, std::string_view> table = {
        {0, "field\\00亜空間\\map00亜空間_hit.bmp"},
        {1, "field\\01前庭\\map01前庭_hit.bmp"},
        {2, "field\\02校舎裏\\map02校舎裏_hit.bmp"},
        {3, "field\\03教室\\map03教室_hit.bmp"},
        {4, "field\\04廊下2F\\map04廊下2F_hit.bmp"},
        {5, "field\\05校舎前入口\\map05校舎前入口_hit.bmp"},
        {6, "field\\06体育館内\\map06体育館内_hit.bmp"},
        {7, "field\\07道\\map07道_hit.bmp"},
        {8, "field\\08武道館前\\map_hit.bmp"},
        {9, "field\\09武道館内\\map_hit.bmp"},
        {10, "field\\10林\\map_hit.bmp"},
        {11, "field\\11教室2B\\map11教室2B_hit.bmp"},
        {12, "field\\12校庭サッカー\\map_hit.bmp"},
        {13, "field\\13屋上\\map_hit.bmp"},
        {14, "field\\14西の庭\\map_hit.bmp"},
        {15, "field\\15東の庭\\map_hit.bmp"},
        {16, "field\\16部室棟\\map_hit.bmp"},
        {17, "field\\17体育館前\\map_hit.bmp"},
        {18, "field\\18演劇ホール\\map_hit.bmp"},
        {19, "field\\19プール\\map_hit.bmp"},
        {20, "field\\20野球場\\map_hit.bmp"},
        {21, "field\\21廊下2F_script421\\map04廊下2F_hit.bmp"},
        {22, "field\\22教室机なし\\map22教室机なし_hit.bmp"},
        {31, "field\\31前庭夜\\map31前庭夜_hit.bmp"},
        {34, "field\\34廊下2F夜\\map34廊下2F夜_hit.bmp"},
        {41, "field\\41教室2B夜\\map41教室2B夜_hit.bmp"},
        {42, "field\\01前庭\\map01前庭_hit.bmp"},
    };
    return table;
}
} // namespace

Vexa::mstring GetHitMapFileName(int mapIndex)
{
    // Uses find so that an unlisted index, such as 23, gives an empty name and adds no row.
    const auto found = Table().find(mapIndex);
    return found == Table().end() ? Vexa::mstring() : Vexa::Mstr(found->second);
}

const std::vector<int>& GetHitMapIndices()
{
    // Filled once from the table, whose key order makes the list ascending; later calls return the
    // same vector.
    static const std::vector<int> indices = []
    {
        std::vector<int> all;
        for (const auto& entry : Table())
            all.push_back(entry.first);
        return all;
    }();
    return indices;
}

} // namespace Field
