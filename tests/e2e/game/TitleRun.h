#pragma once
// The game program run whole in this process, headless in the test mode, on the demo data set, from the
// start or from the title (start scene 17), with a record of every pass: the scene stack and, while the title
// runs, its state, its frame, which of its sounds play, how often it started the music, and which system
// sounds play.

#include "game/app/CApp.h"

#include "fixtures/TestSupport.h"
#include "support/HeadlessRun.h"
#include "support/SaveFolder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace titlerun
{

struct PASS
{
    std::vector<int> stack;
    bool title = false; // the title is on the stack
    int state = -1;
    int frame = 0;
    std::array<bool, 5> sounds{};
    std::array<bool, 6> systemSounds{};
    int musicStarts = 0;
    bool musicPlaying = false;
    int focus = -1;
    std::string titleCall, startCall;
};

class TitleRun
{
public:
    TitleRun();
    // Settings the run starts from: window mode, no support report, the new-game count given.
    void WriteSettings(int newGameCount);
    // Runs the given passes with the input script, from the title or (fromStart) from the notice as a
    // player starts; the frames of the passes are captured. The exit code.
    int Run(int passes, const std::string& script, const std::set<int>& captures = {},
            bool fromStart = false);

    // The first pass after which the title's frame counter was frame + 1 in the intro (the pass whose
    // update ran title frame `frame`); -1 when there was none.
    int PassOfTitleFrame(int frame) const;
    // The title frames (as above) on which title sound i started playing.
    std::vector<int> SoundStarts(int i) const;
    // The passes on which system sound n started playing.
    std::vector<int> SystemSoundStarts(int n) const;
    std::uint32_t Pixel(int pass, int x, int y) { return m_Pictures.Pixel(pass, x, y); }
    std::filesystem::path CaptureOf(int pass) const { return m_Pictures.Of(pass); }

    std::vector<PASS> m_Passes;
    vexatest::ScopedSaveFolder m_Save;
    vexatest::TempDir m_Capture;
    vexatest::CapturedWarnings m_Warnings;
    vexatest::CapturedPictures m_Pictures{m_Capture.Path()};
};

} // namespace titlerun
