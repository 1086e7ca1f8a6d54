/*
 * Builds, moves, draws and tests the hazards of the climb: opening windows, poured water, wall
 * patches, falling objects and lightning clouds. Each manager owns its objects, loads their
 * pictures, advances them once a frame and answers hit tests for one of the climber's boxes. They
 * meet through the view: the window manager raises its count of built rows, and the others read it
 * for their own pace. Positions are in the world and become screen heights for drawing, except
 * those of clouds, which are on the screen already. The windows need one Update between Initialize
 * and Start.
 */
#include "game/minigame/climber/ClimberHazards.h"

#include "game/minigame/CSceneMinigameBase.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>

using namespace Vexa;

namespace
{
const char* const SHEET_FILE = "mini\\crazy\\Parts.png";
const char* const BACKGROUND_FILE = "mini\\crazy\\bg.bmp";
const char* const THUNDER_FILE = "se\\mini\\crazy\\se0707350.wav";

constexpr RECT2DI WINDOW_FRAME{378, 566, 90, 160};
constexpr POINT2DF WINDOW_FRAME_CENTRE{46, 145};
constexpr RECT2DI WINDOW_PANE{468, 582, 88, 88};
constexpr POINT2DF WINDOW_PANE_CENTRE{44, 70};
constexpr RECT2DI BUCKET{212, 467, 60, 60};
constexpr POINT2DF BUCKET_CENTRE{30, 33};
constexpr POINT2DF STREAM_CENTRE{31, 12};
constexpr RECT2DI FALL_PICTURES[2] = {{147, 468, 60, 43}, {147, 525, 60, 85}};
constexpr POINT2DF WALL_CENTRE{34, 33};
constexpr RECT2DI ROCK{0, 537, 71, 112};
constexpr POINT2DF ROCK_CENTRE{34, 30};
constexpr POINT2DF CLOUD_CENTRE{72, 86};
constexpr RECT2DI BOLT{314, 565, 60, 90};
constexpr POINT2DF BOLT_CENTRE{30, 80};
constexpr float PI = 3.14159265f;
constexpr VECTOR3DF Z_AXIS{0, 0, 1};
constexpr VECTOR3DF Y_AXIS{0, 1, 0};

void Trace(const CSceneMinigameBase* trace, const char* word, std::initializer_list<int> numbers)
{
    if (trace)
        trace->Trace(word, numbers);
}

// Objects whose predicate holds are erased during the walk.
template <class T, class Pred> void EraseIf(std::list<boost::shared_ptr<T>>& list, Pred pred)
{
    for (auto it = list.begin(); it != list.end();)
        it = pred(**it) ? list.erase(it) : std::next(it);
}
} // namespace

// Only a real gap between the boxes returns false, so touching edges count as a hit: a box from 0
// to 10 meets one that starts at 10.
bool climber::Overlaps(const RECT2DF& a, const RECT2DF& b)
{
    return !(a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y);
}

void CClimbView::Initialize()
{
    m_Height = 0.0f;
    m_GoalHeight = climber::GOAL_HEIGHT;
    m_TotalRows = climber::TOTAL_ROWS;
    // The window manager raises this count and the walls, falling objects and clouds read it, so
    // zeroing it belongs together with initializing all of them.
    m_RowsBuilt = 0;
    m_Background.LoadFile(String::FromASCII(BACKGROUND_FILE));
}

CClimbObject::~CClimbObject() = default;

// ---- windows

void CCasement::Update()
{
    ++m_FrameCount;
    switch (m_State)
    {
    case CASEMENTSTATE_RATTLE:
        if (m_FrameCount < 30)
        {
            // Flips the opening of a closed window between 0 and 3 on frames 4, 8 and so on to 28.
            // Seven flips leave it at 3, so it waits slightly open until frame 61 and opens
            // further from there.
            if (m_FrameCount % 4 == 0)
                m_Open ^= 3;
        }
        else if (m_FrameCount >= 61)
        {
            m_State = CASEMENTSTATE_OPEN;
            m_FrameCount = 0;
        }
        break;
    case CASEMENTSTATE_OPEN:
        // Opens one pixel a frame up to 50, lets the hold time run down, then closes at the same
        // pace.
        if (m_Open < 50)
            ++m_Open;
        else if (m_Hold > 0)
            --m_Hold;
        else
        {
            m_State = CASEMENTSTATE_CLOSE;
            m_FrameCount = 0;
        }
        break;
    case CASEMENTSTATE_CLOSE:
        if (m_Open > 0)
            --m_Open;
        else
        {
            m_State = CASEMENTSTATE_CLOSED;
            m_FrameCount = 0;
        }
        break;
    default:
        break;
    }
}

