// The search game's rules on a hand-built crowd, without pictures or places: the pick, the time and its
// penalty, the time-out frame, the find and what follows it, the places and pictures of the modes.

#include "game/minigame/sasaki/CSceneSasaki.h"

#include "game/field/map/FieldGeometry.h"

#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using Vexa::POINT2DI;

// Points compared and printed as pairs.
std::pair<int, int> Pt(POINT2DI p)
{
    return {p.x, p.y};
}

// A game in its search state over characters standing at map points, the view at (700, -300).
class SasakiRules : public ::testing::Test
{
protected:
    // Builds the crowd and the character list in parallel, so index i names the same member in
    // both. Each test relies on that when it expects m_Hovered or a blink flag at a given index.
    void Crowd(std::initializer_list<std::pair<POINT2DI, int>> members)
    {
        // The reset comes first because the lines after it override the state, view and lists. It
        // also leaves mode 0, whose target id is 20, and the full 5940 frames that the time checks
        // count down from.
        m_Game.Reset(0);
        m_Game.m_State = SASAKISTATE_SEARCH;
        m_Game.m_Scroll = {700, -300};
        // Both vectors get their full size before the loop takes addresses into m_Crowd. Growing
        // m_Crowd afterwards could move its elements and leave every m_pChara dangling.
        m_Game.m_Crowd.resize(members.size());
        m_Game.m_Characters.resize(members.size());
        std::size_t i = 0;
        for (const auto& [point, id] : members)
        {
            WALKERINFO& w = m_Game.m_Crowd[i];
            w.m_Chara.SetPoint(point);
            w.m_Chara.m_CharaId = id;
            // Hit rectangles stay put only while members stand still, and the tests aim at fixed
            // drawing-space points.
            w.m_Wait = 1000; // standing still for the whole test
            m_Game.m_Characters[i].m_pChara = &w.m_Chara;
            ++i;
        }
    }
    // The screen point over a drawing-space point.
    POINT2DI Screen(POINT2DI draw) const { return {draw.x - m_Game.m_Scroll.x, draw.y - m_Game.m_Scroll.y}; }
    // Only the first of the n frames carries the click; the rest just hold the mouse at the same
    // screen point. A point from Screen() stays over its character only while the scroll is
    // unchanged, so tests use points well inside the view, such as (300, 290) for drawing point
    // (1000, -10).
    void Frames(int n, POINT2DI mouse, bool click = false)
    {
        for (int i = 0; i < n; ++i)
            m_Game.Step(mouse, click && i == 0);
    }

    CSceneSasakiImpl m_Game;
};

// Map (500, 500) is drawn at (1000, 0): its hit rectangle is (975, -80, 50, 85).
constexpr POINT2DI A{500, 500};
// These three points fit drawing x = map x + map y and drawing y = (map y - map x) / 2, so FRONT
// gives 496 + 504 = 1000 and (504 - 496) / 2 = 4. The rectangle here starts at x 983 and overlaps
// A's from 983 to 1024, which lets one point hit both, only A (980) or only this one (1030).
constexpr POINT2DI SAME_Y{504, 504}; // drawn at (1008, 0)
constexpr POINT2DI FRONT{496, 504};  // drawn at (1000, 4)

TEST_F(SasakiRules, ThePickTakesTheFrontmostAndKeepsTheEarlierOnEqualDepth)
{
    struct CASE
    {
        std::vector<POINT2DI> points;
        POINT2DI scroll;
        POINT2DI at; // drawing space
        // Index into points, or -1 when nothing is hit.
        int picked;
    };
    const CASE cases[] = {
        {{A, SAME_Y, FRONT}, {700, -300}, {1000, -10}, 2}, // the larger drawing y wins
        {{FRONT, A, SAME_Y}, {700, -300}, {1000, -10}, 0}, // wherever it stands in the list
        {{A, SAME_Y}, {700, -300}, {1000, -10}, 0},        // equal y: the earlier
        {{SAME_Y, A}, {700, -300}, {1000, -10}, 0},
        {{A, SAME_Y}, {700, -300}, {980, -10}, 0}, // only A holds the point
        {{A, SAME_Y}, {700, -300}, {1030, -10}, 1},
        {{A}, {700, -300}, {1025, -10}, -1}, // right and bottom edges are outside the rectangle
        {{A}, {700, -300}, {1000, 5}, -1},
        {{A}, {700, -300}, {975, -80}, 0},
        {{A}, {1026, -300}, {1000, -10}, -1}, // the rectangle ends left of the view
        {{A}, {1025, -300}, {1000, -10}, 0},  // touching the view's edge counts
        {{A}, {176, -300}, {1000, -10}, 0},   // its left edge on the view's right one
        {{A}, {174, -300}, {1000, -10}, -1},
        {{A}, {700, 6}, {1000, -10}, -1}, // the rectangle ends above the view
        {{A}, {700, -680}, {1000, -10}, 0},
        {{A}, {700, -681}, {1000, -10}, -1},
    };
    for (const CASE& c : cases)
    {
        // The subtraction gives the index only because c is a reference into cases; a copy would
        // break it.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        m_Game.Reset(0);
        // A deque keeps references to its elements valid across emplace_back, so the m_pChara
        // pointers taken in the loop hold. A growing vector could move the characters.
        std::deque<CHARAINFO> charas;
        m_Game.m_Characters.assign(c.points.size(), CharaObject());
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            charas.emplace_back();
            charas.back().SetPoint(c.points[i]);
            charas.back().m_CharaId = 30;
            m_Game.m_Characters[i].m_pChara = &charas.back();
        }
        m_Game.m_Scroll = c.scroll;
        EXPECT_EQ(m_Game.Pick(c.at), c.picked);
    }
}

