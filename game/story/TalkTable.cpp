// Which script talking to a character starts: one compiled-in table keyed by character id and story
// clock, read by one evaluator. The field map asks for every character every frame, so the lookup is a
// look-up over constant data and allocates nothing.

#include "game/story/CGameRoutine.h"
#include "game/story/HandedOverScripts.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace
{
// Turns a character id and the current story state into the number of the talk script to start, or
// -1 for none. TALK_TABLE is written with the small helper functions below and checked while
// compiling, and FIRST_ROWS and ROW_KEYS are indexes derived from it. GetTalkScript has
// FindTalkRows choose one row per id whenever the story clock has changed, then tests that row's
// arms against play counts and story variables. AppendTalkRows and AddTalkScripts walk the same
// table without any story state, to list the scripts it can start.
constexpr int ANY_CLOCK = -0x7FFFFFFF; // the rule for every clock without one of its own
constexpr int NO_SCRIPT = -1;

// One test on the story state. A default-constructed COND has kind TRUE_ and holds, which is what
// lets an arm leave its unused condition slots empty.
struct COND
{
    enum KIND
    {
        TRUE_,
        PLAYED,
        NOT_PLAYED,
        VAR_IS,
        VAR_IS_NOT,
    };
    int kind = TRUE_;
    // A script number for PLAYED and NOT_PLAYED, a story variable's index for VAR_IS and
    // VAR_IS_NOT. It indexes the play counts or variables directly, so table entries must stay
    // within those arrays.
    int arg = 0;
    // Compared only by the two VAR kinds; the others ignore it.
    int value = 0;
};

// One arm of a rule: when every condition holds, the script (plus the count of companion flags at 2
// when plusFlags is set).
struct STEP
{
    // NO_SCRIPT is a valid result here: such an arm ends the search with "cannot be talked to"
    // instead of passing on to the next arm.
    int script = NO_SCRIPT;
    bool plusFlags = false;
    COND conds[4] = {};
};

// The rule of a character (or of each id from idLow to idHigh) at one clock: its arms in order; the first
// whose conditions hold gives the script, and when none does the character cannot be talked to.
struct RULE
{
    // A single id is a range whose two ends are equal, so the search handles both row forms alike.
    // The number of leading integers in a table row picks the constructor: {1, 101, {...}} is id 1
    // at clock 101, {8, 9, 108, {...}} is ids 8 and 9 at clock 108.
    constexpr RULE(int id, int c, std::initializer_list<STEP> s) : RULE(id, id, c, s) {}
    constexpr RULE(int low, int high, int c, std::initializer_list<STEP> s)
        : idLow(low), idHigh(high), clock(c), count(static_cast<int>(s.size()))
    {
        int i = 0;
        // A rule with more than six arms would write past steps; as the table is constexpr, that
        // stops the build rather than failing at run time.
        for (const STEP& step : s)
            steps[i++] = step;
    }

    int idLow;
    int idHigh;
    int clock;
    // The number of arms in use; entries of steps from here on keep their defaults and are not
    // read.
    int count;
    STEP steps[6] = {};
};

constexpr COND Played(int n)
{
    return COND{COND::PLAYED, n, 0};
}
constexpr COND NotPlayed(int n)
{
    return COND{COND::NOT_PLAYED, n, 0};
}
constexpr COND VarIs(int k, int v)
{
    return COND{COND::VAR_IS, k, v};
}
constexpr COND VarIsNot(int k, int v)
{
    return COND{COND::VAR_IS_NOT, k, v};
}
// Conditions left out default to TRUE_, so Give(n) alone always fires and must be the last arm. In
// {Give(6, Played(5)), Give(5)} script 5 is given until it has been played, and 6 from then on.
constexpr STEP Give(int n, COND a = {}, COND b = {}, COND c = {}, COND d = {})
{
    return STEP{n, false, {a, b, c, d}};
}
// The number given is base plus the flag count at the moment of the lookup: GiveF(340) with a
// count of 2 starts script 342. The numbers following a base therefore have to be scripts of the
// same family.
constexpr STEP GiveF(int base, COND a = {})
{
    return STEP{base, true, {a, {}, {}, {}}};
}
// Blocks the arms after it while its conditions hold. In {None(Played(237)), Give(235)} script 235
// is on offer until 237 has been played, then nothing is, although the second arm has no
// condition.
constexpr STEP None(COND a = {}, COND b = {})
{
    return Give(NO_SCRIPT, a, b);
}
// Offers a script until it has been played, after which the arm fails and the next one is tried.
// {Unless(619), Unless(624)} gives 619, then 624, then nothing.
constexpr STEP Unless(int n)
{
    return Give(n, NotPlayed(n));
}

// Short form that keeps the table's rows readable.
constexpr int A = ANY_CLOCK;

// Sorted by id; within an id the every-clock rule last.
constexpr RULE TALK_TABLE[] = {
    {1, 101, {Give(101)}},
    {1, 105, {Give(105)}},
    {1, 210, {Give(202)}},
    {1, 240, {Give(221)}},
    {1, 250, {Give(245)}},
    {1, 350, {GiveF(340)}},
    {1, 355, {Give(374)}},
    {1, 360, {Give(378)}},
    {1, 380, {Give(387)}},
    {1, 440, {Give(414)}},
    {1, 610, {Give(608)}},
    {1, 630, {Give(614)}},
    {1, 650, {Give(626)}},
    {1, 1040, {Give(1013)}},
    {1, 1110, {Give(1102)}},
    {1, 1130, {Give(1112)}},
    {1, 1150, {Give(1124)}},
    {1, 1220, {Give(1205)}},
    {1, 1230, {Give(1211)}},
    {1, 1250, {Give(1215)}},
    {1, 1330, {Give(1312)}},
    {1, 1650, {Give(1616)}},
    {1, 1670, {Give(1627)}},
    {1, 1910, {Unless(1901)}},
    {1, 9999, {Give(9999)}},

    {2, 0, {Give(6, Played(5)), Give(5)}},
    {2, 106, {Give(106)}},
    {2, 112, {Give(127)}},
    {2, 210, {Unless(201)}},
    {2, 250, {None(Played(237)), Give(235)}},
    {2, 320, {Give(309)}},
    {2, 440, {Give(418)}},
    {2, 1150, {Give(1125)}},
    {2, 1630, {Give(1608)}},
    {2, 1650, {Give(1615)}},
    {2, 1670, {Give(1625)}},
    {2, 1680, {Give(1630)}},
    {2, 1695, {Give(1639)}},
    {2, 1910, {Unless(1911)}},

    {3, 0, {Give(8, Played(7)), Give(7)}},
    {3, 112, {Give(142, Played(130)), Give(140)}},
    {3, 250, {Give(239, Played(237)), Give(234)}},
    {3, 440, {Give(416)}},
    {3, 650, {Unless(622)}},
    {3, 1040, {Unless(1015)}},
    {3, 1660, {Give(1622)}},
    {3, 1690, {Give(1631)}},
    {3, 1910, {Unless(1907)}},

    {4, 0, {Give(10, Played(9)), Give(9)}},
    {4, 210, {Give(203)}},
    {4, 240, {Give(222)}},
    {4, 250, {Give(246)}},
    {4, 280, {Give(251, Played(250))}},
    {4, 350, {GiveF(344)}},
    {4, 360, {Give(379)}},
    {4, 420, {Give(406)}},
    {4, 440, {Give(415)}},
    {4, 610, {Unless(604)}},
    {4, 650, {Unless(623)}},
    {4, 710, {Unless(704)}},
    {4, 720, {Unless(717)}},
    {4, 920, {Give(908)}},
    {4, 1040, {Give(1014)}},
    {4, 1910, {Unless(1902)}},

    {5, 0, {Give(4, Played(3)), Give(1)}},
    {5, 350, {Give(348)}},
    {5, 380, {Give(386)}},
    {5, 440, {Give(417)}},
    {5, 650, {Give(618)}},
    {5, 930, {Give(916)}},
    {5, 1130, {Give(1113)}},
    {5, 1150, {Give(1126)}},
    {5, 1310, {Give(1308)}},
    {5, 1620, {Give(1606)}},
    {5, 1630, {Give(1606)}},
    {5, 1690, {Give(1632)}},
    {5, 1920, {Unless(1915)}},

    {6, 0, {Unless(11)}},
    {6, 110, {Give(181, Played(180)), Give(180)}},
    {6, 370, {Give(390)}},
    {6, 440, {Give(419)}},
    {6, 650, {Unless(619), Unless(624)}},
    {6, 1160, {Give(1132)}},
    {6, 1330, {Give(1313)}},
    {6, 1670, {Give(1626)}},

    {7, 108, {Give(110, VarIs(222, 0))}},
    {7, 250, {None(VarIs(200, 2)), Unless(223), None(VarIs(232, 0)), Unless(227), Give(230, Played(228))}},
    {7, 350, {GiveF(353)}},
    {7, 720, {Unless(718)}},
    {7, 1010, {Give(1006)}},
    {7, 1045, {Give(1017)}},
    {7, 1250, {Unless(1218)}},
    {7, 1620, {Give(1605)}},
    {7, 1630, {Give(1605)}},
    {7, 1690, {Give(1633)}},

    {8, 9, 108, {Give(111, VarIs(223, 0))}},
    {8, 9, 250, {Unless(244), Give(248, Played(247))}},
    {8, 9, 350, {GiveF(357)}},
    {8, 9, 1010, {Give(1007)}},
    {8, 9, 1045, {Give(1019)}},

    {10, 11, 350, {GiveF(370, VarIs(202, 2)), Unless(313), Give(321, Played(320))}},
    {10, 11, 355, {Give(376)}},
    {10, 11, 1010, {Give(1003)}},
    {10, 11, 1620, {Give(1607)}},
    {10, 11, 1630, {Give(1607)}},
    {10, 11, 1710, {Give(1705, VarIsNot(206, 2))}},

    {12, 360, {Give(382)}},
    {12, 650, {Unless(621)}},
    {12, 710, {Unless(702)}},
    {12, 1010, {Give(1005)}},
    {12, 1050, {Give(1025)}},
    {12, 1060, {Give(1028, VarIs(252, 0)), Give(1031, VarIsNot(253, 0))}},
    {12, 1250, {Give(1216)}},
    {12, 1710, {Give(1709, VarIsNot(214, 2), Played(1707))}},

    {14, 350, {GiveF(361)}},
    {14, 610, {Unless(606)}},
    {14, 1250, {Give(1217)}},
    {14, 1710, {Give(1711, VarIsNot(214, 2), Played(1707))}},

    {15, 720, {Unless(716)}},
    {16, 1710, {Unless(1707)}},
    {16, 1910, {Unless(1908)}},

    {17, 350, {GiveF(364, VarIs(203, 2))}},
    {17, 355, {Give(377)}},
    {17, 710, {Unless(707)}},
    {17, 1010, {Give(1004)}},
    {17, 1710, {Unless(1708)}},
    {17, 1920, {Unless(1913)}},

    {18, 1330, {Give(1314)}},

    {19,
     250,
     {Give(240, VarIsNot(218, 2), VarIs(234, 1)), None(VarIsNot(218, 2)),
      Give(247, NotPlayed(247), Played(244), VarIs(200, 2), VarIs(207, 2))}},
    {19, 340, {Unless(310)}},
    {19, 350, {GiveF(349)}},
    {19, 355, {Give(375)}},
    {19, 610, {Unless(603)}},
    {19, 1130, {Give(1116)}},
    {19, 1230, {Unless(1208)}},
    {19, 1330, {Give(1317)}},
    {19, 1660, {Give(1621)}},

    {20, 350, {GiveF(367, VarIs(211, 2))}},
    {20, 610, {Unless(602)}},
    {20, 1710, {Give(1706, VarIsNot(206, 2))}},
    {20, 1910, {Unless(1903)}},
    {20, 1920, {Unless(1914)}},

    {21, 250, {Unless(232)}},
    {21, 370, {Give(385)}},
    {21, 1690, {Give(1635)}},
    {21, 1695, {Give(1638)}},
    {22, 310, {Give(305)}},
    {22, 610, {Unless(605)}},
    {22, 930, {Give(911)}},
    {25, 1910, {Unless(1906)}},
    {27, 720, {Unless(713)}},
    {27, 930, {Give(911)}},
    {28, 350, {None(Played(320)), None(Played(319)), Give(318, Played(317)), Give(312)}},
    {29, 1310, {Give(1303)}},
    {41, A, {Give(13)}},
    {42, A, {Give(107)}},
    {43, 1120, {Give(1105)}},
    {43, A, {Give(108)}},
    {44, A, {Give(120)}},
    {45, A, {Unless(121)}},
    {46, A, {Give(125)}},
    {47, 1120, {Give(1106)}},
    {47, 1130, {Give(1114)}},
    {47, 1640, {Give(1611)}},
    {47, A, {Give(204)}},
    {48, A, {Give(205)}},
    {49, A, {Give(206)}},
    {50, A, {Give(208)}},
    {51, A, {Give(209)}},
    {52, A, {Give(210)}},
    {53, A, {Give(211)}},
    {54, A, {Give(212)}},
    {55, A, {Give(214)}},
    {56, A, {Give(215)}},
    {57, A, {Give(216)}},
    {58, A, {Give(217)}},
    {59, A, {Give(218)}},
    {60, A, {Give(224, VarIs(232, 0))}},
    {61, A, {Give(225, NotPlayed(223))}},
    {62, A, {Give(226, NotPlayed(223))}},
    {63, A, {Give(233, VarIs(233, 0))}},
    {64, A, {Give(236)}},
    {65, A, {Give(238)}},
    {66, A, {Give(242)}},
    {67, A, {Give(243)}},
    {68, A, {Give(301)}},
    {69, A, {Give(302)}},
    {70, 1110, {Give(1101)}},
    {70, 1120, {Give(1103)}},
    {70, A, {Give(306)}},
    {71, A, {Give(307)}},
    {72, 1310, {Give(1304)}},
    {72, A, {Give(308)}},
    {73, A, {Give(314)}},
    {74, A, {Give(315)}},
    {75, A, {Give(316)}},
    {76, A, {Give(322)}},
    {77, A, {Give(323)}},
    {78, A, {Give(324, VarIs(238, 0))}},
    {79, A, {Give(325)}},
    {80, A, {Give(326)}},
    {81, A, {Give(332)}},
    {82, A, {Give(333)}},
    {83, A, {Give(334)}},
    {84, A, {Give(335)}},
    {85, A, {Give(339)}},
    {86, A, {Give(381)}},
    {87, A, {Give(383)}},
    {88, A, {Give(384)}},
    {89, 1030, {Give(1009)}},
    {89, A, {Give(401)}},
    {90, 1010, {Give(1001)}},
    {90, A, {Give(402)}},
    {91, A, {Give(504)}},
    {92, A, {Give(511)}},
    {93, 1640, {Give(1610)}},
    {93, A, {Give(512)}},
    {94, A, {Give(513)}},
    {96, A, {Give(609)}},
    {97, A, {Give(627)}},
    {98, A, {Give(612)}},
    {99, A, {Give(613)}},
    {108, A, {Give(625)}},
    {109, A, {Give(703)}},
    {111, A, {Give(705)}},
    {113, A, {Give(706)}},
    {115, A, {Give(708)}},
    {117, A, {Give(709)}},
    {119, A, {Unless(901)}},
    {120, A, {Give(902)}},
    {122, A, {Give(903)}},
    {124, A, {Give(905)}},
    {126, A, {Give(906)}},
    {128, A, {Give(907)}},
    {133, A, {Give(1011)}},
    {134, A, {Give(1012)}},
    {135, A, {Give(1018)}},
    {136, A, {Give(1021)}},
    {138, A, {Give(1022)}},
    {140, A, {Give(1023)}},
    {142, A, {Give(1040)}},
    {143, A, {Give(1041)}},
    {144, A, {Give(1026)}},
    {146, A, {Give(1027)}},
    {148, A, {Give(1107)}},
    {150, A, {Give(1108)}},
    {152, A, {Give(1110)}},
    {153, A, {Give(1111)}},
    {154, A, {Give(1114)}},
    {155, A, {Give(1115)}},
    {156, A, {Give(1127)}},
    {157, A, {Give(1128)}},
    {158, A, {Give(1129)}},
    {159, A, {Give(1130)}},
    {160, A, {Give(1131)}},
    {162, A, {Give(1134)}},
    {169, A, {Give(1135)}},
    {171, A, {Give(1201)}},
    {173, A, {Give(1202)}},
    {175, A, {Give(1206)}},
    {177, A, {Give(1207)}},
    {179, A, {Give(1209)}},
    {181, A, {Give(1210)}},
    {183, A, {Give(1219)}},
    {185, A, {Give(1221)}},
    {186, A, {Give(1222)}},
    {187, A, {Give(1301)}},
    {189, A, {Give(1302)}},
    {191, A, {Give(1305)}},
    {193, 1330, {Give(1316)}},
    {193, A, {Give(1306)}},
    {196, A, {Give(1307)}},
    {198, A, {Give(1404)}},
    {199, A, {Give(1405)}},
    {200, A, {Give(1410)}},
    {202, A, {Give(1411)}},
    {204, A, {Give(1412)}},
    {206, A, {Give(1502)}},
    {207, A, {Give(1503)}},
    {215, A, {Give(1612)}},
    {216, A, {Give(1613)}},
    {217, A, {Give(1614)}},
    {218, A, {Give(1617)}},
    {219, A, {Give(1618)}},
    {221, A, {Give(1619)}},
    {222, A, {Give(1628)}},
    {223, 1120, {Give(1104)}},
    {223, 1130, {Give(1115)}},
    {223, A, {Give(1629)}},
    {224, A, {Give(1636)}},
    {225, A, {Give(1701)}},
    {227, A, {Give(1702)}},
    {229, A, {Give(1703)}},
    {231, A, {Give(1704)}},
    {233, A, {Give(1719)}},
    {235, A, {Give(1801)}},
    {237, A, {Give(1802)}},
    {239, A, {Give(1909)}},
    {241, A, {Give(1910)}},
    {343, 1310, {Give(1305)}},
    {344, A, {Give(380)}},
    {500, A, {Give(102)}},
    {501, A, {Give(104)}},
    {502, 108, {Give(112, VarIs(224, 0))}},
    {502, 113, {Give(135)}},
    {502, 250, {Give(241)}},
    {502, 650, {Give(620)}},
    {503, 108, {Give(113, VarIs(225, 0))}},
    {503, 1030, {Give(1010)}},
    {505, 113, {Give(136)}},
    {507, 1130, {Give(1117)}},
    {507, 1170, {Give(1133)}},
    {509, 113, {Give(137)}},
    {511, A, {Give(122, VarIs(226, 0))}},
    {512, 110, {Give(123)}},
    {512, 510, {Give(502)}},
    {513, 510, {Give(507)}},
    {513, A, {Give(139)}},
    {514, A, {Give(126)}},
    {515, A, {Give(131)}},
    {516, 1710, {Give(1715)}},
    {516, A, {Give(207)}},
    {517, A, {Give(219)}},
    {518, A, {Give(317)}},
    {519, A, {Give(336)}},
    {520, A, {Give(409)}},
    {521, A, {Give(514)}},
    {522, A, {Give(1024)}},
    {523, 1140, {Give(1119)}},
    {523, 1260, {Give(1225)}},
    {523, A, {Give(1109)}},
    {524, A, {Give(1805)}},
    {544, A, {Unless(190), Give(193, Played(192)), Give(195)}},
};

// Equal neighbours pass, since an id usually has several rows at different clocks. Only idLow is
// compared, so the order of clocks within an id is not checked.
constexpr bool Sorted()
{
    for (std::size_t i = 1; i < std::size(TALK_TABLE); ++i)
        if (TALK_TABLE[i].idLow < TALK_TABLE[i - 1].idLow)
            return false;
    return true;
}
// FindTalkRows stops at the first row whose idLow is above the id it looks for; a row placed too
// late in the table would never be reached.
static_assert(Sorted(), "the talk table is searched by id");

// The first row of every id up to the highest in the table, so that a lookup starts at its rows.
constexpr int MAX_ID = TALK_TABLE[std::size(TALK_TABLE) - 1].idHigh;
struct FIRSTROWS
{
    // Indexed by id directly, hence one more entry than MAX_ID, for id 0.
    unsigned short row[MAX_ID + 1] = {};
};
constexpr FIRSTROWS MakeFirstRows()
{
    FIRSTROWS first;
    // Kept across ids rather than reset: a row that ends below one id also ends below every later
    // id, so one pass over the table serves them all.
    std::size_t i = 0;
    for (int id = 0; id <= MAX_ID; ++id)
    {
        while (i < std::size(TALK_TABLE) && TALK_TABLE[i].idHigh < id)
            ++i;
        // An id without rows gets the next row that ends at or above it. Id 13 gets the first row
        // of id 14, whose idLow of 14 then ends the search at once with nothing found.
        first.row[id] = static_cast<unsigned short>(i);
    }
    return first;
}
constexpr FIRSTROWS FIRST_ROWS = MakeFirstRows();

// The ids and clock of every row, apart from the rows' arms, so that the search reads little memory.
struct KEY
{
    // Ids are narrowed to short here, so table ids must stay within its range; the clock stays an
    // int because ANY_CLOCK needs the full width.
    short idLow;
    short idHigh;
    int clock;
};
struct KEYS
{
    KEY key[std::size(TALK_TABLE)] = {};
};
// Entry i describes TALK_TABLE[i]. The shared index is what allows a row found through the keys to
// be used on the table itself.
constexpr KEYS MakeKeys()
{
    KEYS keys;
    for (std::size_t i = 0; i < std::size(TALK_TABLE); ++i)
        keys.key[i] = KEY{static_cast<short>(TALK_TABLE[i].idLow), static_cast<short>(TALK_TABLE[i].idHigh),
                          TALK_TABLE[i].clock};
    return keys;
}
constexpr KEYS ROW_KEYS = MakeKeys();
} // namespace