void CCasement::Draw(CGraphic& graphic, const CClimbView& view)
{
    const float sy = view.ScreenY(m_Y);
    if (sy <= 0.0f || !m_pSheet)
        return;
    const float b = sy - 8.0f;
    const bool goal = m_State == CASEMENTSTATE_GOAL;
    // The dark opening comes first, then the lower pane raised by m_Open, the fixed upper pane and
    // the frame over them. The goal window has no lower pane, so it looks open.
    if (goal || m_Open > 0)
        graphic.FillRect(RECT2DF{m_X - 25.0f, b - 50.0f, 50.0f, 50.0f}, COLOR_A8R8G8B8{0, 0, 0, 255});
    if (!goal)
        graphic.DrawTexture(*m_pSheet, POINT2DF{m_X, b - static_cast<float>(m_Open)}, WINDOW_PANE,
                            WINDOW_PANE_CENTRE, 255);
    graphic.DrawTexture(*m_pSheet, POINT2DF{m_X, b - 50.0f}, WINDOW_PANE, WINDOW_PANE_CENTRE, 255);
    graphic.DrawTexture(*m_pSheet, POINT2DF{m_X, b}, WINDOW_FRAME, WINDOW_FRAME_CENTRE, 255);
}

// ---- water

void CWater::Update()
{
    ++m_FrameCount;
    // The water is created when its window starts to rattle. That pane is fully open at frame 108,
    // after 61 frames of rattling and 47 of opening from 3 to 50, so the bucket appears just
    // after.
    if (m_FrameCount <= 110)
        return;
    const int d = m_FrameCount - 110;
    // After the wait come 19 frames of fading in, then 20 frames of 9 degrees each, which tip the
    // bucket by half a circle. From frame 150 the stream drops 5 pixels a frame and lengthens to
    // at most 128.
    if (d < 20)
        m_Alpha += 12.0f;
    else if (d < 40)
    {
        m_Alpha = 255.0f;
        m_Angle += 9.0f;
    }
    else
    {
        m_StreamY -= 5.0f;
        m_StreamSource.h = std::min(128, m_StreamSource.h + 5);
    }
    // From 255 this takes 22 steps and ends at -9 on frame 206, before the manager may remove the
    // water at 210. Draw skips values of zero or less, which keeps a negative one out of the cast.
    if (d >= 75 && m_Alpha > 0.0f)
        m_Alpha -= 12.0f;
}

void CWater::Draw(CGraphic& graphic, const CClimbView& view)
{
    if (!m_pSheet)
        return;
    if (m_FrameCount - 110 >= 40 && !m_Hit)
        graphic.DrawTextureRotated(*m_pSheet, POINT2DF{m_StreamX, view.ScreenY(m_StreamY)}, m_StreamSource,
                                   STREAM_CENTRE, 255, PI, Z_AXIS);
    if (m_Alpha > 0.0f)
        graphic.DrawTextureRotated(*m_pSheet, POINT2DF{m_BucketX, view.ScreenY(m_BucketY)}, BUCKET,
                                   BUCKET_CENTRE, static_cast<std::uint8_t>(std::min(255.0f, m_Alpha)),
                                   m_Angle * 0.017453292f, Z_AXIS);
}

// ---- the simple pictures

void CFall::Draw(CGraphic& graphic, const CClimbView& view)
{
    if (m_pSheet)
        graphic.DrawTexture(*m_pSheet, POINT2DF{m_X, view.ScreenY(m_Y)}, FALL_PICTURES[m_Kind == 0 ? 0 : 1],
                            POINT2DF{30, CentreY()}, 255);
}

void CThunder::Draw(CGraphic& graphic, const CClimbView& view)
{
    if (m_pSheet)
        graphic.DrawTexture(*m_pSheet, POINT2DF{m_X, view.ScreenY(m_Y)}, BOLT, BOLT_CENTRE, 255);
}

void CWall::Draw(CGraphic& graphic, const CClimbView& view)
{
    if (m_pSheet)
        graphic.DrawTexture(*m_pSheet, POINT2DF{m_X, view.ScreenY(m_Y)}, m_Source, WALL_CENTRE, 255);
}

