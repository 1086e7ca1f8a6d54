/*
 * Loads SSA sprite animations through the storage core and checks how they evaluate. The fixture
 * writes one good and one damaged file, sprites request them by name, and the tests poll IsLoading
 * until the load settles. Shared info and part states, by frame or by tick, are read after that. A
 * damaged file reports its failure by an exception out of the poll, not out of LoadFile.
 */
#include "vexa/Graphic/CSpriteSSA.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/CStorageCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace
{

class CSpriteSSATest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Core.RegisterFunction(Vexa::STORAGEFUNCTION_LOADSSA, &Vexa::LoadSSA);
        m_Core.Initialize();
        std::filesystem::create_directories(m_Dir / "field");
        ssawriter::Animation a;
        a.endFrame = 59;
        a.frameRate = 30;
        ssawriter::Part p;
        p.right = 16;
        p.bottom = 16;
        // x runs linearly from 0 at frame 0 to 60 at frame 60, so the x in an evaluated matrix is
        // the frame number itself.
        p.posx = {{0, 0, {ssawriter::CURVE_LINEAR}}, {60, 60, {}}};
        a.parts = {p};
        vexatest::WriteFile(m_Dir / "field" / "Fukidashi1.ssa", ssawriter::Write(a));
        vexatest::WriteFile(m_Dir / "field" / "broken.ssa", "SSA");
    }

    // Polls as the game does once a frame, until the load is done (bounded, so a fault cannot hang).
    static void Wait(Vexa::CSpriteSSA& sprite)
    {
        for (int i = 0; i < 10000 && sprite.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A fatal assertion leaves this helper but not the calling test, which is why the caller
        // checks GetInfo before using it.
        ASSERT_FALSE(sprite.IsLoading());
    }

    vexatest::ScopedWorkingDir m_Dir;
    Vexa::CStorageCore m_Core;
};

TEST_F(CSpriteSSATest, LoadsOnceAndEvaluatesFramesAndTicks)
{
    Vexa::CSpriteSSA a, b;
    a.LoadFile(Vexa::Mstr("field\\Fukidashi1.ssa"));
    // Differs from the first name in case alone, so both sprites must end up with the same info
    // object.
    b.LoadFile(Vexa::Mstr("FIELD\\fukidashi1.SSA"));
    Wait(a);
    Wait(b);
    ASSERT_TRUE(a.GetInfo());
    EXPECT_EQ(a.GetInfo(), b.GetInfo());
    EXPECT_EQ(a.GetInfo()->m_FrameRate, 30);
    // Length is in ticks of 1/60 second: 60 frames at 30 a second last 2 seconds, or 120 ticks.
    EXPECT_EQ(a.GetLength(), 120);

    Vexa::CSpriteSSA::PARTSTATELIST list;
    a.GetPartsAtFrame(15, list, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list.begin()->matrix.m[3][0], 15);
    // 61 ticks * 30 / 60 gives 30.5, which is cut down and not rounded up.
    b.GetPartsAtTime(61, list, false); // frame 30
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list.begin()->matrix.m[3][0], 30);

    Vexa::CSpriteSSA c;
    c = a;
    EXPECT_EQ(c.GetFileName(), a.GetFileName());
    Wait(c);
    EXPECT_EQ(c.GetInfo(), a.GetInfo());
    // Copying a sprite that has finished loading hands over the info at once, with no Wait.
    Vexa::CSpriteSSA d(c);
    EXPECT_EQ(d.GetInfo(), a.GetInfo());
}

TEST_F(CSpriteSSATest, DamagedFileFailsOnceThenEvaluatesToNothing)
{
    vexatest::CapturedWarnings warnings;
    Vexa::CSpriteSSA s;
    s.LoadFile(Vexa::Mstr("field\\broken.ssa"));
    bool thrown = false;
    // Stops at the exception; if IsLoading answers false without one, the break leaves thrown
    // false and the check below fails.
    for (int i = 0; i < 10000 && !thrown; ++i)
    {
        try
        {
            if (!s.IsLoading())
                break;
        }
        catch (const Vexa::CException&)
        {
            thrown = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(s.IsLoading());
    Vexa::CSpriteSSA::PARTSTATELIST list;
    s.GetPartsAtFrame(0, list, false);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(s.GetLength(), 0);
}

} // namespace
