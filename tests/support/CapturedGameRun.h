#pragma once
// Runs a test game through the whole application (game thread, window thread, graphics core, Direct3D 9
// driver, software device) in the headless test mode, where every frame is handed over, so a frame
// number names the same picture on every run. The chosen presented frames are written as
// "frame%05d.png" into a folder; a message box of the application fails the test.

#include "vexa/FrameWork/Windows/IGameThread.h"

#include <boost/shared_ptr.hpp>
#include <filesystem>
#include <set>

namespace vexatest
{

// Returns the application's exit code. Test mode, capture and message box sink are reset afterwards.
int RunGameCapturing(const boost::shared_ptr<Vexa::IGameThread>& game, const std::set<int>& frames,
                     const std::filesystem::path& folder);

} // namespace vexatest
