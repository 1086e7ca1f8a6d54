/*
 * Installs capture options, test mode and a message box sink, runs the application to its end and
 * then puts default settings back, whatever was set before.
 */
#include "support/CapturedGameRun.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/capture/FrameCapture.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TestMode.h"

#include <gtest/gtest.h>

namespace vexatest
{

int RunGameCapturing(const boost::shared_ptr<Vexa::IGameThread>& game, const std::set<int>& frames,
                     const std::filesystem::path& folder)
{
    platform::capture::CaptureOptions capture;
    capture.frames = frames;
    capture.directory = folder.string();
    platform::capture::SetCaptureOptions(capture);
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);
    platform::system::SetMessageBoxSink([](const std::string& text, const std::string&)
                                        { ADD_FAILURE() << text; });
    int exitCode = -1;
    {
        // The inner block destroys the application before the sink and options are reset, so its
        // shutdown still runs under the test settings.
        Vexa::CSingleWindowAppWindows app(game);
        char name[] = "game";
        // As for main, the list ends in a null pointer that the count of 1 leaves out.
        char* argv[] = {name, nullptr};
        exitCode = app.Run(1, argv);
    }
    platform::system::SetMessageBoxSink(nullptr);
    platform::system::SetTestOptions(platform::system::TestOptions());
    platform::capture::SetCaptureOptions(platform::capture::CaptureOptions());
    return exitCode;
}

} // namespace vexatest
