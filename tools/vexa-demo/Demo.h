#pragma once
// The engine demo: one window of 800 x 600 through the application frame, drawing coloured and
// gradient quads, a picture and an SSA sprite loaded on the storage thread, Japanese and ASCII text in
// the default Gothic font and a cursor; a left click plays a short tone, Esc or the close box ends it.
// Its content (a PNG picture, a WAVE tone, an SSA animation) is written at start into a folder.

#include <string>

namespace vexademo
{

// What a run did, for tests.
struct DemoStats
{
    int frames = 0;
    int tonesPlayed = 0;
    bool contentLoaded = false;
};

struct DemoOptions
{
    // Where the content is written; empty: a fresh temporary folder, removed at the end.
    std::string contentFolder;
    DemoStats* stats = nullptr;
};

// Runs the demo to its end; returns the application's exit code (0 after Esc or the close box).
// The headless test mode of the platform layer applies as to any game.
int RunDemo(const DemoOptions& options);

} // namespace vexademo
