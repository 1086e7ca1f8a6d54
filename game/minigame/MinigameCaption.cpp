/*
 * Animates the letter captions that open and close a mini-game. Each Update call is one frame:
 * letters wait a staggered delay, move along their y counter, then settle, a sequence all three
 * classes share through StepLetter. The class moves on only when every letter reports that it has
 * settled, holds the word, and then launches the letters (start, fail) or leaves them standing
 * (clear). Initialize must come first, as it requests the sheet and sets the counters.
 * CSceneMinigameBase reads m_State to time play and the end of the scene, so the state numbers
 * matter outside too.
 */
#include "game/minigame/MinigameCaption.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

using namespace Vexa;

namespace
{
constexpr int CELL = 96;
constexpr POINT2DF CELL_CENTRE{48.0f, 48.0f};
constexpr VECTOR3DF SCREEN_AXIS{0.0f, 0.0f, 1.0f};
constexpr float TURN = 6.2831855f;

// Top-left corners of the letters' cells in the sheet.
constexpr POINT2DI START_CELLS[CStartCaption::LETTERS] = {
    {0, 192}, {96, 192}, {192, 192}, {288, 192}, {0, 288}};
constexpr POINT2DI CLEAR_CELLS[CClearCaption::LETTERS] = {{96, 288}, {192, 288}, {288, 288},
                                                          {0, 384},  {96, 384},  {192, 384}};
constexpr POINT2DI FAIL_CELLS[CFailCaption::LETTERS] = {{0, 0},  {96, 0},  {192, 0},  {288, 0},
                                                        {0, 96}, {96, 96}, {192, 96}, {288, 96}};

// The rise starts out of sight: a centre at 664 puts the top of a 96-pixel cell at 616, below the
// 600-pixel screen. It overshoots to 236 and sinks back to 300.
constexpr int RISE_FROM = 664, RISE_TO = 236, RISE_STEPS = 20;
constexpr int SETTLE_TO = 300, SETTLE_STEPS = 10;
constexpr int HOLD_FRAMES = 60;

// Where the start letters fly off to.
constexpr POINT2DI FLY_TARGETS[CStartCaption::LETTERS] = {
    {-128, 100}, {100, 700}, {400, -128}, {700, 700}, {928, 100}};
constexpr int FLY_STEPS = 40, START_TURN_STEPS = 20;
constexpr int FLY_FINISHED = 50; // five letters on ten frames each

// Centre heights of one row of fail letters, in the order they are passed. The upper row drops
// from -192 to 348, rebounds to 252 and at last falls to 696. At rest the rows stand at 252 and
// 348, one cell apart, and both fall 444 pixels, which takes them below the screen.
struct FAILROW
{
    int dropFrom, landAt, bounceTo, fallTo;
};
constexpr int FAIL_X[4] = {276, 372, 468, 562};
constexpr FAILROW FAIL_ROWS[2] = {{-192, 348, 252, 696}, {-96, 396, 348, 792}};
constexpr int FALL_STEPS = 20, FAIL_TURN_STEPS = 10;

template <class T> CLinearCounter<T> Counter(T start, T end, int step)
{
    CLinearCounter<T> c;
    c.start = start;
    c.end = end;
    c.step = step;
    c.nowstep = 0;
    return c;
}

// A counter with step 0 counts as finished, so the start letters' x is not running until the
// launch gives it real steps.
template <class T> bool IsRunning(const CLinearCounter<T>& c)
{
    return c.step != 0 && c.nowstep < c.step;
}

// One frame of a letter that waits its delay, moves along its y counter, then once more to the settle
// point: true once it has got there.
bool StepLetter(int& delay, CLinearCounter<int>& y, int& state, int settleTo, int settleSteps)
{
    // A delay of n costs n frames without movement; this is what makes the letters follow one
    // another.
    if (delay != 0)
    {
        --delay;
        return false;
    }
    if (IsRunning(y))
    {
        ++y.nowstep;
        return false;
    }
    // The change to the settling move takes a frame of its own. A letter with delay d and 20 + 10
    // steps therefore reports true from frame d + 20 + 1 + 10 + 1 on: frame 32 for the first
    // letter, 72 for the fifth. It must enter with state 0, or the settling move is skipped.
    if (state == 0)
    {
        y = Counter(y.GetValue(), settleTo, settleSteps);
        state = 1;
        return false;
    }
    return true;
}

// Advances a spinning angle one frame; a full turn wraps to 0 and counts a lap.
void StepAngle(CLinearCounter<float>& angle, int& lap)
{
    // Wraps on reaching step, so a full turn and 0 are not both shown. With 20 steps, the 40-frame
    // flight makes exactly two turns.
    if (++angle.nowstep >= angle.step)
    {
        angle.nowstep = 0;
        ++lap;
    }
}

RECT2DI CellRect(const POINT2DI& corner)
{
    return RECT2DI{corner.x, corner.y, CELL, CELL};
}

POINT2DF At(int x, int y)
{
    return POINT2DF{static_cast<float>(x), static_cast<float>(y)};
}
} // namespace

