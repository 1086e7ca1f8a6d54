#pragma once
// An application for tests of one system screen, in a working folder of its own: the headless application
// with the game routine's record (cards, story variables), a storage core (pictures that are not there fail
// to load and count as loaded, with a warning), fonts without glyphs, a mouse and keyboard the test drives,
// and the screen driven frame by frame.

#include "game/app/scene/CSceneBase.h"

#include "fixtures/GameAppFixture.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/FakeInputDrivers.h"
#include "support/SaveFolder.h"

#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"
#include "vexa/Graphic/RenderMessage.h"
#include "vexa/Storage/CStorage.h"

#include <array>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <vector>

namespace vexatest
{

// The working folder of the test (where the storage finds the pictures a test places) and the frame the
// graphics object posts into: a base of their own, so that both outlive the application.
struct ScreenTestGround
{
    ScopedWorkingDir m_Folder;
    Vexa::RENDERFRAME m_Frame;
};

class ScreenTestApp : public ScreenTestGround, public StoryGameApp
{
public:
    ScreenTestApp();
    ~ScreenTestApp() override;

    // Builds the scene as the factory does, initialises it and runs frames until its pictures are in.
    void Open(const boost::shared_ptr<CSceneBase>& scene, const boost::shared_ptr<Vexa::ISceneInput>& input);
    // Frames without input until the storage thread has answered every load, then one more.
    void Settle();
    // One frame: input, then the scene's update.
    void Frame();
    void Frames(int n);
    // The keys held for one frame, then released for one.
    void Press(std::initializer_list<int> keys);
    void MoveTo(int x, int y);
    // A left click where the mouse is: pressed one frame, released the next.
    void Click();
    void RightClick();
    // The three ways a screen is cancelled: Esc, a right click, and a click on its button at (x, y) (the
    // sounds of hovering it are dropped).
    static constexpr int CANCEL_WAYS = 3;
    void Cancel(int way, int x, int y);
    // Sounds played since the last call.
    std::vector<int> TakeSounds();

    // What the screen draws goes to m_Frame (dropped each frame); fonts rasterise no glyphs.
    boost::shared_ptr<Vexa::CFontDriverWindows> m_Fonts;
    ScopedSaveFolder m_SaveFolder;
    CapturedWarnings m_Warnings;
    std::unique_ptr<Vexa::CStorage> m_Storage;
    boost::shared_ptr<FakeMouseDriver> m_MouseDriver;
    boost::shared_ptr<FakeKeybordDriver> m_KeyDriver;
    boost::shared_ptr<CSceneBase> m_Scene;
};

// The id of the focused part; -1 for none.
int FocusOf(const Vexa::CGUIManager& manager);

// The arrows of a screen's key map (by ARROWKEY: left, right, up, down) with only the arrow of the
// virtual key pushed (37 left, 38 up, 39 right, 40 down).
std::array<bool, 4> ArrowOf(int vk);

} // namespace vexatest
