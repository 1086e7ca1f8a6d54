// Without a sound card the driver opens SDL's ALSA output, which fails: the game goes on silent, stderr
// stays empty (ALSA's own error lines are kept off it) and the warning log has one line that says so.

#include "fixtures/TestSupport.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Vexa;

namespace
{

// Sends the process's stderr to a file while it lives.
class CapturedStderr
{
public:
    explicit CapturedStderr(const std::filesystem::path& path)
    {
        std::fflush(stderr);
        m_Saved = dup(STDERR_FILENO);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~CapturedStderr()
    {
        std::fflush(stderr);
        dup2(m_Saved, STDERR_FILENO);
        close(m_Saved);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

private:
    int m_Saved = -1;
};

TEST(NoSoundDeviceTest, AFailingAlsaOutputLeavesStderrQuietAndOneWarningLine)
{
    vexatest::TempDir dir;
    vexatest::CapturedWarnings warnings;
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    bool opened = false;
    {
        CapturedStderr captured(dir / "stderr.txt");
        CSoundCardDriverDS8 driver{platform::dsound::OutputKind::Sdl};
        driver.Initialize(PCMFORMAT{2, 44100, 16});
        opened = warnings.Lines().empty();
        driver.Finalize();
    }
    unsetenv("SDL_AUDIODRIVER");
    if (opened)
        GTEST_SKIP() << "this machine has a sound device that ALSA opens";

    EXPECT_EQ(vexatest::ReadFile(dir / "stderr.txt"), "");
    const auto lines = warnings.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("running without sound"), std::string::npos) << lines[0];
}

} // namespace
