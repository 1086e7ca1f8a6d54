// The composition root gives the layers their roster effect: made under the game's one application while
// it exists, and none once it is gone.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "game/adv/scene/CLayerDrawEffect003.h"
#include "game/app/CApp.h"
#include "game/app/CAppImpl.h"
#include "game/system/roster/CSceneMeibo.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Storage/CStorage.h"

#include <gtest/gtest.h>

TEST(RosterEffectApp, TheEffectShowsTheRosterUnderTheGamesApplication)
{
    vexatest::ScopedWorkingDir folder;
    vexatest::CapturedWarnings warnings;
    Vexa::CStorage storage;
    storage.Initialize();
    {
        CApp app;
        app.GetImpl().m_GameRoutine.GetImpl().m_StoryVariables[219] = 1;
        CLayerDrawEffect holder;
        holder.Create(3, Vexa::CDataTag());
        auto* effect = dynamic_cast<CLayerDrawEffect003*>(holder.GetEffect().get());
        ASSERT_NE(effect, nullptr);
        CSceneMeibo& roster = *effect->GetScene();
        EXPECT_EQ(roster.m_pApp, &app.GetImpl());
        EXPECT_EQ(roster.GetImpl().m_IsOverlay, 1);
        EXPECT_EQ(roster.GetImpl().m_States[19], 1) << "the entries of the game's own story state";
    }
    CLayerDrawEffect holder;
    holder.Create(3, Vexa::CDataTag());
    EXPECT_EQ(holder.GetEffect(), nullptr);
}