TEST_F(SasakiRules, TheTimeRunsAFrameAFrameAndAWrongClickCostsSixHundredOverSixty)
{
    Crowd({{A, 30}});
    const POINT2DI over = Screen({1000, -10});
    // Hovering first, without a click, separates the plain cost of one frame from the cost of the
    // click that follows.
    Frames(1, over);
    EXPECT_EQ(m_Game.m_Hovered, 0);
    EXPECT_EQ(m_Game.m_Characters[0].m_IsBlink, 1);
    EXPECT_EQ(m_Game.m_Time, 5939);
    Frames(1, over, true);
    EXPECT_EQ(m_Game.m_Penalty, 60);
    EXPECT_EQ(m_Game.m_Time, 5938) << "the click frame itself costs one";
    Frames(60, over);
    EXPECT_EQ(m_Game.m_Penalty, 0);
    // Each penalty frame takes its own 1 plus 600 / 60 = 10, so 60 frames take 660 and leave 5278.
    EXPECT_EQ(m_Game.m_Time, 5938 - 60 * 11);
    Frames(1, over);
    EXPECT_EQ(m_Game.m_Time, 5938 - 660 - 1);
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_SEARCH);
}

TEST_F(SasakiRules, ASecondWrongClickRestartsThePenaltyWithoutAddingToIt)
{
    Crowd({{A, 30}});
    const POINT2DI over = Screen({1000, -10});
    Frames(1, over, true); // hovered and clicked on the same frame
    EXPECT_EQ(m_Game.m_Penalty, 60);
    Frames(29, over);
    EXPECT_EQ(m_Game.m_Penalty, 31);
    // This frame is still charged at the penalty rate before the counter goes back to 60. The 29
    // penalty frames before it, this one and the 60 after it make the 90 charged below.
    Frames(1, over, true); // its own penalty frame, then 60 again
    EXPECT_EQ(m_Game.m_Penalty, 60);
    Frames(60, over);
    EXPECT_EQ(m_Game.m_Penalty, 0);
    // 91 frames, 90 of them with a penalty.
    EXPECT_EQ(m_Game.m_Time, 5940 - 91 - 900);
}

TEST_F(SasakiRules, AClickOnEmptyGroundDoesNothing)
{
    // The target, id 20, is in the crowd but its rectangle ends at drawing y 5. The click at
    // (1200, 200) is under it, so it counts neither as a find nor as a wrong pick.
    Crowd({{A, 30}, {{600, 600}, 20}});
    const POINT2DI ground = Screen({1200, 200});
    Frames(1, ground, true);
    EXPECT_EQ(m_Game.m_Hovered, -1);
    EXPECT_EQ(m_Game.m_Penalty, 0);
    EXPECT_EQ(m_Game.m_Time, 5939);
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_SEARCH);
}

TEST_F(SasakiRules, LeavingACharacterEndsItsBlink)
{
    Crowd({{A, 30}, {{600, 600}, 31}});
    Frames(1, Screen({1000, -10}));
    EXPECT_EQ(m_Game.m_Characters[0].m_IsBlink, 1);
    Frames(1, Screen({1200, 0})); // the second one, drawn at (1200, 0)
    EXPECT_EQ(m_Game.m_Hovered, 1);
    EXPECT_EQ(m_Game.m_Characters[0].m_IsBlink, 0);
    EXPECT_EQ(m_Game.m_Characters[1].m_IsBlink, 1);
    Frames(1, Screen({1400, 200}));
    EXPECT_EQ(m_Game.m_Hovered, -1);
    EXPECT_EQ(m_Game.m_Characters[1].m_IsBlink, 0);
}