void CRock::Draw(CGraphic& graphic, const CClimbView& view)
{
    if (m_pSheet)
        graphic.DrawTexture(*m_pSheet, POINT2DF{m_X, view.ScreenY(m_Y)}, ROCK, ROCK_CENTRE, 255);
}

int CCloud::SourceX() const
{
    // A flash has two pictures, and the second begins on frame 6, the frame on which the manager
    // releases the bolt.
    if (m_State != CLOUDSTATE_FLASH)
        return 277;
    return m_FrameCount <= 5 ? 421 : 565;
}

void CCloud::Draw(CGraphic& graphic, const CClimbView&)
{
    // m_Y is used as a screen height, so the cloud keeps its place when the view rises. A
    // rightward cloud is the same picture turned half round the vertical axis.
    if (m_pSheet)
        graphic.DrawTextureRotated(*m_pSheet, POINT2DF{m_X, m_Y}, RECT2DI{SourceX(), 468, 144, 94},
                                   CLOUD_CENTRE, 255, m_Leftward ? 0.0f : PI, Y_AXIS);
}

bool CCloud::IsOver(const CClimbView& view, float cx, float cy) const
{
    // m_Fired stays set after the flash, so a cloud strikes at most once while crossing.
    if (m_State != CLOUDSTATE_DRIFT || m_Fired)
        return false;
    // Turns the cloud's screen height into a world height: with the view at 500 and the cloud at
    // 100 it is 1000, and his feet must be below 970. The 6 pixel band around him is wider than
    // the 2 pixel drift, so a cloud cannot jump over it.
    const float cloudWorldY = view.m_Height + 600.0f - m_Y;
    return cy < cloudWorldY - 30.0f && cy > view.m_Height && cx - 3.0f <= m_X && m_X < cx + 3.0f;
}

// ---- the window grid

void CCasementManager::Initialize()
{
    m_State = BUILD;
    m_Windows.clear();
    m_Water.clear();
    m_FrameCount = 0;
    m_Sheet.LoadFile(String::FromASCII(SHEET_FILE));
}

void CCasementManager::Start()
{
    m_State = RUNNING;
    m_FrameCount = 0;
}

bool CCasementManager::IsLoading()
{
    return m_Sheet.IsLoading();
}

void CCasementManager::AddRow(int row)
{
    // Windows are appended row by row, so the front of the list is the bottom row. RemoveBottomRow
    // and OpenRandomWindow rely on that order.
    for (int c = 0; c < climber::COLUMNS; ++c)
    {
        auto window = boost::make_shared<CCasement>();
        window->m_pSheet = &m_Sheet;
        window->m_X = climber::ColumnX(c);
        window->m_Y = climber::RowY(row);
        m_Windows.push_back(window);
    }
}

void CCasementManager::AddGoal(int row)
{
    auto window = boost::make_shared<CCasement>();
    window->m_pSheet = &m_Sheet;
    window->m_State = CASEMENTSTATE_GOAL;
    // Must match the column the climber walks to in his goal state.
    window->m_X = climber::ColumnX(2);
    window->m_Y = climber::RowY(row);
    m_Windows.push_back(window);
}

void CCasementManager::AddWater(float x, float y)
{
    auto water = boost::make_shared<CWater>();
    water->m_pSheet = &m_Sheet;
    water->m_BucketX = x;
    water->m_BucketY = y;
    // The stream starts 15 pixels below the bucket's point.
    water->m_StreamX = x;
    water->m_StreamY = y - 15.0f;
    m_Water.push_back(water);
}

void CCasementManager::RemoveBottomRow()
{
    for (int i = 0; i < climber::COLUMNS && !m_Windows.empty(); ++i)
        m_Windows.pop_front();
}

// The pause between picks grows with the climb: 70 frames up to 6 rows, 90 up to 12, then 100.
int CCasementManager::OpeningPeriod(int rowsBuilt)
{
    return rowsBuilt <= 6 ? 70 : rowsBuilt <= 12 ? 90 : 100;
}