// FindTalkRows writes m_TalkRows for each id from 0 to MAX_ID, so the highest id has to be below
// the limit.
static_assert(MAX_ID < CGameRoutineImpl::TALK_ID_LIMIT, "every id of the talk table has a cached row");
// Row numbers are stored as signed short, with -1 for no row, so each index must fit the positive
// half.
static_assert(std::size(TALK_TABLE) < 0x7FFF, "talk rows fit the cache");

// The row of each id at the current clock: its exact clock's, else its every-clock row, else none (-1).
void CGameRoutineImpl::FindTalkRows()
{
    const int clock = m_StoryVariables[VAR_CLOCK];
    for (int id = 0; id <= MAX_ID; ++id)
    {
        int chosen = -1;
        for (std::size_t i = FIRST_ROWS.row[id]; i < std::size(TALK_TABLE) && ROW_KEYS.key[i].idLow <= id;
             ++i)
        {
            const KEY& key = ROW_KEYS.key[i];
            // Matters when ranges overlap: after a row for 8 to 10, a row for 9 alone would lie
            // within the scan for id 10 without applying to it.
            if (id > key.idHigh)
                continue;
            // An exact clock ends the scan and replaces an every-clock row met earlier. For id 43,
            // clock 1120 picks the row giving 1105, and other clocks the one giving 108.
            if (key.clock == clock)
            {
                chosen = static_cast<int>(i);
                break;
            }
            // No break here, because a row with the exact clock may still follow.
            if (key.clock == ANY_CLOCK)
                chosen = static_cast<int>(i);
        }
        m_TalkRows[id] = static_cast<short>(chosen);
    }
    // Remembers which clock the rows belong to; GetTalkScript compares it with the current one to
    // decide on a new search.
    m_TalkClock = clock;
    m_TalkRowsFound = true;
}