mstring MinigameCaptionSheetName()
{
    return String::FromASCII("mini\\common\\micom001.png");
}

// ---- Start -------------------------------------------------------------------------------------------

void CStartCaption::Initialize()
{
    m_Texture.LoadFile(MinigameCaptionSheetName());
    m_State = 0;
    m_StartCount = 1;
    m_HoldCount = 0;
    m_FinishedCount = 0;
    for (int i = 0; i < LETTERS; ++i)
    {
        LETTER& l = m_Letters[i];
        // Centres at 133, 266, 399, 532 and 665, spread evenly over the 800-pixel width.
        const int x = 133 * (i + 1);
        l.x = Counter(x, x, 0);
        l.y = Counter(RISE_FROM, RISE_TO, RISE_STEPS);
        l.angle = Counter(0.0f, 0.0f, 0);
        l.lap = 0;
        l.trail.clear();
        l.state = 0;
        l.delay = 10 * i;
        l.cell = i;
    }
}

void CStartCaption::Update()
{
    switch (m_State)
    {
    case 0:
        // Decrements before testing, so a count of 1 or less leaves on the first update and a
        // count of 30 on the 30th.
        if (--m_StartCount <= 0)
            m_State = 1;
        break;
    case 1:
    {
        int done = 0;
        // Counted afresh each frame. A settled letter keeps returning true, so the sum reaches
        // LETTERS when the last one arrives.
        for (LETTER& l : m_Letters)
            done += StepLetter(l.delay, l.y, l.state, SETTLE_TO, SETTLE_STEPS) ? 1 : 0;
        if (done == LETTERS)
        {
            m_HoldCount = HOLD_FRAMES;
            m_State = 2;
        }
        break;
    }
    case 2:
        // Sixty updates count down and the next one launches the letters, each from where it
        // stands.
        if (m_HoldCount != 0)
        {
            --m_HoldCount;
            break;
        }
        for (int i = 0; i < LETTERS; ++i)
        {
            LETTER& l = m_Letters[i];
            l.x = Counter(l.x.GetValue(), FLY_TARGETS[i].x, FLY_STEPS);
            l.y = Counter(l.y.GetValue(), FLY_TARGETS[i].y, FLY_STEPS);
            l.angle = Counter(0.0f, TURN, START_TURN_STEPS);
            l.lap = 0;
            l.state = 3;
        }
        m_State = 3;
        break;
    case 3:
        for (LETTER& l : m_Letters)
        {
            // Recorded before the move, so the newest trail entry lies one step behind the letter.
            // At the target the letter goes on recording, and after ten frames the whole trail has
            // caught up with it off screen.
            l.trail.push_back(TRAIL{l.x.GetValue(), l.y.GetValue(), l.angle.GetValueUnclamped()});
            if (l.trail.size() > TRAIL_LENGTH)
                l.trail.pop_front();
            // x and y are launched with the same number of steps, so testing x covers both.
            if (IsRunning(l.x))
            {
                ++l.x.nowstep;
                ++l.y.nowstep;
                StepAngle(l.angle, l.lap);
            }
            else
            {
                ++m_FinishedCount;
            }
        }
        // An exact comparison, which works because all five letters arrive together and add 5 a
        // frame: 5, 10, up to 50 on the tenth frame. Another number of letters or unequal flight
        // lengths could step over 50 and leave the caption in state 3.
        if (m_FinishedCount == FLY_FINISHED)
            m_State = 4;
        break;
    default:
        break;
    }
}

void CStartCaption::Draw(CGraphic& graphic)
{
    // States 0 and 4 draw nothing.
    if (m_State == 1 || m_State == 2)
    {
        for (const LETTER& l : m_Letters)
            graphic.DrawTexture(m_Texture, At(l.x.GetValue(), l.y.GetValue()), CellRect(START_CELLS[l.cell]),
                                CELL_CENTRE, 255);
    }
    else if (m_State == 3)
    {
        for (const LETTER& l : m_Letters)
        {
            const RECT2DI cell = CellRect(START_CELLS[l.cell]);
            // The faint trail goes first so that the letter itself lies on top of it.
            for (const TRAIL& t : l.trail)
                graphic.DrawTextureRotated(m_Texture, At(t.x, t.y), cell, CELL_CENTRE, 48, t.angle,
                                           SCREEN_AXIS);
            graphic.DrawTextureRotated(m_Texture, At(l.x.GetValue(), l.y.GetValue()), cell, CELL_CENTRE, 255,
                                       l.angle.GetValueUnclamped(), SCREEN_AXIS);
        }
    }
}

// ---- Clear -------------------------------------------------------------------------------------------