void CCasementManager::OpenRandomWindow(const CClimbView& view)
{
    if (m_FrameCount % OpeningPeriod(view.m_RowsBuilt) != 0)
        return;
    // The bottom row is never picked; with no window above it there is nothing to pick.
    const int n = static_cast<int>(m_Windows.size()) - climber::COLUMNS;
    if (n <= 0)
        return;
    // Four rows of six make 24 windows, so the pick runs from 6 to 23. The goal window at the end
    // can be picked too, but it is not closed, so the next test drops it just like a window
    // already moving.
    const int index = climber::COLUMNS + static_cast<int>(GetRandom32() % static_cast<unsigned>(n));
    CCasement& window = **std::next(m_Windows.begin(), index);
    if (window.m_State != CASEMENTSTATE_CLOSED)
        return;
    // Gives 0 to 3, so about three picks in four just open the window, and one in four also pours
    // water.
    const int s = static_cast<int>((GetRandom32() % 400) / 100);
    const bool onScreen = view.ScreenY(window.m_Y) > 0.0f;
    if (s >= 1)
    {
        // Drawn before the test for the screen, so a plain pick uses the same number of random
        // values wherever its window stands.
        const int hold = static_cast<int>(GetRandom32() % 60);
        if (!onScreen)
            return;
        window.m_State = CASEMENTSTATE_RATTLE;
        window.m_FrameCount = 0;
        window.m_Hold = hold;
        Trace(m_pTrace, "open", {index, hold, 0});
    }
    else if (onScreen)
    {
        window.m_State = CASEMENTSTATE_RATTLE;
        window.m_FrameCount = 0;
        // Longer than the 0 to 59 of a plain opening, so the window starts to close only at frame
        // 199, well after the stream begins at 150.
        window.m_Hold = 90;
        AddWater(window.m_X, window.m_Y + 36.0f);
        Trace(m_pTrace, "open", {index, 90, 1});
    }
}

void CCasementManager::Update(CClimbView& view)
{
    if (m_State == BUILD)
    {
        // The first call builds rows 0 to 3 and brings the view's count to four. The windows then
        // stand still until Start.
        for (int r = 0; r < 4; ++r)
        {
            AddRow(r);
            ++view.m_RowsBuilt;
        }
        m_State = WAITING;
        m_FrameCount = 0;
        return;
    }
    if (m_State != RUNNING)
        return;
    const int r = view.m_RowsBuilt;
    ++m_FrameCount;
    // The six windows of a row share one height, so the first speaks for all. The new row's index
    // is the old count, and when it is the last of the total the goal window takes its place.
    if (!m_Windows.empty() && view.ScreenY(m_Windows.front()->m_Y) - 145.0f >= 600.0f)
    {
        RemoveBottomRow();
        if (r + 1 >= view.m_TotalRows)
            AddGoal(r);
        else
            AddRow(r);
        ++view.m_RowsBuilt;
        Trace(m_pTrace, "row", {r});
    }
    OpenRandomWindow(view);
    for (const auto& window : m_Windows)
        window->Update();
    for (auto it = m_Water.begin(); it != m_Water.end();)
    {
        CWater& water = **it;
        water.Update();
        // A stream that has hit is kept until frame 210 so that its bucket can finish fading. One
        // that missed must also have left the bottom of the screen.
        const bool gone =
            water.m_FrameCount >= 210 && (water.m_Hit || view.ScreenY(water.m_StreamY) - 115.0f >= 600.0f);
        it = gone ? m_Water.erase(it) : std::next(it);
    }
}

void CCasementManager::DrawWindows(CGraphic& graphic, const CClimbView& view)
{
    for (const auto& window : m_Windows)
        window->Draw(graphic, view);
}

void CCasementManager::DrawWater(CGraphic& graphic, const CClimbView& view)
{
    for (const auto& water : m_Water)
        water->Draw(graphic, view);
}

bool CCasementManager::IsHit(const RECT2DF& handBox) const
{
    // Looks at the opening, not the state, so a closing window still knocks him off until it is
    // back at 25.
    for (const auto& window : m_Windows)
        if (window->m_Open > 25 &&
            climber::Overlaps(RECT2DF{window->m_X - 21.0f, window->m_Y + 16.0f, 42.0f, 42.0f}, handBox))
            return true;
    return false;
}

bool CCasementManager::IsWaterHit(const RECT2DF& headBox)
{
    for (const auto& water : m_Water)
        if (water->m_FrameCount > 150 && !water->m_Hit &&
            climber::Overlaps(RECT2DF{water->m_StreamX - 10.0f, water->m_StreamY, 20.0f, 15.0f}, headBox))
        {
            // Marks the stream as spent: it costs one life at most and is no longer drawn.
            water->m_Hit = true;
            return true;
        }
    return false;
}

