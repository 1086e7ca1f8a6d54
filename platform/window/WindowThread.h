#pragma once
// Work that must run on the window thread while another thread waits for it (dialogs, for instance).
// The window thread runs the queued work whenever it pumps messages, and also while it waits for the
// game thread's start-up (RunPendingWork), so that such work can be posted at any time.

#include <functional>

namespace platform::window
{

// The calling thread becomes the window thread (and takes the Window thread role) and the service
// accepts work.
void BindWindowThread();
// Work is refused from now on; work still waiting is not run and its callers are released.
void UnbindWindowThread();
bool IsWindowThread();

// Runs work on the window thread and waits for it; directly when called there. An exception thrown by
// the work is thrown again here. False when the service does not run work (no window thread bound, or
// it stopped before running this work).
bool RunOnWindowThread(const std::function<void()>& work);

// Window thread: runs the work waiting now.
void RunPendingWork();

} // namespace platform::window