void CClearCaption::Initialize()
{
    m_Texture.LoadFile(MinigameCaptionSheetName());
    m_State = 0;
    m_HoldCount = 0;
    for (int i = 0; i < LETTERS; ++i)
    {
        LETTER& l = m_Letters[i];
        l.cell = i;
        // Centres from 114 to 684, evenly spaced over the screen width.
        l.x = 114 * (i + 1);
        l.y = Counter(RISE_FROM, RISE_TO, RISE_STEPS);
        l.state = 0;
        l.delay = 10 * i;
    }
}

void CClearCaption::Update()
{
    if (m_State != 0)
        return;
    int done = 0;
    for (LETTER& l : m_Letters)
        done += StepLetter(l.delay, l.y, l.state, SETTLE_TO, SETTLE_STEPS) ? 1 : 0;
    if (done != LETTERS)
        return;
    // Counts up instead of down, and only once every letter has settled. The sixth letter settles
    // on update 82, sixty updates raise the count, and update 142 sets state 1.
    if (m_HoldCount == HOLD_FRAMES)
        m_State = 1;
    else
        ++m_HoldCount;
}

void CClearCaption::Draw(CGraphic& graphic)
{
    // In every state: the caption stays until the scene ends.
    for (const LETTER& l : m_Letters)
        graphic.DrawTexture(m_Texture, At(l.x, l.y.GetValue()), CellRect(CLEAR_CELLS[l.cell]), CELL_CENTRE,
                            255);
}

// ---- Fail --------------------------------------------------------------------------------------------

void CFailCaption::Initialize()
{
    m_Texture.LoadFile(MinigameCaptionSheetName());
    m_State = 0;
    m_HoldCount = 0;
    for (int i = 0; i < LETTERS; ++i)
    {
        LETTER& l = m_Letters[i];
        // Four letters to a row: letter 5 is in row 1, column 1, so it stands at x 372 and drops
        // from -96 to 396.
        const FAILROW& row = FAIL_ROWS[i / 4];
        l.cell = i;
        l.x = FAIL_X[i % 4];
        l.y = Counter(row.dropFrom, row.landAt, RISE_STEPS);
        l.angle = Counter(0.0f, 0.0f, 0);
        l.lap = 0;
        l.state = 0;
        l.delay = 10 * i;
    }
}

void CFailCaption::Update()
{
    switch (m_State)
    {
    case 0:
    {
        int done = 0;
        for (int i = 0; i < LETTERS; ++i)
        {
            LETTER& l = m_Letters[i];
            // The rebound height differs by row, unlike the single SETTLE_TO of the other
            // captions. The eighth letter has delay 70 and settles on update 102.
            done += StepLetter(l.delay, l.y, l.state, FAIL_ROWS[i / 4].bounceTo, SETTLE_STEPS) ? 1 : 0;
        }
        if (done == LETTERS)
        {
            m_HoldCount = HOLD_FRAMES;
            m_State = 1;
        }
        break;
    }
    case 1:
        if (m_HoldCount != 0)
        {
            --m_HoldCount;
            break;
        }
        for (int i = 0; i < LETTERS; ++i)
        {
            LETTER& l = m_Letters[i];
            // Starts from bounceTo, which is where StepLetter left the letter, so there is no
            // jump.
            l.y = Counter(FAIL_ROWS[i / 4].bounceTo, FAIL_ROWS[i / 4].fallTo, FALL_STEPS);
            l.angle = Counter(0.0f, TURN, FAIL_TURN_STEPS);
            l.lap = 0;
            l.state = 3;
        }
        m_State = 2;
        break;
    case 2:
    {
        int finished = 0;
        for (LETTER& l : m_Letters)
        {
            if (IsRunning(l.y))
            {
                // Drifts one pixel to the right per frame, 20 in the whole fall: the first letter
                // goes from 276 to 296.
                ++l.x;
                ++l.y.nowstep;
                StepAngle(l.angle, l.lap);
            }
            else
            {
                ++finished;
            }
        }
        // The fall has no trail to wait for, so the caption ends on the first frame that finds all
        // letters down, 21 updates after the launch.
        if (finished == LETTERS)
            m_State = 3;
        break;
    }
    default:
        break;
    }
}

void CFailCaption::Draw(CGraphic& graphic)
{
    // Nothing is drawn in state 3, so if the jingle outlasts the fall, only the game's picture
    // remains until the scene ends.
    if (m_State == 0 || m_State == 1)
    {
        for (const LETTER& l : m_Letters)
            graphic.DrawTexture(m_Texture, At(l.x, l.y.GetValue()), CellRect(FAIL_CELLS[l.cell]), CELL_CENTRE,
                                255);
    }
    else if (m_State == 2)
    {
        for (const LETTER& l : m_Letters)
            graphic.DrawTextureRotated(m_Texture, At(l.x, l.y.GetValue()), CellRect(FAIL_CELLS[l.cell]),
                                       CELL_CENTRE, 255, l.angle.GetValueUnclamped(), SCREEN_AXIS);
    }
}
