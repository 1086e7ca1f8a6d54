// The fourth branch (story clock and scripts 1600 to 2199): from script 1600 to the three mini-games of
// clock 2110 and the ending. The result scripts of the mini-games outside the common branch's chapters
// have their entries here, whatever the clock.

#include "game/app/scene/SceneId.h"
#include "game/story/FlowTable.h"

namespace Flow
{
using namespace Build;

// Lays out the branch as a chain of clock steps with three points where the order of play is left
// open: the pair 1908 and 1911, the four scripts 1918 to 1921, and the three mini-game chains at
// clock 2110. At each of them the follow-up rows test play counts, and the row that finds the set
// complete starts the next script. Elsewhere a row either moves the clock, starts the next script
// at once or, on a zero result, may give up to the title.
void BuildBranch1600(CBranch& b)
{
    // The three arrivals of clock 1610 start no script: each sets its own variable, 243, 244 or
    // 245, and places the hero.
    b.Arrive(1610, 1, {Var(245, 1), Hero(1, 1212, 940, 0), FM(1)});
    b.Arrive(1610, 17, {Var(243, 1), Hero(17, 1036, 996, 0), FM(1)});
    b.Arrive(1610, 18, {Var(244, 1), Hero(18, 876, 1092, 0), FM(1)});
    b.Arrive(1650, 1, {Script(1620)});
    b.Arrive(1660, 14, {Script(1624)});
    b.Arrive(1660, 18, {Script(1623)});
    b.Arrive(1690, 3, {Script(1637)});
    b.Arrive(1710, 2, {Played(1708), Unplayed(1716), Script(1716), End()});
    // The same script under two alternative conditions, written as two blocks because conditions
    // within one block must all hold. Script 1718 starts if it is unplayed and either variable 206
    // or variable 214 is 2.
    b.Arrive(1710, 4,
             {Unplayed(1718), VarEq(206, 2), Script(1718), End(), Unplayed(1718), VarEq(214, 2), Script(1718),
              End()});
    b.Arrive(1710, 7, {Script(1720)});
    b.Arrive(1710, 14, {VarNe(206, 2), Played(1708), Unplayed(1713), Script(1713), End()});
    b.Arrive(1710, 15, {Played(1708), Unplayed(1714), Script(1714), End()});
    b.Arrive(1810, 15, {Script(1803)});
    b.Arrive(1820, 11, {Script(1804)});
    b.Arrive(1920, 22, {Script(1916)});
    // The pairing is by position and not in rising order: place 34 starts 1921 and place 41 starts
    // 1920.
    b.ArriveEach(1930, {13, 18, 34, 41}, {1918, 1919, 1921, 1920});
    b.ArriveEach(2110, {1, 7, 20}, {2101, 2104, 2107});

    // The main line.
    b.After({1600}, {Clock(1610), Countdown(-1), FS()});
    b.After({1604}, {Clock(1620), Hero(11, 1236, 732, 3), FM(0)});
    b.After({1607}, {Clock(1630), Balloon(11, 0), Balloon(2, 2), FM(0)});
    b.After({1608}, {Clock(1640), Join(6), FS()});
    b.After({1614}, {Clock(1650), Hero(1, 1312, 720, 0), FS()});
    b.After({1620}, {ResultNz(), Clock(1660), End(), FS()});
    b.After({1624}, {Clock(1670), Leave(6), Hero(11, 1236, 732, 3), FM(0)});
    b.After({1627}, {Clock(1680), FS()});
    b.After({1630}, {Clock(1690), Hero(11, 1236, 732, 3), FM(1)});
    b.After({1637}, {ResultNz(), Clock(1695), End(), FS()});
    b.After({1639}, {Script(1640)});
    b.After({1640}, {ResultNz(), Clock(1700), Clear(), Script(1700), End(), Title()});
    b.After({1700}, {Clock(1710), FS()});
    // With variable 206 at 2, script 1721 follows and moves the story to clock 1800. Otherwise
    // 1712 follows, whose row leaves the clock alone, so the arrivals of clock 1710 still apply.
    // Script 1716 makes the same choice by variable 214.
    b.After({1711}, {VarEq(206, 2), Script(1721), End(), Script(1712)});
    b.After({1712}, {Hero(41, 1236, 732, 3), FS()});
    b.After({1716}, {VarEq(214, 2), Script(1721), End(), Script(1717)});
    b.After({1721}, {Clock(1800), Clear(), Script(1800)});
    b.After({1800}, {Clock(1810), Join(6), FS()});
    b.After({1803}, {ResultNz(), Clock(1820), Leave(6), FS(), End(), Title()});
    b.After({1805}, {Script(1806)});
    b.After({1806}, {ResultNz(), Clock(1900), Clear(), Script(1900), End(), Title()});
    b.After({1900}, {Clock(1910), FS()});
    b.After({1903}, {Mini(SCENE_SASAKI, 1)});
    b.After({1904}, {ResultNz(), Mini(SCENE_SASAKI, 1), End(), Hero(0, 0, 0, 0), FS()});
    b.After({1905}, {Hero(0, 0, 0, 0), FS()});
    b.After({1908}, {Played(1911), Script(1912), End(), Balloon(16, 0), FM(1)});
    b.After({1911}, {Played(1908), Script(1912), End(), Balloon(2, 0), FM(1)});
    b.After({1912}, {Clock(1920), FS()});
    b.After({1916}, {Script(1917)});
    b.After({1917}, {Clock(1930), FS()});
    // With 1918, 1919 and 1921 played, 1920 still has a count of zero and the row ends at FS().
    // The fourth script to end, whichever it is, starts 1922.
    b.After({Span(1918, 1921)},
            {Played(1918), Played(1919), Played(1920), Played(1921), Script(1922), End(), FS()});
    b.After({1922}, {ResultNz(), Clock(2000), Clear(), Script(2000), End(), Title()});
    // Chains 2000 to 2007, each script starting the next. The loop stops at 2006 because 2007 has
    // its own row below, and a second row for it would make Finish fail.
    for (int s = 2000; s <= 2006; ++s)
        b.After({s}, {Script(s + 1)});
    b.After({2007}, {ResultNz(), Clock(2100), Clear(), Script(2100), End(), Title()});
    b.After({2100}, {Clock(2110), FS()});
    b.After({2101}, {Mini(SCENE_GETTHEAI, 1, 3)});
    b.After({2104}, {Mini(SCENE_YAMA, 1)});
    b.After({2107}, {Mini(SCENE_BATTING, 1)});
    b.After({2102}, {Script(2103)});
    b.After({2105}, {Script(2106)});
    // These are the last scripts of the three chains. If 2108 ends when 2103 and 2106 are already
    // played, 2109 starts; with either missing the row ends at FS().
    b.After({2103, 2106, 2108}, {Holds(TEST_PLAYEDFINALTHREE), Script(2109), End(), FS()});
    b.After({2109}, {Script(2110)});
    b.After({2110}, {Script(2111)});
    b.After({1601, 1602, 1603, 2111}, {Title()});

    // Other rows.
    b.After({1619}, {VarNz(246), Balloon(221, 1), End(), FM(1)});
    b.After({1638}, {NpcOut(21), FM(1)});
    b.After({1715}, {NpcOut(516), FM(1)});
    b.After({1707}, {Balloon(16, 0), FM(1)});
    b.After({1708}, {Balloon(17, 0), FM(1)});
    b.After({1901}, {Balloon(1, 0), FM(1)});
    b.After({1902}, {Balloon(4, 0), FM(1)});
    b.After({1906}, {Balloon(25, 0), FM(1)});
    b.After({1907}, {Balloon(3, 0), FM(1)});
    b.After({1913}, {Balloon(17, 0), FM(1)});
    b.After({1914}, {Balloon(20, 0), FM(1)});
    b.After({1915}, {Balloon(5, 0), FM(1)});
    b.After({1605, 1606, 1625, 1626}, {FM(0)});
    b.After({1623, 1634, 1714, 1717, 1718, 1720, 1804}, {FS()});
    b.After({Span(1610, 1613), Span(1615, 1618), 1621, 1622, 1628, 1629, Span(1631, 1633), 1635, 1636,
             Span(1701, 1706), 1709, 1710, 1713, 1719, 1801, 1802, 1909, 1910},
            {FM(1)});
}

} // namespace Flow
