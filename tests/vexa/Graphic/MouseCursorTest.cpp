#include "vexa/Graphic/CMouseCursor.h"

#include "DrawingTestSupport.h"
#include "MouseCursorFiles.h"
#include "fixtures/WorkingDir.h"
#include "support/FakeInputDrivers.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

// The first vertex of one drawn quad: its top-left corner and texture u.
struct Quad
{
    float x, y, u;
    bool operator==(const Quad&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Quad& q)
{
    return os << "(" << q.x << ", " << q.y << ", u " << q.u << ")";
}

struct MouseCursorTest : ::testing::Test
{
    vexatest::ScopedWorkingDir dir;
    Vexa::CStorageCore storage;
    Vexa::RENDERFRAME frame;
    Vexa::CGraphic graphic;
    boost::shared_ptr<vexatest::FakeMouseDriver> driver = boost::make_shared<vexatest::FakeMouseDriver>();
    Vexa::CMouse mouse;
    Vexa::CMouseCursor cursor;

    void SetUp() override
    {
        cursortest::WriteFiles(dir.Path());
        storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &Vexa::LoadTexture);
        storage.Initialize();
        graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, &frame, {});
        mouse.Initialize(driver);
    }

    void TearDown() override { cursor.m_File.Release(); }

    void Load()
    {
        cursor.LoadFile(Vexa::String::FromASCII("system\\mouse.xml"));
        const auto& file = cursor.m_File.GetFile();
        ASSERT_TRUE(file);
        for (int i = 0; i < 10000 && file->texture.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(file->texture.IsLoading());
    }

    // One frame of the application: the mouse at client (x, y), then the cursor's update and drawing.
    std::vector<Quad> Frame(int x, int y, bool update = true)
    {
        driver->x = x;
        driver->y = y;
        mouse.UpdateFrame();
        if (update)
            cursor.UpdateFrame();
        frame.messages.clear();
        cursor.Draw(mouse, graphic);
        std::vector<Quad> quads;
        for (const auto& quad : drawingtest::Draws<Vexa::VERTEX_SPRITE>(frame))
            quads.push_back({quad.at(0).x, quad.at(0).y, quad.at(0).u});
        return quads;
    }

    bool Shown() { return !Frame(10, 10, false).empty(); }
};

// Sprite 0 and sprite 1 at the mouse position (x, y): each cell's top-left corner is the position less
// the part's centre point, less the half texel of the 2D placement.
std::vector<Quad> Sprite0(float x, float y)
{
    return {{x - 4.5f, y - 2.5f, 0.0f}};
}
std::vector<Quad> Sprite1(float x, float y)
{
    return {{x + 5.5f, y - 2.5f, 0.0f}, {x - 4.5f, y - 2.5f, 0.5f}};
}

TEST_F(MouseCursorTest, FollowsTheMouseAndShowsEveryEntryForItsDuration)
{
    Load();
    EXPECT_EQ(cursor.m_Mode, (std::deque<int>{0}));
    // The pointer moves every frame; animation 0 shows sprite 0 for 3 frames and sprite 1 for 2, and
    // loops through its jump.
    const int sprites[] = {0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1};
    for (int i = 0; i < 14; ++i)
    {
        SCOPED_TRACE(i);
        const int x = 100 + 7 * i, y = 300 - 11 * i;
        EXPECT_EQ(Frame(x, y), sprites[i] == 0 ? Sprite0(x, y) : Sprite1(x, y));
    }

    // An animation without a jump stays on its last sprite.
    cursor.SetAnimation(1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Frame(50, 60), Sprite1(50, 60)) << i;
    EXPECT_EQ(cursor.m_FramesLeft, -1);

    // Loading again starts animation 0 with one shown mode level.
    cursor.m_Mode = {-1, -1};
    Load();
    EXPECT_EQ(cursor.m_Mode, (std::deque<int>{0}));
    EXPECT_EQ(Frame(10, 20, false), Sprite0(10, 20));
    EXPECT_EQ(cursor.m_FramesLeft, 3);
}

TEST_F(MouseCursorTest, DrawnAtTheMappedPositionOnlyOverTheSourceRectangle)
{
    Load();
    mouse.SetSourceRect(100, 50, 1600, 1200); // a window twice the virtual screen, its picture offset
    const struct
    {
        int x, y;
        bool drawn;
    } cases[] = {
        {100, 50, true},   {1699, 1249, true}, {99, 60, false},  {200, 49, false},
        {1700, 60, false}, {200, 1250, false}, {901, 651, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const float x = static_cast<float>((c.x - 100) / 2), y = static_cast<float>((c.y - 50) / 2);
        EXPECT_EQ(Frame(c.x, c.y, false), c.drawn ? Sprite0(x, y) : std::vector<Quad>{});
    }
}

TEST_F(MouseCursorTest, ModeStackHidesAndShows)
{
    Load();
    // The animation stands still here: only the modes change.
    EXPECT_TRUE(Shown());
    cursor.m_Mode.back() = -1; // a screen hides the pointer
    EXPECT_FALSE(Shown());
    cursor.m_Mode.push_back(0); // a dialog shows it above that screen
    EXPECT_TRUE(Shown());
    cursor.m_Mode.push_back(3); // any mode but -1 shows it
    EXPECT_TRUE(Shown());
    cursor.m_Mode.pop_back();
    cursor.m_Mode.pop_back(); // the dialog closes: hidden again
    EXPECT_FALSE(Shown());
    cursor.m_Mode.back() = 0;
    EXPECT_TRUE(Shown());
    cursor.ClearMode(); // no mode in force: nothing drawn
    EXPECT_TRUE(cursor.m_Mode.empty());
    EXPECT_FALSE(Shown());
}

TEST_F(MouseCursorTest, NothingDrawnWithoutAFileOrAfterADamagedOne)
{
    cursor.m_Mode.push_back(0);
    EXPECT_TRUE(Frame(10, 10).empty()); // never loaded

    vexatest::WriteFile(dir / "system" / "bad.xml",
                        "<?xml version=\"1.0\"?><sprite><filename>cursor.png</filename>"
                        "<cell><index>-3</index></cell></sprite>");
    Load();
    EXPECT_THROW(cursor.LoadFile(Vexa::String::FromASCII("system\\bad.xml")), Vexa::CException);
    EXPECT_TRUE(Frame(10, 10).empty());
    cursor.m_Mode.push_back(0);
    EXPECT_TRUE(Frame(10, 10).empty());
}

} // namespace
