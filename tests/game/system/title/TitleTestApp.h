#pragma once
// A title screen on the scene manager of a headless application: the real scene factory, the storage
// thread (the test folder holds only a hit map, so every picture, animation and sound fails to load and
// counts as loaded, with warning lines), a mouse and keyboard the test drives, and the real story state.

#include "game/app/CStorageEx.h"
#include "game/app/scene/SceneFactory.h"
#include "game/story/CGameRoutine.h"
#include "game/system/title/CSceneTittle.h"

#include "fixtures/GameAppFixture.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/FakeInputDrivers.h"

#include <boost/make_shared.hpp>
#include <initializer_list>
#include <vector>

namespace titletest
{

class TitleApp : public vexatest::HeadlessGameApp
{
public:
    // The intro's length in the demo animation.
    static constexpr int INTRO_LENGTH = 1020;

    TitleApp();
    ~TitleApp() override;
    IGameRoutine& GetGameRoutine() override { return m_Routine; }

    // Starts the title as the only scene and runs it out of its loading state, into the intro at
    // title frame 1 with the given intro length.
    void StartTitle(int introLength = INTRO_LENGTH);
    // One frame: input, then the scene manager.
    void Frame();
    // Frames until the title's frame counter reaches the frame (in the intro).
    void RunToFrame(int frame);
    // The keys held for one frame, then released (one more frame).
    void Press(std::initializer_list<int> keys);
    // A left click at a point: down for one frame, up the next.
    void Click(int x, int y);
    // A right click: down for one frame, up the next.
    void RightClick();
    void MoveTo(int x, int y);
    std::vector<int> StackIds() const;
    CSceneTittleImpl& Title();
    int FocusId();

    vexatest::ScopedWorkingDir m_Dir;
    vexatest::CapturedWarnings m_Warnings;
    Vexa::CStorageEx m_Storage;
    boost::shared_ptr<vexatest::FakeMouseDriver> m_MouseDriver =
        boost::make_shared<vexatest::FakeMouseDriver>();
    boost::shared_ptr<vexatest::FakeKeybordDriver> m_KeyDriver =
        boost::make_shared<vexatest::FakeKeybordDriver>();
    CGameRoutine m_Routine;
};

} // namespace titletest
