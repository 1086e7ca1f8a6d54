#pragma once
// The mini-game rig: the whole game program run in this process in the headless test mode, started on a
// mini-game exactly as VEXA_START_SCENE starts it (same seed, same passes before the scene), in a game
// folder holding the demo archives and the test's own loose files. After every pass a test callback may
// look at the top scene and queue input for the next pass through the scripted-input path; the rig
// collects the trace, the game's output record, the captured pictures, the message boxes and the
// warnings, and keeps the input it gave as an input-script file, so that a run can be replayed through
// the game program itself. Scenes of the test (a stub game) can be registered under an id.

#include "game/app/scene/CSceneBase.h"
#include "game/app/scene/SceneId.h"

#include "fixtures/TestSupport.h"

#include <boost/shared_ptr.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vexatest
{

class MinigameRig
{
public:
    // How the storage thread keeps pace with the game thread (the test mode's frame numbers must not
    // depend on it).
    enum class StorageTiming
    {
        AsItComes,
        Ahead, // the game thread waits after each post until the storage thread has run everything
        Slow,  // every picture and sound load takes 25 ms longer
    };
    struct Options
    {
        int sceneId = SCENE_BOMBER;
        int mode = 0;
        int life = 3;
        int clock = 0;
        unsigned seed = 1;              // the engine generator's seed of the test mode
        int frameLimit = 1500;          // the run ends after this many passes at the latest
        int passesAfterFinish = 3;      // and this many passes after the mini-game has finished
        std::set<int> captures;         // passes whose presented pictures are written
        std::filesystem::path archives; // the folder of the demo archives
        // Off: as a player runs the game (real clock, the input script acting on counted passes, the
        // sound on SDL's own audio driver), no captures.
        bool testMode = true;
        // The frame pacing finds every odd pass late, so that the game draws only the even ones (as on
        // a machine too slow for every frame); updates run on every pass as before.
        bool skipEveryOtherDraw = false;
        StorageTiming storageTiming = StorageTiming::AsItComes;
    };
    using SceneMaker = std::function<boost::shared_ptr<CSceneBase>()>;
    using FrameCallback = std::function<void(MinigameRig& rig, int pass, CSceneBase* top)>;

    explicit MinigameRig(const Options& options);
    ~MinigameRig();

    // The factory builds this scene for the id (ahead of the game's own).
    void RegisterScene(int id, const SceneMaker& make);
    // A loose file in the run's game folder, found before the archives' entry of the same name.
    void PlaceFile(const std::string& gamePath, const std::string& bytes);
    // Input for the next pass, as an input-script line without its frame ("down left", "move 10 20").
    void Queue(const std::string& command);

    // Runs the game; the exit code.
    int Run();

    FrameCallback onFrame;

    int PassNumber() const { return m_Pass; }
    const Options& GetOptions() const { return m_Options; }
    // The trace file's text, the input given ("FRAME command" lines) and its file.
    std::string Trace() const;
    // The scene log's text: the decision after the game, in the passes after its end.
    std::string SceneLog() const;
    const std::string& RecordedInput() const { return m_Recorded; }
    std::filesystem::path RecordedInputFile() const;
    // The output record of the mini-game scene, made once it has finished; empty before.
    const boost::shared_ptr<Vexa::ISceneOutput>& Output() const { return m_Output; }
    int FinishedPass() const { return m_FinishedPass; }
    std::filesystem::path CaptureOf(int pass) const;
    const std::vector<std::string>& MessageBoxes() const { return m_MessageBoxes; }
    std::string Warnings() const;
    std::filesystem::path GameFolder() const { return m_Game.Path(); }

    // For the rig's game object.
    void AfterPass(int pass, CSceneBase* top, bool finishedNow);
    void RequestExitIfDone(int pass, bool& exit);
    boost::shared_ptr<CSceneBase> Make(int id);

private:
    Options m_Options;
    std::map<int, SceneMaker> m_Makers;
    TempDir m_Game;
    TempDir m_Work;
    std::string m_Recorded;
    boost::shared_ptr<Vexa::ISceneOutput> m_Output;
    int m_FinishedPass = -1;
    int m_Pass = -1;
    std::vector<std::string> m_MessageBoxes;
};

} // namespace vexatest
