#pragma once
// The modal message box. Headless runs (SDL's dummy or offscreen video driver, or the test mode) and
// boxes that cannot be shown write the caption and text to standard error instead, so that an
// unattended run never waits for a click.

#include <functional>
#include <string>

namespace platform::system
{

// Text and caption are UTF-8. Shows one box with an OK button and returns when it is closed.
void ShowMessageBox(const std::string& text, const std::string& caption);

// Tests take every box here instead (text, caption); an empty function restores the normal way.
using MessageBoxSink = std::function<void(const std::string& text, const std::string& caption)>;
void SetMessageBoxSink(MessageBoxSink sink);

} // namespace platform::system
