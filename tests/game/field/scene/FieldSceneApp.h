#pragma once
// The field's scenes on the scene manager of a headless application: the real scene factory, the game's
// storage on its thread in a working folder holding the demo hit maps (pictures a test does not place
// fail to load and count as loaded, with warning lines), a graphics object recording into a frame of the
// test's own, a mouse and keyboard the test drives, and the real story state.

#include "game/app/scene/SceneFactory.h"
#include "game/app/scene/SceneId.h"
#include "game/field/scene/CSceneFieldMap.h"
#include "game/field/select/CSceneFieldSelect.h"
#include "game/story/CGameRoutine.h"
#include "game/story/records/CSceneFieldMapInput.h"

#include "fixtures/GameAppFixture.h"
#include "fixtures/TestSupport.h"
#include "support/FakeInputDrivers.h"
#include "support/FieldBench.h"

#include <boost/make_shared.hpp>
#include <initializer_list>
#include <vector>

namespace fieldscenetest
{

class FieldSceneApp : public vexatest::HeadlessGameApp
{
public:
    FieldSceneApp();
    ~FieldSceneApp() override;
    IGameRoutine& GetGameRoutine() override { return m_Routine; }
    Vexa::CGraphicEx& GetGraphic() override { return m_Bench.graphic; }

    CGameRoutineImpl& Story() { return m_Routine.GetImpl(); }
    // A new game's state with the hero at the map's entry and only the NPCs the test adds.
    void NewStory(int mapIndex, bool withNpcs = false);
    // Opens a scene as the only one on the stack and runs frames until it has left its loading state.
    void OpenFieldMap(int mapIndex, int bgmNo = -1, bool exitsEnabled = true);
    void OpenFieldSelect(const boost::shared_ptr<CSceneFieldSelectInput>& input);
    bool WaitReady(const std::function<bool()>& ready);

    // One frame: input, then the scene manager.
    void Frame();
    void Frames(int n);
    // Keys held for one frame each pass; released with Release.
    void Hold(std::initializer_list<int> keys);
    void Release();
    void Press(std::initializer_list<int> keys);
    void MoveTo(int x, int y);
    void Click(int x, int y);
    void RightClick();
    std::vector<int> StackIds() const;
    CSceneFieldMapImpl& FieldMap();
    CSceneFieldSelectImpl& FieldSelect();
    // The draws of one Draw of the whole stack.
    std::vector<fieldtest::DRAW> DrawnFrame();

    fieldtest::FieldBench m_Bench;
    vexatest::CapturedWarnings m_Warnings;
    boost::shared_ptr<vexatest::FakeMouseDriver> m_MouseDriver =
        boost::make_shared<vexatest::FakeMouseDriver>();
    boost::shared_ptr<vexatest::FakeKeybordDriver> m_KeyDriver =
        boost::make_shared<vexatest::FakeKeybordDriver>();
    CGameRoutine m_Routine;
};

} // namespace fieldscenetest
