// The second branch (story clock and scripts 400 to 999): from script 400 to its endings.

#include "game/app/scene/SceneId.h"
#include "game/story/FlowTable.h"

namespace Flow
{
using namespace Build;

// Builds a branch in which most stages run against a countdown: one row sets it together with the
// clock, later rows lower it after a script, and a countdown at zero starts a script that ends at
// the title. Reaching the goal of a stage moves the clock and sets the countdown anew or to -1.
// Script 600 forks the branch, to clock 610 or to clock 900. Arrivals at some clocks store a
// number for the chosen place instead of starting a script.
void BuildBranch400(CBranch& b)
{
    b.Arrive(410, 10, {Script(403)});
    // The arrivals of clocks 420 and 430 share variable 241 without overlap: 1 to 3 are stored at
    // clock 420 and 4 to 6 at clock 430. The end of script 409 sets it back to 0.
    b.Arrive(420, 7, {Var(241, 3), FM(1)});
    b.Arrive(420, 13, {Var(241, 1), FM(1)});
    b.Arrive(420, 20, {Var(241, 2), FM(1)});
    b.Arrive(430, 1, {Var(241, 6), FM(1)});
    b.Arrive(430, 2, {Var(241, 4), FM(1)});
    b.Arrive(430, 10, {Var(241, 5), FM(1)});
    b.Arrive(440, 10, {Script(420)});
    b.Arrive(510, 9, {Script(501)});
    b.Arrive(510, 17, {Script(505)});
    b.Arrive(610, 34, {Script(608)});
    b.Arrive(620, 2, {Script(611)});
    b.Arrive(620, 4, {Script(610)});
    b.Arrive(710, 20, {Script(701)});
    b.Arrive(710, 22, {Script(710)});
    b.Arrive(910, 11, {Script(904)});
    b.Arrive(920, 13, {Script(908)});
    b.Arrive(930, 1, {Var(261, 2), FM(1)});
    b.Arrive(930, 4, {Var(261, 1), FM(1)});
    b.ArriveEach(930, {2, 5, 12, 14, 18, 19, 20}, {912, 913, 921, 920, 919, 917, 918});
    // One rule for whatever place is reached. The six AtPlace blocks only store a number and do
    // not end the rule, so the choice of script follows in each case: 923 first, 924 once 923 is
    // played, then 925. Reaching place 16 first stores 4 in variable 262 and starts 923; a place
    // not listed leaves 262 as it was.
    b.Arrive(940, ANY_PLACE,
             {AtPlace(31),   Var(262, 1), End(),       AtPlace(14), Var(262, 2),   End(),       AtPlace(20),
              Var(262, 3),   End(),       AtPlace(16), Var(262, 4), End(),         AtPlace(7),  Var(262, 5),
              End(),         AtPlace(15), Var(262, 6), End(),       Unplayed(923), Script(923), End(),
              Unplayed(924), Script(924), End(),       Script(925)});

    // The main line.
    b.After({400}, {Clock(410), Join(1), Join(4), FS()});
    b.After({403}, {Clock(420), Countdown(6), Leave(1), Leave(4), FS()});
    // The countdown is lowered before it is tested, so the script that uses up the last of it
    // leads straight to 424 and the title. Tested first, it would allow one script more.
    b.After({404, 405, 423}, {Lower(), CountdownIsZero(), Script(424), End(), Hero(11, 1236, 732, 3), FS()});
    b.After({406}, {Clock(430), Countdown(6), FS()});
    b.After({407, 408, 425}, {Lower(), CountdownIsZero(), Script(426), End(), Hero(11, 1236, 732, 3), FS()});
    b.After({409}, {Clock(435), Countdown(-1), Var(241, 0), Mini(SCENE_BOMBER, 0)});
    b.After({410, 411}, {Script(412)});
    b.After({412}, {Clock(440), Hero(11, 1236, 732, 3), FM(1)});
    b.After({420}, {Script(421)});
    // Variable 256 is set to 1 here and back to 0 at the end of 427, the way out of this stage
    // through script 422.
    b.After({421}, {Clock(450), Countdown(6), Var(256, 1), Hero(21, 1260, 1500, 1), FM(1)});
    b.After({427}, {Var(256, 0), Script(422)});
    b.After({428}, {Lower(), CountdownIsZero(), Script(429), End(), Hero(21, 1260, 1500, 1), FM(1)});
    b.After({422}, {Clock(500), Clear(), Script(500)});
    b.After({500}, {Clock(510), Join(1), Join(4), FS()});
    b.After({505}, {Join(15), Clock(530), FS()});
    b.After({506}, {Clock(510), FS()});
    b.After({507}, {VarNz(242), Clock(520), Mini(SCENE_SHOOTER, 0), End(), FM(1)});
    b.After({508}, {Mini(SCENE_SHOOTER, 0)});
    // Scripts 509 and 515 each test their own variable, 204 or 212. At 2 the story leaves through
    // 516 for clock 600; otherwise 506 puts the clock back to 510.
    b.After({509}, {VarEq(204, 2), Script(516), End(), Script(506)});
    b.After({514}, {ResultNz(), Script(515), End(), Title()});
    b.After({515}, {Leave(15), VarEq(212, 2), Script(516), End(), Script(506)});
    b.After({516}, {Clock(600), Clear(), Script(600)});
    // Variable 260 is tested before the result, so when it is set the story goes to clock 900 even
    // on a zero result. Only with 260 at zero does the result decide between clock 610 and the
    // title.
    b.After({600}, {VarNz(260), Clock(900), CardsClear(), Script(900), End(), //
                    ResultNz(), Clock(610), Hero(41, 1236, 732, 3), Countdown(-1), FM(0), End(), Title()});
    b.After({608}, {Clock(620), FS()});
    b.After({611}, {Clock(630), FS()});
    b.After({614},
            {ResultNz(), Clock(640), Countdown(3), Join(1), Hero(31, 964, 932, 0), FM(1), End(), Title()});
    b.After({615}, {Lower(), CountdownIsZero(), Script(616), End(), Hero(31, 964, 932, 0), FM(1)});
    // A non-zero result stops the countdown that 614 started and lets member 1 leave again. A zero
    // result goes to 616 at once, whatever is left of the countdown.
    b.After({617}, {ResultNz(), Clock(650), Countdown(-1), Leave(1), FS(), End(), Script(616)});
    b.After({626}, {Clock(700), Clear(), Script(700)});
    b.After({700}, {Clock(710), FS()});
    b.After({710}, {Script(711)});
    b.After({711}, {ResultNz(), Script(712), End(), Title()});
    // The countdown is stopped in both cases; only the step to clock 720 depends on the result.
    b.After({712}, {Countdown(-1), ResultNz(), Clock(720), End(), FS()});
    b.After({713}, {Mini(SCENE_SHOOTER, 1)});
    b.After({714}, {ResultNz(), Mini(SCENE_SHOOTER, 1), End(), Script(719)});
    b.After({715}, {Script(719)});
    b.After({719}, {Script(720)});
    b.After({720}, {Script(721)});
    b.After({721}, {Clock(800), Clear(), Script(800)});
    b.After({800}, {Script(801)});
    b.After({802}, {Script(803)});
    b.After({801}, {ResultNz(), Script(802), End(), Title()});
    b.After({803}, {ResultNz(), Script(804), End(), Title()});
    b.After({804}, {ResultNz(), Script(805), End(), Title()});
    b.After({805}, {FlagA(), Title()});
    b.After({900}, {Clock(910), FS()});
    b.After({904}, {Clock(920), FS()});
    b.After({908}, {Countdown(3), Clock(930), FS()});
    b.After({909}, {Lower(), CountdownIsZero(), Script(910), End(), Hero(31, 1312, 720, 0), FS()});
    // Scripts 914 and 915 are left out of the set, as they belong to the countdown: 914 lowers it
    // and 915 leads to the title. The nine others may be played in any order, and the last of them
    // starts 922.
    b.After({911, 912, 913, Span(916, 921)}, {Holds(TEST_PLAYEDNINEOF911TO921), Script(922), End(), FS()});
    b.After({914}, {Lower(), CountdownIsZero(), Script(915), End(), Hero(31, 1312, 720, 0), FS()});
    b.After({922}, {Countdown(3), Clock(940), FS()});
    b.After({925}, {Script(926)});
    b.After({926}, {Script(927)});
    b.After({927}, {ResultNz(), Script(928), End(), Title()});
    b.After({424, 426, 429, 510, 616, 910, 915, 928}, {Title()});

    // The clock-600 stage.
    b.After({601}, {Balloon(10, 0), Holds(TEST_PLAYEDALL604TO606), FM(1), End(), FM(0)});
    b.After({602}, {Balloon(20, 0), Holds(TEST_PLAYEDALL604TO606), FM(1), End(), FM(0)});
    b.After({603}, {Balloon(19, 0), Holds(TEST_PLAYEDALL604TO606), FM(1), End(), FM(0)});
    // The narrower case comes first. With 604 to 606 and also 607 played the row ends at FM(1);
    // with the three played but not 607, it starts 607; otherwise it ends at FM(0). So if 606 is
    // the last of the three, its end starts 607.
    b.After({604}, {Balloon(4, 0), Holds(TEST_PLAYEDALL604TO606), Played(607), FM(1), End(),
                    Holds(TEST_PLAYEDALL604TO606), Script(607), End(), FM(0)});
    b.After({605}, {Balloon(22, 0), Holds(TEST_PLAYEDALL604TO606), Played(607), FM(1), End(),
                    Holds(TEST_PLAYEDALL604TO606), Script(607), End(), FM(0)});
    b.After({606}, {Balloon(14, 0), Holds(TEST_PLAYEDALL604TO606), Played(607), FM(1), End(),
                    Holds(TEST_PLAYEDALL604TO606), Script(607), End(), FM(0)});
    b.After({607}, {FM(1)});

    // Other rows.
    b.After({620}, {Hero(31, 1312, 720, 0), FS()});
    b.After({501, 610, 618, 619, 701, 923, 924}, {FS()});
    b.After({702}, {Balloon(12, 0), FS()});
    b.After({707}, {Balloon(17, 0), FS()});
    b.After({621}, {Balloon(12, 0), FM(1)});
    b.After({623}, {Balloon(4, 0), FM(1)});
    b.After({624}, {Balloon(6, 0), FM(1)});
    b.After({716}, {Balloon(15, 0), FM(1)});
    b.After({717}, {Balloon(4, 0), FM(1)});
    b.After({718}, {Balloon(7, 0), FM(1)});
    b.After({504}, {NpcOut(91), FM(1)});
    b.After({622}, {NpcOut(3), FM(1)});
    b.After({704}, {NpcOut(4), FM(1)});
    b.After({901}, {NpcOut(119), FM(1)});
    b.After({401, 402, Span(414, 419), 502, 503, Span(511, 513), 609, 612, 613, 625, 627, 703, 705, 706, 708,
             709, 902, 903, Span(905, 907)},
            {FM(1)});
}

} // namespace Flow