bool CCasementManager::IsGoal(const CClimbView& view, const RECT2DF& handBox) const
{
    if (view.m_RowsBuilt < view.m_TotalRows)
        return false;
    // The column is not tested. Getting his hand above the goal window's base anywhere in the row
    // is enough, since the climber then walks across by himself.
    for (const auto& window : m_Windows)
        if (window->m_State == CASEMENTSTATE_GOAL && window->m_Y < handBox.y)
            return true;
    return false;
}

// ---- wall patches

void CWallManager::Initialize()
{
    m_State = 0;
    m_Walls.clear();
    m_Rock.reset();
    m_RowCounter = 0;
    m_Sheet.LoadFile(String::FromASCII(SHEET_FILE));
}

bool CWallManager::IsLoading()
{
    return m_Sheet.IsLoading();
}

void CWallManager::AddRow(int row)
{
    // Rolls below 800 give no patch, those up to 1799 one and the last 200 two, which is 40, 50
    // and 10 percent.
    const int n = static_cast<int>(((GetRandom32() % 2000) + 200) / 1000);
    int previous = -1;
    for (int i = 0; i < n; ++i)
    {
        int slot = static_cast<int>(GetRandom32() % climber::COLUMNS);
        // Comparing with the previous slot alone keeps patches apart only because a row holds at
        // most two.
        while (slot == previous)
            slot = static_cast<int>(GetRandom32() % climber::COLUMNS);
        previous = slot;
        auto wall = boost::make_shared<CWall>();
        wall->m_pSheet = &m_Sheet;
        wall->m_X = climber::ColumnX(slot);
        wall->m_Y = 198.0f + 200.0f * static_cast<float>(row);
        m_Walls.push_back(wall);
        Trace(m_pTrace, "wall", {slot});
    }
}

void CWallManager::Update(const CClimbView& view)
{
    if (m_State == 0)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Of the opening rows only 1 and 3 can get patches. The counter ends at 4, level with
            // the view's count after the windows' first update.
            if (i == 1 || i == 3)
                AddRow(m_RowCounter);
            ++m_RowCounter;
        }
        m_State = 1;
        return;
    }
    EraseIf(m_Walls, [&](const CWall& wall) { return view.ScreenY(wall.m_Y) - 60.0f > 600.0f; });
    // Follows the window rows by at most one per frame and stops at 16. Rows 4, 6 and 7 can get
    // patches, while 5 and 8 stay free, like every third one after them.
    if (m_RowCounter < view.m_RowsBuilt && m_RowCounter + 1 < 17)
    {
        if ((m_RowCounter + 1) % 3 != 0)
            AddRow(m_RowCounter);
        ++m_RowCounter;
    }
    if (m_Rock)
    {
        ++m_Rock->m_FrameCount;
        // The rock hangs for 10 frames, then drops 2 pixels a frame and vanishes at frame 61,
        // about 100 pixels lower.
        if (m_Rock->m_FrameCount > 10)
            m_Rock->m_Y -= 2.0f;
        if (m_Rock->m_FrameCount > 60)
            m_Rock.reset();
    }
}

void CWallManager::DrawWalls(CGraphic& graphic, const CClimbView& view)
{
    for (const auto& wall : m_Walls)
        wall->Draw(graphic, view);
}

void CWallManager::DrawRock(CGraphic& graphic, const CClimbView& view)
{
    if (m_Rock)
        m_Rock->Draw(graphic, view);
}

bool CWallManager::IsHit(const RECT2DF& handBox)
{
    // A cracked patch stays in the list and is still drawn, but m_Hit takes it out of the test, so
    // the same spot does not knock him off again.
    for (const auto& wall : m_Walls)
        if (!wall->m_Hit &&
            climber::Overlaps(RECT2DF{wall->m_X - 25.0f, wall->m_Y - 20.0f, 50.0f, 40.0f}, handBox))
        {
            wall->m_Source.x += wall->m_Source.w; // the cracked picture stands beside the whole one
            wall->m_Hit = true;
            // There is room for one rock, so a new hit replaces one that is still falling.
            m_Rock = boost::make_shared<CRock>();
            m_Rock->m_pSheet = &m_Sheet;
            m_Rock->m_X = wall->m_X;
            m_Rock->m_Y = wall->m_Y;
            return true;
        }
    return false;
}

// ---- falling objects

