// The third branch (story clock and scripts 1000 to 1599): from script 1000; the end of script 1318
// divides it once more, to clock 1500 or to clock 1400.

#include "game/app/scene/SceneId.h"
#include "game/story/FlowTable.h"

namespace Flow
{
using namespace Build;

// Fills the branch with the rules for arrivals and for ended scripts, which drive each other: a
// follow-up row moves the clock, the clock selects the arrival rows that can match, and the script
// started on arrival leads to its own follow-up row. Conditions written side by side must all
// hold, and End() closes their block, so what stands after it is the other case whenever the block
// has already left the rule. Changes come before the outcome that ends a row, as nothing after it
// would run. A script may be a key only once in the branch.
void BuildBranch1000(CBranch& b)
{
    // Script 1002 starts only while its play count is zero. After that the block is skipped and
    // the field-map rule that Arrive appends takes over.
    b.Arrive(1010, 11, {Unplayed(1002), Script(1002), End()});
    b.Arrive(1040, 10, {Script(1016)});
    b.Arrive(1060, 13, {Script(1030)});
    b.Arrive(1140, 13, {Script(1122)});
    b.Arrive(1170, 2, {Script(1136)});
    b.Arrive(1210, 11, {Script(1203)});
    b.Arrive(1220, 10, {Script(1204)});
    b.Arrive(1240, 4, {Script(1213)});
    b.Arrive(1240, 13, {Script(1212)});
    b.Arrive(1250, 10, {Script(1220)});
    // Places and scripts pair by position: 2 starts 1226, 3 starts 1227 and 11 starts 1223.
    b.ArriveEach(1260, {2, 3, 11}, {1226, 1227, 1223});
    b.Arrive(1310, 13, {Script(1308)});
    b.Arrive(1320, 4, {Script(1310)});
    b.Arrive(1320, 13, {Script(1309)});
    b.Arrive(1330, 4, {Script(1315)});
    b.Arrive(1410, 22, {Script(1406)});
    b.Arrive(1420, 2, {Script(1408)});
    b.Arrive(1420, 5, {Script(1407)});
    b.Arrive(1430, 11, {Script(1413)});

    // The main line.
    b.After({1000}, {Clock(1010), Countdown(-1), Join(1), FS()});
    b.After({1002}, {Leave(1), FM(1)});
    // The first block only removes NPC 11, so the test is made whether or not variable 247 is set.
    // With 247, 249 and 250 non-zero the count is three and script 1008 starts; with two the row
    // ends at FM(1). Scripts 1004 to 1007 follow the same pattern, with their own variable and
    // NPC.
    b.After({1003}, {VarNz(247), NpcOut(11), End(), Holds(TEST_THREEOF247TO251), Script(1008), End(), FM(1)});
    b.After({1004}, {VarNz(248), NpcOut(17), End(), Holds(TEST_THREEOF247TO251), Script(1008), End(), FM(1)});
    b.After({1005}, {VarNz(249), NpcOut(12), End(), Holds(TEST_THREEOF247TO251), Script(1008), End(), FM(1)});
    b.After({1006}, {VarNz(250), NpcOut(7), End(), Holds(TEST_THREEOF247TO251), Script(1008), End(), FM(1)});
    b.After({1007}, {VarNz(251), NpcOut(9), End(), Holds(TEST_THREEOF247TO251), Script(1008), End(), FM(1)});
    b.After({1008}, {Clock(1030), FS()});
    b.After({1010}, {Clock(1040), FS()});
    b.After({1016}, {ResultNz(), Clock(1045), End(), FS()});
    // Scripts 1017 and 1019 may come in either order: each row looks at the play count of the
    // other, and the one that finds its partner played starts 1020.
    b.After({1017}, {NpcOut(7), Played(1019), Script(1020), End(), FM(1)});
    b.After({1019}, {NpcOut(8), Played(1017), Script(1020), End(), FM(1)});
    b.After({1020}, {Clock(1050), FS()});
    b.After({1025}, {ResultNz(), Clock(1060), Countdown(5), FS(), End(), FM(1)});
    b.After({1031}, {ResultNz(), Script(1032), End(), FM(1)});
    b.After({1032}, {ResultNz(), Clock(1100), Clear(), Script(1100), End(), Title()});
    b.After({1100}, {Clock(1110), FS()});
    b.After({1102}, {Clock(1120), Join(3), FS()});
    b.After({1109}, {Clock(1130), Hero(7, 1032, 384, 3), FS()});
    b.After({1116}, {Clock(1140), FS()});
    b.After({1117}, {Clock(1150), Hero(11, 1236, 732, 3), FM(0)});
    b.After({1119}, {ResultNz(), Mini(SCENE_CLIMBER, 0), End(), FM(1)});
    b.After({1120, 1122}, {Script(1123)});
    b.After({1121}, {ResultNz(), Mini(SCENE_CLIMBER, 0), End(), FS()});
    b.After({1123}, {VarNe(216, 2), Clock(1130), Countdown(-1), Hero(0, 0, 0, 0), FS(), End(), Script(1137)});
    b.After({1126}, {Clock(1160), FS()});
    b.After({1132}, {ResultNz(), Clock(1170), Leave(3), FS(), End(), FM(1)});
    // Three cases, tried in order: a zero result gives the title; variable 213 at anything but 2
    // returns the story to clock 1130; at 2 it goes on to 1137. Party member 3 left at the end of
    // 1132, so the way back has to take them in again.
    b.After({1136}, {ResultZ(), Title(), End(), //
                     VarNe(213, 2), Clock(1130), Countdown(-1), Join(3), FS(), End(), Script(1137)});
    b.After({1137}, {ResultNz(), Clock(1200), Clear(), Script(1200), End(), Title()});
    b.After({1200}, {Clock(1210), FS()});
    b.After({1203}, {Clock(1220), FS()});
    b.After({1204}, {Clock(1230), FS()});
    b.After({1211}, {ResultNz(), Clock(1240), FS(), End(), FM(1)});
    // One row serves both scripts and so tests both counts. This needs the count of the script
    // that has just ended to be raised before the rule runs.
    b.After({1212, 1213}, {Played(1212), Played(1213), Script(1214), End(), FS()});
    b.After({1214}, {Clock(1250), FS()});
    b.After({1220}, {Clock(1260), FS()});
    b.After({1223}, {Script(1224)});
    b.After({1224}, {Clock(1300), CardsClear(), Script(1300)});
    b.After({1226}, {Played(1227), Script(1228), End(), FS()});
    b.After({1227}, {Played(1226), Script(1228), End(), FS()});
    b.After({1300}, {Clock(1310), FS()});
    b.After({1308}, {Clock(1320), Hero(0, 0, 0, 0), FS()});
    b.After({1309}, {Played(1310), Script(1311), End(), FS()});
    b.After({1310}, {Played(1309), Script(1311), End(), FS()});
    b.After({1311}, {Clock(1330), FS()});
    b.After({1315}, {Played(1317), Script(1318), End(), FS()});
    b.After({1317}, {Played(1315), Script(1318), End(), FS()});
    // A zero result gives the title whatever variable 255 holds. Otherwise a non-zero 255 starts
    // 1319 and zero starts 1320; the rows of those two set the clock and clear the field.
    b.After({1318}, {ResultZ(), Title(), End(), VarNz(255), Script(1319), End(), Script(1320)});
    b.After({1319}, {Clock(1500), Clear(), Script(1500)});
    b.After({1320}, {Clock(1400), Clear(), Script(1400)});
    b.After({1400}, {Script(1401)});
    b.After({1401}, {Script(1402)});
    b.After({1402}, {ResultNz(), Script(1403), End(), Title()});
    b.After({1403}, {ResultNz(), Clock(1410), FS(), End(), Title()});
    b.After({1406}, {Join(3), Clock(1420), FS()});
    b.After({1407}, {Played(1408), Script(1409), End(), FS()});
    b.After({1408}, {Played(1407), Script(1409), End(), FS()});
    b.After({1409}, {PartyClear(), Clock(1430), FS()});
    b.After({1500}, {ResultNz(), Script(1501), End(), Title()});
    b.After({1501}, {Clock(1510), FS()});
    b.After({1502}, {Played(1503), Script(1504), End(), FM(1)});
    b.After({1503}, {Played(1502), Script(1504), End(), FM(1)});
    b.After({1029, 1118, 1413, 1504}, {Title()});

    // Other rows.
    b.After({1011}, {VarNz(266), NpcOut(133), Hero(0, 0, 0, 0), FS(), End(), FM(1)});
    b.After({1015}, {NpcOut(3), Join(3), FM(1)});
    b.After({1028}, {VarNz(252), Balloon(12, 1), FS(), End(), FM(1)});
    b.After({1225}, {NpcOut(523), Hero(0, 0, 0, 0), FS()});
    b.After({1001}, {Balloon(90, 1), FM(1)});
    b.After({1113}, {Balloon(5, 1), FM(1)});
    b.After({1215}, {Balloon(1, 1), FM(1)});
    b.After({1218}, {Balloon(7, 0), FM(1)});
    b.After({1024}, {NpcOut(522), FM(1)});
    b.After({1107}, {NpcOut(148), FM(1)});
    b.After({1208}, {NpcOut(19), FM(1)});
    b.After({1030, 1228, 1303}, {FS()});
    // Scripts that change nothing still need a row, because a number without one has no rule to
    // find. A span includes both its ends, so Span(1012, 1014) covers three scripts.
    b.After({1009,
             Span(1012, 1014),
             1018,
             Span(1021, 1023),
             1026,
             1027,
             1040,
             1041,
             1101,
             Span(1103, 1106),
             1108,
             Span(1110, 1112),
             1114,
             1115,
             1124,
             1125,
             Span(1127, 1131),
             Span(1133, 1135),
             1201,
             1202,
             Span(1205, 1207),
             1209,
             1210,
             1216,
             1217,
             1219,
             1221,
             1222,
             1301,
             1302,
             Span(1304, 1307),
             Span(1312, 1314),
             1316,
             1404,
             1405,
             Span(1410, 1412)},
            {FM(1)});
}

} // namespace Flow