TEST_F(SasakiRules, ThePenaltyNeverTakesTheTimeBelowZeroAndTheTimeOutFails)
{
    Crowd({{A, 30}});
    // 15 - 11 leaves 4, and the next 11 would give -7, which must be held at 0.
    m_Game.m_Time = 15;
    m_Game.m_Penalty = 60;
    const POINT2DI away = Screen({1400, 200});
    Frames(1, away);
    EXPECT_EQ(m_Game.m_Time, 4);
    Frames(1, away);
    EXPECT_EQ(m_Game.m_Time, 0);
    // Reaching 0 does not end the game on that frame. The time-out is taken on the next one, which
    // starts with 0 left.
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_SEARCH);
    Frames(1, away);
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_END);
    EXPECT_EQ(m_Game.m_Result, 0);
    EXPECT_EQ(m_Game.m_Time, 0);
}

TEST_F(SasakiRules, TheTimeOutFrameStepsNoCrowdAndTakesNoHoverOrClick)
{
    // Id 20 is mode 0's target, so with time left this click would be a find. That makes the
    // result of 0 show that the time-out wins.
    Crowd({{A, 20}});
    // A small known value that must come through unchanged, as proof that the crowd was not
    // stepped.
    m_Game.m_Crowd[0].m_Wait = 5;
    m_Game.m_Time = 0;
    Frames(1, Screen({1000, -10}), true); // a click on the target on that very frame
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_END);
    EXPECT_EQ(m_Game.m_Result, 0);
    EXPECT_EQ(m_Game.m_Crowd[0].m_Wait, 5);
    EXPECT_EQ(m_Game.m_Hovered, -1);
    EXPECT_EQ(m_Game.m_Characters[0].m_IsBlink, 0);
    // END does nothing more.
    Frames(40, Screen({1000, -10}), true);
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_END);
    EXPECT_EQ(m_Game.m_Crowd[0].m_Wait, 5);
}

TEST_F(SasakiRules, AFindDarkensTheOthersForEighteenFramesAndEndsTheLastStageAfterThirtySeven)
{
    // The target stands in the middle so that the shading is checked on both sides of it, and the
    // find has to go by id rather than by list position.
    Crowd({{A, 30}, {{600, 600}, 20}, {{400, 400}, 31}});
    // Stage 2 is the last, so the find leads to END instead of a fade-out.
    m_Game.m_Stage = 2;
    const POINT2DI target = Screen({1200, -10});
    Frames(1, target, true);
    ASSERT_EQ(m_Game.m_State, SASAKISTATE_FOUND);
    // Taken after the find frame, which still costs its one frame of time.
    const int time = m_Game.m_Time;
    for (const int i : {0, 2})
    {
        EXPECT_EQ(m_Game.m_Characters[i].m_IsShade, 1);
        EXPECT_EQ(m_Game.m_Characters[i].m_Shade.start, 0);
        EXPECT_EQ(m_Game.m_Characters[i].m_Shade.end, 255);
        EXPECT_EQ(m_Game.m_Characters[i].m_Shade.step, 18);
    }
    EXPECT_EQ(m_Game.m_Characters[1].m_IsShade, 0);
    EXPECT_EQ(m_Game.m_Characters[1].m_IsBlink, 0);
    EXPECT_EQ(m_Game.m_FoundDelay.start, 255);
    EXPECT_EQ(m_Game.m_FoundDelay.step, 36);
    // The click passed here falls in the FOUND state and must change nothing.
    Frames(17, target, true);
    EXPECT_EQ(m_Game.m_TargetOnly, 0);
    // The 18th frame completes the 18-step darkening, and from then on only the target is left.
    Frames(1, target);
    EXPECT_EQ(m_Game.m_TargetOnly, 1);
    // 17 + 1 + 18 = 36 frames use up the 36-step delay, yet the state holds; the change comes on
    // the frame after.
    Frames(18, target);
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_FOUND);
    Frames(1, target);
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_END);
    EXPECT_EQ(m_Game.m_Result, 1);
    EXPECT_EQ(m_Game.m_Time, time) << "the time stands while the find is shown";
}