void CFallManager::Initialize(bool harder)
{
    m_Running = false;
    m_Falls.clear();
    m_FrameCount = 0;
    m_Harder = harder;
    m_Sheet.LoadFile(String::FromASCII(SHEET_FILE));
}

void CFallManager::Start()
{
    m_FrameCount = 0;
    m_Running = true;
}

bool CFallManager::IsLoading()
{
    return m_Sheet.IsLoading();
}

void CFallManager::Schedule(bool harder, int c, int r, DUE (&due)[2])
{
    // A high of 0 marks an empty slot, which Update skips, so both are cleared first. Speeds are
    // in hundredths of a pixel: 400 and 300 mean 3 to 4 pixels a frame.
    due[0] = due[1] = DUE{};
    constexpr int third = climber::TOTAL_ROWS / 3;
    if (r < third)
    {
        // In the lowest third both modes drop one object at frames 80, 260, 440 and so on.
        if (c % 180 == 80)
            due[0] = {400, 300};
    }
    else if (r < 2 * third)
    {
        if (harder)
        {
            // Both slots can come due together: 900 is a multiple of 180 and leaves 20 when
            // divided by 220, so two objects start on that frame.
            if (c % 180 == 0)
                due[0] = {500, 300};
            if (c % 220 == 20)
                due[1] = {500, 400};
        }
        else
        {
            // Here the slots give frames such as 50, 300, 410 and 600. They do not coincide,
            // because a multiple of 300 leaves a multiple of 60 when divided by 360, not 50.
            if (c % 300 == 0)
                due[0] = {400, 300};
            if (c % 360 == 50)
                due[1] = {500, 400};
        }
    }
    else if (c % (harder ? 120 : 240) == 0)
        due[0] = {600, 400};
}

void CFallManager::Add(const CClimbView& view, float speed)
{
    auto fall = boost::make_shared<CFall>();
    fall->m_pSheet = &m_Sheet;
    fall->m_Speed = speed;
    // The x runs from 180 to 619, and the start lies 10 pixels above the top of the view, so the
    // object enters from out of sight.
    fall->m_X = static_cast<float>(GetRandom32() % 440 + 180);
    fall->m_Y = view.m_Height + 610.0f;
    fall->m_Kind = GetRandom32() % 3 != 0 ? 1 : 0;
    m_Falls.push_back(fall);
    Trace(m_pTrace, "fall", {static_cast<int>(fall->m_X), fall->m_Kind});
}

void CFallManager::Update(const CClimbView& view)
{
    // The count goes on while the view is not rising, so an object due at such a time is skipped,
    // not delayed.
    ++m_FrameCount;
    if (m_Running && view.IsRising())
    {
        DUE due[2];
        Schedule(m_Harder, m_FrameCount, view.m_RowsBuilt, due);
        for (const DUE& d : due)
            if (d.high != 0)
                Add(view, static_cast<float>(GetRandomRange(d.high, d.low)) / 100.0f);
    }
    for (auto it = m_Falls.begin(); it != m_Falls.end();)
    {
        CFall& fall = **it;
        fall.m_Y -= fall.m_Speed;
        it = view.ScreenY(fall.m_Y) - fall.CentreY() >= 600.0f ? m_Falls.erase(it) : std::next(it);
    }
}

void CFallManager::Draw(CGraphic& graphic, const CClimbView& view)
{
    for (const auto& fall : m_Falls)
        fall->Draw(graphic, view);
}

bool CFallManager::IsHit(const RECT2DF& headBox)
{
    for (auto it = m_Falls.begin(); it != m_Falls.end(); ++it)
        if (climber::Overlaps(RECT2DF{(*it)->m_X - 20.0f, (*it)->m_Y, 40.0f, 20.0f}, headBox))
        {
            // The object goes with the hit, so it cannot strike twice. The return has to follow at
            // once, because the iterator is no longer valid.
            m_Falls.erase(it);
            return true;
        }
    return false;
}

// ---- clouds and lightning

void CCloudManager::Initialize()
{
    m_State = 0;
    m_Clouds.clear();
    m_Bolts.clear();
    m_FrameCount = 0;
    m_LightningOff = false;
    m_Sheet.LoadFile(String::FromASCII(SHEET_FILE));
    m_Thunder.Load(SOUNDTYPE_SE, String::FromASCII(THUNDER_FILE), false);
}

