/*
 * Runs a self-contained dialog loop: RunModalWindow starts SDL video, opens one window and, frame
 * by frame, feeds the content scripted events, then real ones, then copies the content's picture
 * to the window surface. LoadScript and Translate reduce their two sources, script steps and SDL
 * events, to the same ModalEvent, so the content handles both alike. In the test mode chosen
 * frames are read back from the surface and go through WritePicture to a PNG. Video is started and
 * given back within each run.
 */
#include "platform/window/ModalWindow.h"

#include "platform/capture/FrameCapture.h"
#include "platform/image/PngEncoder.h"
#include "platform/system/TestMode.h"
#include "platform/window/InputTranslation.h"
#include "platform/window/ScriptSteps.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

namespace platform::window
{

namespace
{
// The scripted events of the test mode, by frame.
std::map<int, std::vector<ModalEvent>> LoadScript()
{
    // Stays empty outside the test mode, without a script path or after a failed read; the loop
    // then finds no scripted frame and runs on real events alone.
    std::map<int, std::vector<ModalEvent>> events;
    const char* path = std::getenv("VEXA_DIALOG_SCRIPT");
    if (!platform::system::GetTestOptions().enabled || path == nullptr)
        return events;
    std::string text;
    std::map<int, std::vector<ScriptStep>> steps;
    if (!ReadScriptFile(path, text) || !ParseScriptSteps(text, steps))
    {
        std::fprintf(stderr, "VEXA_DIALOG_SCRIPT %s cannot be read\n", path);
        return events;
    }
    // Button, key and close lines carry no position, so the last move is remembered, across frames
    // too: "5 move 40 30" followed by "6 down left" gives a ButtonDown at 40, 30. The map hands
    // the frames over in ascending order, whatever their order in the file.
    int x = 0, y = 0;
    for (const auto& [frame, list] : steps)
        for (const ScriptStep& step : list)
        {
            ModalEvent event;
            switch (step.command)
            {
            case ScriptCommand::Move:
                x = step.a;
                y = step.b;
                event.kind = ModalEvent::Kind::MouseMove;
                break;
            case ScriptCommand::Down:
            case ScriptCommand::Up:
                // The continue goes on to the next step of the loop, past the push_back, so other
                // buttons leave no event behind.
                if (step.a != SDL_BUTTON_LEFT)
                    continue;
                event.kind = step.command == ScriptCommand::Down ? ModalEvent::Kind::ButtonDown
                                                                 : ModalEvent::Kind::ButtonUp;
                break;
            case ScriptCommand::KeyDown:
            {
                SDL_Keysym key{};
                key.sym = static_cast<SDL_Keycode>(step.a);
                key.scancode = SDL_GetScancodeFromKey(key.sym);
                event.kind = ModalEvent::Kind::KeyDown;
                event.virtualKey = ToVirtualKey(key);
                break;
            }
            case ScriptCommand::Close:
                event.kind = ModalEvent::Kind::Close;
                break;
            default:
                continue; // key releases, the wheel and text mean nothing to a dialog
            }
            event.x = x;
            event.y = y;
            events[frame].push_back(event);
        }
    return events;
}

// On false the event may be partly filled and must not be used. Mouse and close events are matched
// by window number, because the SDL queue is shared with any other window of the program.
bool Translate(const SDL_Event& sdl, std::uint32_t windowId, ModalEvent& event)
{
    switch (sdl.type)
    {
    case SDL_MOUSEMOTION:
        if (sdl.motion.windowID != windowId)
            return false;
        event.kind = ModalEvent::Kind::MouseMove;
        event.x = sdl.motion.x;
        event.y = sdl.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (sdl.button.windowID != windowId || sdl.button.button != SDL_BUTTON_LEFT)
            return false;
        event.kind =
            sdl.type == SDL_MOUSEBUTTONDOWN ? ModalEvent::Kind::ButtonDown : ModalEvent::Kind::ButtonUp;
        event.x = sdl.button.x;
        event.y = sdl.button.y;
        return true;
    case SDL_KEYDOWN:
        event.kind = ModalEvent::Kind::KeyDown;
        event.virtualKey = ToVirtualKey(sdl.key.keysym);
        event.shift = (sdl.key.keysym.mod & KMOD_SHIFT) != 0;
        // A virtual key of 0 counts as no key, so the content is not called for it.
        return event.virtualKey != 0;
    case SDL_WINDOWEVENT:
        if (sdl.window.windowID != windowId || sdl.window.event != SDL_WINDOWEVENT_CLOSE)
            return false;
        event.kind = ModalEvent::Kind::Close;
        return true;
    // SDL can send this right after the close event of the last window, so one click may arrive as
    // two Close events; the IsFinished check in RunModalWindow drops the second once the first has
    // ended the dialog.
    case SDL_QUIT:
        event.kind = ModalEvent::Kind::Close;
        return true;
    default:
        return false;
    }
}

void WritePicture(const std::uint32_t* pixels, int width, int height, const std::string& path)
{
    platform::image::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colour = platform::image::PngColour::Rgb;
    // Three bytes per pixel with no row padding. Both sides are widened before multiplying, so the
    // product is not computed in int.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i)
    {
        // The cast keeps the low byte after each shift: 0x00123456 becomes 0x12, 0x34, 0x56.
        rows[i * 3] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rows[i * 3 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rows[i * 3 + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    std::string png;
    if (platform::image::EncodePng(layout, rows.data(), rows.size(), png))
        std::ofstream(path, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
}
} // namespace

bool RunModalWindow(const std::string& captionUtf8, int width, int height, IModalContent& content,
                    std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("SDL_InitSubSystem(SDL_INIT_VIDEO): ") + SDL_GetError();
        return false;
    }
    // SDL has chosen its driver only once video is started, so this test has to follow the start,
    // and the start is undone before giving up.
    if (IsUnaskedInvisibleDriver())
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = NO_DISPLAY_MESSAGE;
        return false;
    }
    SDL_Window* window = SDL_CreateWindow(captionUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_SHOWN);
    if (window == nullptr)
    {
        error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const std::uint32_t windowId = SDL_GetWindowID(window);
    const bool testMode = platform::system::GetTestOptions().enabled;
    const auto script = LoadScript();
    const auto& capture = platform::capture::GetCaptureOptions();

    for (int frame = 0; !content.IsFinished(); ++frame)
    {
        if (testMode && frame >= MODAL_TEST_FRAME_LIMIT)
        {
            // Frames 0 to 3599 have run by now. The break ends the loop even if the content does
            // not finish on Close, and the call still returns true.
            content.OnEvent(ModalEvent{ModalEvent::Kind::Close});
            break;
        }
        // IsFinished is asked before each event, so when one ends the dialog the rest of that
        // frame's script is dropped.
        const auto scripted = script.find(frame);
        if (scripted != script.end())
            for (const ModalEvent& event : scripted->second)
                if (!content.IsFinished())
                    content.OnEvent(event);
        SDL_Event sdl;
        while (SDL_PollEvent(&sdl))
        {
            ModalEvent event;
            if (Translate(sdl, windowId, event) && !content.IsFinished())
                content.OnEvent(event);
        }
        // Fetched after the events so that the picture shows their effect, and used up within this
        // frame, since the next call may invalidate it.
        const std::uint32_t* pixels = content.GetPicture();
        // Asked for anew each frame because SDL invalidates the surface when the window changes
        // size.
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target != nullptr)
        {
            // The surface wraps the content's pixels without copying them; a row is width * 4
            // bytes, so 400 pixels give a pitch of 1600. SDL wants a non-const pointer, but the
            // blit only reads, and freeing the surface leaves the pixels alone.
            SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<std::uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
            if (picture != nullptr)
            {
                // The picture's top byte is unused, not alpha: copy, never blend.
                SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(picture, nullptr, target, nullptr);
                SDL_FreeSurface(picture);
                SDL_UpdateWindowSurface(window);
            }
        }
        if (testMode && capture.frames.count(frame) != 0)
        {
            // What the window shows, read back from its surface.
            char name[32];
            std::snprintf(name, sizeof name, "/dialog%05d.png", frame);
            // The window surface may have another pixel format, so it is converted to the
            // 0x00RRGGBB layout WritePicture expects. Without a window surface there is no
            // capture, and a surface of another size is skipped because the row copy below counts
            // on width and height.
            SDL_Surface* shown =
                target != nullptr ? SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
            if (shown != nullptr && shown->w == width && shown->h == height)
            {
                std::vector<std::uint32_t> copy(static_cast<std::size_t>(width) *
                                                static_cast<std::size_t>(height));
                // Copied row by row because the pitch may be larger than the row: 100 pixels take
                // 400 bytes, and with a pitch of 416 the last 16 are padding.
                for (int y = 0; y < height; ++y)
                    std::memcpy(copy.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                                static_cast<const std::uint8_t*>(shown->pixels) +
                                    static_cast<std::size_t>(y) * static_cast<std::size_t>(shown->pitch),
                                static_cast<std::size_t>(width) * 4);
                WritePicture(copy.data(), width, height, capture.directory + name);
            }
            if (shown != nullptr)
                SDL_FreeSurface(shown);
        }
        // Holds the dialog to about 60 frames a second; the test mode goes by frame numbers and
        // need not wait.
        if (!testMode)
            SDL_Delay(16);
    }
    SDL_DestroyWindow(window);
    // SDL counts the starts of a subsystem, so this gives back only the start made above and
    // leaves one held elsewhere in force.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

} // namespace platform::window