// The game routine's story state is all a rule reads.
int CGameRoutineImpl::GetTalkScript(int charaId)
{
    // The cache is filled only for 0 to MAX_ID, so this check has to come before it is indexed.
    if (charaId < 0 || charaId > MAX_ID)
        return NO_SCRIPT;
    // The flag covers the first call, before any search has set m_TalkClock. Changes to play
    // counts or other variables need no new search: the arms are tested afresh below and see them
    // at once.
    if (!m_TalkRowsFound || m_StoryVariables[VAR_CLOCK] != m_TalkClock)
        FindTalkRows();
    const int row = m_TalkRows[charaId];
    if (row < 0)
        return NO_SCRIPT;
    const RULE* chosen = &TALK_TABLE[row];
    // Needs this for the play counts and variables. Any count other than zero means played,
    // however often.
    const auto holds = [this](const COND& cond)
    {
        switch (cond.kind)
        {
        case COND::PLAYED:
            return m_PlayCounts[cond.arg] != 0;
        case COND::NOT_PLAYED:
            return m_PlayCounts[cond.arg] == 0;
        case COND::VAR_IS:
            return m_StoryVariables[cond.arg] == cond.value;
        case COND::VAR_IS_NOT:
            return m_StoryVariables[cond.arg] != cond.value;
        // Reached by TRUE_, the kind of the unused slots; returning false here would make every
        // arm with fewer than four conditions fail.
        default:
            return true;
        }
    };
    for (int i = 0; i < chosen->count; ++i)
    {
        const STEP& step = chosen->steps[i];
        // All four slots are tested and the first arm that passes decides, even when it gives
        // NO_SCRIPT. The check for NO_SCRIPT keeps the flag count from being added to it, since -1
        // + 1 would read as script 0.
        if (std::all_of(std::begin(step.conds), std::end(step.conds), holds))
            return step.script == NO_SCRIPT ? NO_SCRIPT
                                            : step.script + (step.plusFlags ? CountFlagsAtTwo() : 0);
    }
    // No arm held, as with a lone Unless(1901) once 1901 has been played.
    return NO_SCRIPT;
}