bool CCloudManager::IsLoading()
{
    return m_Sheet.IsLoading() || m_Thunder.IsLoading();
}

void CCloudManager::AddCloud()
{
    auto cloud = boost::make_shared<CCloud>();
    cloud->m_pSheet = &m_Sheet;
    // Starts half a picture outside either edge and drifts towards the other side.
    cloud->m_X = GetRandom32() % 2 != 0 ? -72.0f : 872.0f;
    cloud->m_Y = static_cast<float>(86 + GetRandom32() % 50);
    cloud->m_Leftward = cloud->m_X >= 400.0f;
    m_Clouds.push_back(cloud);
    Trace(m_pTrace, "cloud", {static_cast<int>(cloud->m_X), static_cast<int>(cloud->m_Y)});
}

void CCloudManager::Update(const CClimbView& view, float climberX, float climberY)
{
    ++m_FrameCount;
    if (m_State == 0)
    {
        if (view.m_RowsBuilt >= 6)
        {
            // Counting starts afresh at six rows, so the first cloud comes 700 or 800 frames
            // later. Clouds do not reset the count: if the twelfth row is built just after frame
            // 1600, the next one is due at 2100, a multiple of 700.
            m_FrameCount = 0;
            m_State = 1;
        }
    }
    else if (view.IsRising() && m_FrameCount % (view.m_RowsBuilt >= 12 ? 700 : 800) == 0)
        AddCloud();
    for (auto it = m_Clouds.begin(); it != m_Clouds.end();)
    {
        CCloud& cloud = **it;
        ++cloud.m_FrameCount;
        if (cloud.m_State == CLOUDSTATE_DRIFT)
        {
            cloud.m_X += cloud.m_Leftward ? -2.0f : 2.0f;
            if (cloud.IsOver(view, climberX, climberY))
            {
                cloud.m_State = CLOUDSTATE_FLASH;
                cloud.m_FrameCount = 0;
            }
        }
        else
        {
            if (cloud.m_FrameCount == 6)
            {
                // Set even with the lightning off, so the cloud drifts on after frame 9 without
                // flashing again.
                cloud.m_Fired = true;
                if (!m_LightningOff)
                {
                    auto bolt = boost::make_shared<CThunder>();
                    bolt->m_pSheet = &m_Sheet;
                    bolt->m_X = cloud.m_X;
                    // The bolt starts 80 pixels below the cloud's point, given as a world height
                    // because, unlike the cloud, it falls through the world.
                    bolt->m_Y = view.m_Height + 600.0f - cloud.m_Y - 80.0f;
                    m_Bolts.push_back(bolt);
                    m_Thunder.Play(1);
                    Trace(m_pTrace, "bolt", {});
                }
            }
            else if (cloud.m_FrameCount > 9)
            {
                cloud.m_State = CLOUDSTATE_DRIFT;
                cloud.m_FrameCount = 0;
            }
        }
        // Only the edge it drifts towards is tested, since a new cloud begins out of sight at the
        // other one.
        const bool gone = cloud.m_Leftward ? cloud.m_X + 72.0f < 0.0f : cloud.m_X - 72.0f > 800.0f;
        it = gone ? m_Clouds.erase(it) : std::next(it);
    }
    for (auto it = m_Bolts.begin(); it != m_Bolts.end();)
    {
        (*it)->m_Y -= 7.0f;
        it = view.ScreenY((*it)->m_Y) - 80.0f > 600.0f ? m_Bolts.erase(it) : std::next(it);
    }
}

void CCloudManager::DrawClouds(CGraphic& graphic, const CClimbView& view)
{
    for (const auto& cloud : m_Clouds)
        cloud->Draw(graphic, view);
}

void CCloudManager::DrawBolts(CGraphic& graphic, const CClimbView& view)
{
    for (const auto& bolt : m_Bolts)
        bolt->Draw(graphic, view);
}

bool CCloudManager::IsHit(const RECT2DF& bodyBox)
{
    // The box is 30 wide and 60 high, starting 5 above the bolt's point. As with falling objects,
    // a bolt that hits is removed, so it costs one life at most.
    for (auto it = m_Bolts.begin(); it != m_Bolts.end(); ++it)
        if (climber::Overlaps(RECT2DF{(*it)->m_X - 15.0f, (*it)->m_Y + 5.0f, 30.0f, 60.0f}, bodyBox))
        {
            m_Bolts.erase(it);
            return true;
        }
    return false;
}
