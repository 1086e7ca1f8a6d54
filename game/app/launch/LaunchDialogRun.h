#pragma once
// Shows the launch dialog in its own small window, centred on the desktop, and waits for the player.

#include "game/app/launch/LAUNCHOPTIONS.h"

#include "vexa/Graphic/Core/Driver/Windows/IFontDriver.h"

#include <boost/shared_ptr.hpp>
#include <string>

// The dialog's result (CLaunchDialog::RESULT_START or RESULT_QUIT), the options read back on a start.
// When no window can be shown (no display) a warning line says so and the result is a start with the
// options as they came. supportFile is the support report's path as the hint shows it (Shift-JIS).
int RunLaunchDialog(LAUNCHOPTIONS& options, const std::string& supportFile,
                    const boost::shared_ptr<Vexa::IFontDriver>& fonts);
