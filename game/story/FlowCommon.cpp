// The common branch (story clock and scripts 0 to 399): from script 100 of a new game to script 387,
// whose end chooses one of the three further branches by story variable 240.

#include "game/app/scene/SceneId.h"
#include "game/story/FlowTable.h"

namespace Flow
{
using namespace Build;

// Sets up the opening part of the story, where arrivals and ended scripts move the clock, change
// the party and swap characters on the field. Several scripts may be repeated through mini-games:
// a non-zero result enters the mini-game again, and a zero result goes on. Stages with a countdown
// lower it when a script has not reached its goal and go to a title-bound script at zero. Script
// 387 leaves the branch, so the script it starts has its follow-up row in another branch's table.
void BuildCommonBranch(CBranch& b)
{
    // Arrivals: (clock, place) -> rule; every other clock, place or failed condition: the field map.
    b.Arrive(108, 9, {Unplayed(110), Script(110), End()});
    b.Arrive(108, 12, {Unplayed(111), Script(111), End()});
    b.ArriveEach(109, {2, 4, 9, 12, 13}, {117, 116, 114, 115, 118});
    // The order of the tests gives the sequence: 128 while it is unplayed, then 129 on later
    // arrivals, and 132 once 130 has been played.
    b.Arrive(112, 10, {Unplayed(128), Script(128), End(), Played(130), Script(132), End(), Script(129)});
    b.Arrive(220, 18, {Script(213)});
    b.Arrive(230, 2, {Script(220)});
    b.Arrive(250, 13, {Unplayed(237), Script(237), End()});
    b.Arrive(250, 18, {Unplayed(231), Script(231), End()});
    b.Arrive(280, 1, {Script(254)});
    // Script 249 comes first; once it has been played, later arrivals start 253 instead.
    b.Arrive(280, 10, {Played(249), Script(253), End(), Script(249)});
    b.Arrive(340, 11, {Script(311)});
    b.Arrive(350, 18, {Unplayed(331), Script(331), End()});
    b.Arrive(350, 4, {Played(329), Script(330), End(), VarNz(239), Script(327), End(), FM(1)});

    // The main line.
    b.After({100}, {VarEq(230, 1), Nothing(), End(), Clock(101), Countdown(-1), Hero(1, 428, 956, 2), FM(0)});
    b.After({101}, {Clock(102), Hero(5, 1052, 1180, 1), FM(0)});
    b.After({102}, {Clock(103), Movie()});
    b.After({103}, {Clock(104), Hero(4, 776, 712, 2), FM(0)});
    b.After({104}, {Clock(105), Hero(11, 924, 1028, 2), FM(0)});
    // A zero result changes nothing but the way back to the map: the clock stays where it was, so
    // the stage is still open.
    b.After({105}, {ResultNz(), Clock(106), Join(3), NpcOut(1), NpcOut(4), FM(1), End(), FM(0)});
    b.After({106}, {ResultNz(), Clock(107), Join(2), NpcOut(2), FM(1), End(), FM(1)});
    b.After({109}, {Clock(108), Hero(9, 400, 1184, 2), FS()});
    b.After({Span(114, 118)}, {Script(119)});
    b.After({119}, {Clock(110), Countdown(5), FS()});
    // A non-zero result opens clock 112 with a fresh countdown of 5. Otherwise the countdown set
    // by 119 is lowered, and reaching zero starts 124, which ends at the title.
    b.After({123}, {ResultNz(), Clock(112), Countdown(5), Leave(2), Leave(3), NpcOut(512), FM(1), End(),
                    Lower(), CountdownIsZero(), Script(124), End(), FM(1)});
    b.After({134}, {Clock(113), Countdown(-1), Join(3), Join(2), Hero(4, 776, 712, 2), FM(0)});
    b.After({200}, {Clock(210), Countdown(-1), Entry(1), FS()});
    b.After({207}, {Clock(220), FS()});
    b.After({213}, {Clock(230), FS()});
    b.After({220}, {Clock(240), Join(5), FS()});
    b.After({222}, {Balloon(4, 1), Clock(250), FS()});
    b.After({248},
            {VarEq(205, 2), Clock(280), Hero(11, 1236, 732, 3), Leave(5), Leave(19), FM(1), End(), FM(1)});
    b.After({252}, {Script(254)});
    // No clock is set here, because the row of script 300 moves it to 310 itself.
    b.After({254}, {Clear(), Script(300)});
    b.After({300}, {Clock(310), Countdown(-1), Entry(11), Join(1), Join(4), Join(3), Join(2), Join(5), FS()});
    b.After({305}, {Clock(320), Countdown(3), Leave(3), Leave(4), Leave(2), Leave(5), Entry(11), FS()});
    // Member 1 leaves whatever the result. A non-zero one stops the countdown begun at 305 and
    // opens clock 340; a zero one lowers it, and at zero starts 388, which ends at the title.
    b.After({309}, {Leave(1), ResultNz(), Entry(7), Clock(340), Countdown(-1), Join(2), Join(6), FS(), End(),
                    Lower(), CountdownIsZero(), Script(388), End(), FM(1)});
    b.After({311}, {Clock(350), Countdown(3), Entry(11), FS()});
    // Reached from the rows of 319, 328, 330 and 337 when their shared test holds. The countdown
    // that 311 set to 3 ends here.
    b.After({374}, {Clock(355), Countdown(-1), Entry(11), FM(1)});
    b.After({377}, {Leave(2), Leave(6), Clock(360), Entry(0), FS()});
    b.After({382}, {ResultNz(), Clock(370), Hero(19, 948, 1540, 1), FM(0), End(), FM(1)});
    b.After({385}, {ResultNz(), Clock(380), FS(), End(), FM(0)});
    // The value of variable 240 picks the branch: 28 goes to clock 400, 29 to 1000 and 27 to 1600.
    // For any other value no block matches, and FM(1) leaves the clock unchanged.
    b.After({387}, {VarEq(240, 28), Clock(400), Clear(), Script(400), End(),   //
                    VarEq(240, 29), Clock(1000), Clear(), Script(1000), End(), //
                    VarEq(240, 27), Clock(1600), Clear(), Script(1600), End(), FM(1)});

    // The clock-108 stage: two of the four scripts 110 to 113 that set their variable advance to 109.
    b.After({110}, {PlayedOnce(110), Hero(9, 820, 1204, 2), End(), VarNz(222), Balloon(7, 0), End(),
                    Advance109(), FM(1)});
    // The three steps do not exclude one another. The hero is placed only after the first play,
    // which needs the play count to be raised before the rule runs; the balloon depends on
    // variable 223, and the advance is tried in either case.
    b.After({111}, {PlayedOnce(111), Hero(12, 1396, 732, 3), End(), VarNz(223), Balloon(8, 0), End(),
                    Advance109(), FM(1)});
    // NPC 502 gives way to NPC 504 at the same moment. The end of script 241 makes the same
    // exchange on a non-zero result, so a change to the position or numbers belongs in both rows.
    b.After({112},
            {VarNz(224), NpcOut(502), NpcIn(676, 860, 0, 504, 0, 0, 1, 8), End(), Advance109(), FM(1)});
    b.After({113}, {VarNz(225), NpcOut(503), End(), Advance109(), FM(1)});

    // Countdowns.
    b.After({129}, {ResultNz(), Mini(SCENE_GETTHEAI, 0, 3), End(), Lower(), CountdownIsZero(), Script(133),
                    End(), FS()});
    b.After({130}, {Lower(), CountdownIsZero(), Script(133), End(), FS()});

    // Mini-games.
    b.After({132}, {ResultZ(), FS(), End(), VarNz(229), Mini(SCENE_GETTHEAI, 0, 8), End(),
                    Mini(SCENE_GETTHEAI, 0, 3)});
    b.After({180, 181, 249, 253}, {Mini(SCENE_YAMA, 0)});
    b.After({250}, {ResultNz(), Mini(SCENE_YAMA, 0), End(), FS()});
    b.After({190, 195}, {Mini(SCENE_SASAKI, 2)});
    b.After({336}, {NpcOut(519), Mini(SCENE_SASAKI, 0)});
    // Losing the repeat, so to speak, is not a dead end: a zero result brings in NPC 85, and the
    // row of 339 removes it again before starting 337.
    b.After({338}, {ResultNz(), Mini(SCENE_SASAKI, 0), End(), NpcIn(804, 1612, 0, 85, 2, 3, 2, 8), FM(1)});
    b.After({227}, {Mini(SCENE_KAWARAWARI, 0)});
    b.After({228}, {ResultNz(), Mini(SCENE_KAWARAWARI, 0), End(), FM(1)});
    b.After({318}, {ResultNz(), Mini(SCENE_BATTING, 0), End(), FM(1)});
    b.After({320}, {ResultNz(), Mini(SCENE_BATTING, 0), End(), Balloon(28, 0), Balloon(10, 2), FM(1)});
    b.After({327, 329}, {ResultNz(), Mini(SCENE_HAMMERTHROW, 0), End(), FS()});

    // The mini-games' result scripts.
    b.After({191}, {Hero(4, 776, 712, 2), FS()});
    b.After({192}, {Entry(4), FS()});
    // The cards and the NPC are removed before the test, so they are gone whether script 374
    // follows or not.
    b.After({319},
            {CardOut(21), CardOut(22), NpcOut(10), Holds(TEST_ALLFLAGSATTWO), Script(374), End(), FS()});
    // A zero result keeps the cards and the NPC and ends at FS().
    b.After({321}, {ResultNz(), CardOut(21), CardOut(22), NpcOut(10), Script(319), End(), FS()});
    // Whichever of these scripts completes the condition starts 374, so their order does not
    // matter.
    b.After({328, 330, 337}, {Holds(TEST_ALLFLAGSATTWO), Script(374), End(), FS()});
    b.After({339}, {NpcOut(85), Script(337)});

    // Other rows.
    b.After({137}, {FlagB(), Clear(), Script(143)});
    // Goes back to 103, whose own row then sets clock 104.
    b.After({138}, {Script(103)});
    b.After({182, 183}, {Hero(4, 776, 712, 2), FS()});
    b.After({128, 237}, {FS()});
    b.After({239}, {VarNz(234), FS(), End(), FM(1)});
    b.After({240}, {VarEq(218, 2), FS(), End(), FM(1)});
    b.After({241}, {ResultNz(), NpcOut(502), NpcIn(676, 860, 0, 504, 0, 0, 1, 8), End(), FM(1)});
    b.After({247}, {NpcOut(19), Join(19), FM(1)});
    b.After({223}, {Balloon(61, 0), Balloon(62, 0), Balloon(7, 0), NpcOut(290), NpcOut(291), NpcOut(292),
                    NpcOut(293), NpcOut(294), NpcOut(295), NpcOut(296), FM(1)});
    b.After({124, 133, 141, 143, 388, 389}, {Title()});
    b.After({135, 136, 383, 384, 390}, {FM(0)});

    // Balloons and departures before the field map.
    b.After({121}, {Balloon(45, 0), FM(1)});
    b.After({142}, {Balloon(3, 1), FM(1)});
    b.After({229, 230}, {Balloon(7, 0), FM(1)});
    b.After({232}, {Balloon(21, 0), FM(1)});
    b.After({244}, {Balloon(8, 0), FM(1)});
    b.After({251}, {Balloon(4, 1), FM(1)});
    // Only the balloon depends on the variable; FM(1) stands after End() and ends both cases.
    b.After({224}, {VarNz(232), Balloon(60, 0), End(), FM(1)});
    b.After({233}, {ResultNz(), Balloon(63, 0), End(), FM(1)});
    b.After({235}, {VarNz(267), Balloon(2, 1), End(), FM(1)});
    b.After({314}, {VarNz(236), Balloon(73, 1), End(), FM(1)});
    b.After({324}, {ResultNz(), Balloon(78, 0), End(), FM(1)});
    b.After({386}, {VarNz(265), Balloon(5, 1), End(), FM(1)});
    b.After({126}, {NpcOut(514), FM(1)});
    b.After({131}, {NpcOut(515), FM(1)});
    b.After({201}, {NpcOut(2), FM(1)});
    b.After({310}, {NpcOut(19), FM(1)});
    b.After({317}, {NpcOut(518), FM(1)});
    b.After({348}, {NpcOut(5), FM(1)});
    b.After({313}, {NpcOut(28), Balloon(10, 0), FM(1)});
    b.After({122}, {VarNz(226), NpcOut(511), End(), FM(1)});
    b.After({219}, {ResultNz(), NpcOut(517), End(), FM(1)});

    // Every remaining key: the field map, nothing changed.
    b.After({107,
             108,
             120,
             125,
             127,
             139,
             140,
             193,
             Span(202, 206),
             Span(208, 212),
             Span(214, 218),
             221,
             225,
             226,
             231,
             234,
             236,
             238,
             242,
             243,
             245,
             246,
             301,
             302,
             Span(306, 308),
             312,
             315,
             316,
             322,
             323,
             325,
             326,
             Span(331, 335),
             Span(340, 347),
             Span(349, 373),
             375,
             376,
             Span(378, 381)},
            {FM(1)});
}

} // namespace Flow