TEST_F(SasakiRules, AFindInAnEarlierStageFadesOutOverThirtySixFrames)
{
    Crowd({{{600, 600}, 20}});
    const POINT2DI target = Screen({1200, -10});
    Frames(1, target, true);
    const int time = m_Game.m_Time;
    Frames(37, target);
    ASSERT_EQ(m_Game.m_State, SASAKISTATE_FADEOUT);
    EXPECT_EQ(m_Game.m_Fade.start, 0);
    EXPECT_EQ(m_Game.m_Fade.end, 255);
    EXPECT_EQ(m_Game.m_Fade.step, 36);
    // The fade reaches 255 on its 36th frame, but the stage number and state stay as they are
    // until a further frame. The test stops short of that stage change.
    Frames(36, target);
    EXPECT_EQ(m_Game.m_State, SASAKISTATE_FADEOUT);
    EXPECT_EQ(m_Game.m_Fade.GetValue(), 255);
    EXPECT_EQ(m_Game.m_Stage, 0);
    EXPECT_EQ(m_Game.m_Time, time);
}

TEST(SasakiModes, PlacesPicturesAndTargetsByMode)
{
    struct CASE
    {
        int mode;
        // Indexed by stage, in playing order.
        int places[3];
        int target;
        const char* explanation;
    };
    const CASE cases[] = {
        {0, {SASAKIPLACE_ROAD, SASAKIPLACE_FRONTYARD, SASAKIPLACE_FOREST}, 20, "mini\\sasaki\\setumei.bmp"},
        {1,
         {SASAKIPLACE_FRONTYARD, SASAKIPLACE_ROOFTOP, SASAKIPLACE_FOREST},
         20,
         "mini\\sasaki\\setumei_h.bmp"},
        {2, {SASAKIPLACE_ROOFTOP, SASAKIPLACE_ROAD, SASAKIPLACE_FOREST}, 544, "mini\\sasaki\\setumei_j.bmp"},
    };
    for (const CASE& c : cases)
    {
        CSceneSasakiImpl game;
        game.Reset(c.mode);
        for (int stage = 0; stage < 3; ++stage)
            EXPECT_EQ(CSceneSasakiImpl::PlaceOf(c.mode, stage), c.places[stage]);
        EXPECT_EQ(game.GetTargetId(), c.target);
        EXPECT_EQ(Vexa::String::ToSJIS(game.GetExplanationFileName()), c.explanation);
    }
    struct PLACE
    {
        int place, mapIndex;
        POINT2DI scroll;
        bool small;
    };
    // PLACE is spelled out on each element because the loop's list type cannot be deduced from
    // bare braces.
    for (const PLACE& p : {PLACE{SASAKIPLACE_FRONTYARD, 1, {1560, -400}, false},
                           PLACE{SASAKIPLACE_FOREST, 10, {1725, -430}, true},
                           PLACE{SASAKIPLACE_ROOFTOP, 13, {1560, -300}, false},
                           PLACE{SASAKIPLACE_ROAD, 7, {1842, -301}, false}})
    {
        const CSceneSasakiImpl::PLACEINFO& info = CSceneSasakiImpl::InfoOf(p.place);
        EXPECT_EQ(info.mapIndex, p.mapIndex);
        EXPECT_EQ(Pt(info.firstScroll), Pt(p.scroll));
        EXPECT_EQ(info.small, p.small);
    }
}

TEST(SasakiModes, AModeOutsideTheTablePlaysAsModeZeroWithAWarning)
{
    // 3 is the first value past the table, and -1 needs a lower bound check as well as an upper
    // one.
    for (const int mode : {3, -1, 99})
    {
        // Declared inside the loop and before the game, so that each pass counts only the warnings
        // of its own Reset.
        vexatest::CapturedWarnings warnings;
        CSceneSasakiImpl game;
        game.Reset(mode);
        EXPECT_EQ(game.m_Mode, 0);
        EXPECT_EQ(game.GetPlace(), SASAKIPLACE_ROAD);
        EXPECT_EQ(Vexa::String::ToSJIS(game.GetExplanationFileName()), "mini\\sasaki\\setumei.bmp");
        // Must be an ASSERT, since the next check reads Lines()[0].
        ASSERT_EQ(warnings.Lines().size(), 1u) << mode;
        // The warning has to name the mode that was asked for, not the 0 it was replaced with.
        EXPECT_NE(warnings.Lines()[0].find("play mode " + std::to_string(mode)), std::string::npos)
            << warnings.Lines()[0];
    }
    // The counterpart: 2, the highest valid mode, must give no warning.
    vexatest::CapturedWarnings none;
    CSceneSasakiImpl game;
    game.Reset(2);
    EXPECT_TRUE(none.Lines().empty());
}

} // namespace