// Lists what the table could start at any time, so conditions are ignored and each arm counts. It
// appends to out without clearing it, and the same script may appear more than once.
void CGameRoutineImpl::AppendTalkRows(std::vector<TALKROW>& out)
{
    for (const RULE& rule : TALK_TABLE)
        for (int i = 0; i < rule.count; ++i)
        {
            const STEP& step = rule.steps[i];
            // Arms made by None start nothing and would otherwise list -1 as a script.
            if (step.script == NO_SCRIPT)
                continue;
            // A script raised by the companion flags at 2 may be any of base to base + 3.
            for (int extra = 0; extra <= (step.plusFlags ? 3 : 0); ++extra)
                out.push_back(TALKROW{rule.idLow, rule.idHigh,
                                      rule.clock == ANY_CLOCK ? TALKROW::EVERY_CLOCK : rule.clock,
                                      step.script + extra});
        }
}

// Reduces the rows to bare script numbers, added after whatever out already holds. Duplicates
// stay: 1606 is added for id 5 at clock 1620 and again at 1630, so a caller that needs a set must
// remove them itself.
void AddTalkScripts(std::vector<int>& out)
{
    std::vector<CGameRoutineImpl::TALKROW> rows;
    CGameRoutineImpl::AppendTalkRows(rows);
    for (const CGameRoutineImpl::TALKROW& row : rows)
        out.push_back(row.script);
}
