/*
 * Drives a fade-out scene by hand and checks its alpha after chosen numbers of updates. The alpha
 * starts at 255 and reaches 0 after the given number of frames, and the scene finishes one update
 * later. A length of 0 starts at alpha 0 and still needs one update.
 */
#include "game/app/scene/SceneRecords.h"
#include "game/system/fade/CSceneFadeOut.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace
{

TEST(FadeOut, FinishesOnTheUpdateAfterItsLength)
{
    for (const int frames : {0, 1, 8, 36, 60})
    {
        SCOPED_TRACE(frames);
        CSceneFadeOut fade;
        auto input = boost::make_shared<CSceneFadeOutInput>();
        input->m_Frames = frames;
        fade.Initialize(input);
        EXPECT_EQ(fade.GetImpl().m_Alpha.GetValue(), frames == 0 ? 0 : 255);
        int updates = 0;
        while (!fade.m_IsFinished && updates < 1000)
        {
            fade.Update();
            ++updates;
        }
        EXPECT_EQ(updates, frames + 1);
        EXPECT_EQ(fade.GetImpl().m_Alpha.GetValue(), 0);
    }
}

TEST(FadeOut, AlphaFallsInEqualSteps)
{
    CSceneFadeOut fade;
    auto input = boost::make_shared<CSceneFadeOutInput>();
    input->m_Frames = 36;
    fade.Initialize(input);
    const struct
    {
        // A step is 255 / 36, about 7.08, and the value is cut down: 247.9 reads 247.
        int updates, alpha;
    } cases[] = {{1, 247}, {18, 127}, {35, 7}, {36, 0}};
    int done = 0;
    for (const auto& c : cases)
    {
        while (done < c.updates)
        {
            fade.Update();
            ++done;
        }
        EXPECT_EQ(fade.GetImpl().m_Alpha.GetValue(), c.alpha) << c.updates;
        EXPECT_FALSE(fade.m_IsFinished);
    }
}

} // namespace
