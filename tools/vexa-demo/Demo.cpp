/*
 * Shows the engine in one window, using content it generates itself. RunDemo writes a picture, a
 * tone and a sprite animation into a folder, then hands that folder to DemoGame and runs it inside
 * the window application. DemoGame's overrides choose the window size, load the three files, draw
 * and react to input each frame, and release everything at the end. Results travel back through an
 * optional DemoStats pointer that the game fills in as it goes.
 */
#include "tools/vexa-demo/Demo.h"

#include "tools/imagewriter/ImageWriter.h"
#include "tools/soundwriter/SoundWriter.h"
#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CFrameRateController.h"
#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/DrawSSA.h"
#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Sound/CSound.h"
#include "vexa/Sound/CSoundObject.h"
#include "vexa/Storage/CStorage.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace vexademo
{

namespace
{
using namespace Vexa;

constexpr float PI = 3.14159265f;
constexpr unsigned char KEY_ESCAPE = 0x1B; // the Windows virtual-key code
// Ties the generated picture, the sprite parts cut from it and the check after loading together.
// The radii in MakeWheel are plain numbers chosen for 128, so they do not follow a change here.
constexpr int PICTURE_SIZE = 128;

// ---- Content written at start -------------------------------------------------------------------

// A colour wheel in a white ring on a transparent ground, as straight RGBA rows.
std::vector<std::uint8_t> MakeWheel()
{
    // Starts as all zeros, which is transparent black, so pixels outside the wheel can simply be
    // skipped.
    std::vector<std::uint8_t> rgba(PICTURE_SIZE * PICTURE_SIZE * 4, 0);
    // The centre is 63.5, between the two middle pixels, which keeps the wheel symmetrical.
    const float c = (PICTURE_SIZE - 1) / 2.0f;
    for (int y = 0; y < PICTURE_SIZE; ++y)
        for (int x = 0; x < PICTURE_SIZE; ++x)
        {
            std::uint8_t* p = &rgba[(y * PICTURE_SIZE + x) * 4];
            const float dx = x - c, dy = y - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 62)
                continue;
            if (r > 55)
            {
                p[0] = p[1] = p[2] = p[3] = 255;
                continue;
            }
            // Hue from the angle, fading to white at the centre.
            const float hue = (std::atan2(dy, dx) / PI + 1) * 3; // 0..6
            // Each channel reads the same hue shifted by a third of the circle. Straight to the
            // right the hue is 3, giving 3, 1 and 5, which become red 0, green 1 and blue 1: cyan.
            // The opposite side comes out red.
            const float k[3] = {std::fmod(hue + 0, 6.0f), std::fmod(hue + 4, 6.0f), std::fmod(hue + 2, 6.0f)};
            // Is 1 at the centre and 0 where the ring begins. Halfway out, a channel whose level
            // is 0 is lifted to half, stored as 127.
            const float white = 1 - r / 55;
            for (int i = 0; i < 3; ++i)
            {
                const float v = std::fabs(k[i] - 3) - 1; // 1 at the primary, 0 two sixths away
                const float level = std::fmin(std::fmax(v, 0.0f), 1.0f);
                p[i] = static_cast<std::uint8_t>(255 * (level + (1 - level) * white));
            }
            p[3] = 255;
        }
    return rgba;
}

// Throws when the file cannot be written, which RunDemo catches and logs, so the window never
// opens without its picture.
void WritePng(const std::filesystem::path& path)
{
    imagewriter::Image wheel;
    wheel.width = wheel.height = PICTURE_SIZE;
    wheel.rgba = MakeWheel();
    if (!imagewriter::WriteBytes(path, imagewriter::EncodePNG(wheel, true)))
        throw CException(".\\tools\\vexa-demo\\Demo", String::FromASCII("the demo picture cannot be written"),
                         __LINE__);
}

// A quarter second of 16-bit mono: two notes a fifth apart, fading out.
std::string MakeTone()
{
    constexpr int RATE = 22050;
    constexpr int SAMPLES = RATE / 4;
    soundwriter::Sound tone;
    tone.rate = RATE;
    for (int i = 0; i < SAMPLES; ++i)
    {
        const float t = static_cast<float>(i) / RATE;
        // The decay leaves about 5 percent after a quarter second, and the rise over the first 200
        // samples, about 9 ms, avoids a click at the start.
        const float envelope = std::exp(-t * 12) * std::fmin(1.0f, i / 200.0f);
        const float wave = std::sin(2 * PI * 880 * t) + 0.5f * std::sin(2 * PI * 1320 * t);
        // The two notes together reach at most 1.5, so the peak is below 18000 and cannot overflow
        // 16 bits.
        tone.samples.push_back(static_cast<std::int16_t>(std::lround(wave * envelope * 12000)));
    }
    return soundwriter::EncodeWAVE(tone);
}

// Two seconds at 60 frames: the wheel travels right and back, bobbing and turning once, and a small
// copy orbits it as its child part.
std::string MakeSpin()
{
    using namespace ssawriter;
    Animation a;
    a.endFrame = 119;
    a.frameRate = 60;
    Part wheel;
    wheel.name = "wheel";
    wheel.id = 0;
    // The link is stored on both sides: this list names part 1, and the moon names part 0 as its
    // parent. Change both together.
    wheel.children = {1};
    wheel.right = wheel.bottom = PICTURE_SIZE;
    wheel.originX = wheel.originY = PICTURE_SIZE / 2;
    const Curve linear{CURVE_LINEAR};
    wheel.posx = {{0, 0, linear}, {60, 320, linear}, {119, 0, {}}};
    // Hermite keys whose control values equal the ends: easing in and out of every key.
    const auto ease = [](int frame, float from, float to) {
        return ValueKey{frame, from, {CURVE_HERMITE, 0, from, 0, to}};
    };
    // Each key's second value repeats the next key's value by hand, running 0, -40, 0, 40, 0.
    // Editing one key means editing its neighbour, or the curve jumps.
    wheel.posy = {ease(0, 0, -40), ease(30, -40, 0), ease(60, 0, 40), ease(90, 40, 0), {119, 0, {}}};
    wheel.angle = {{0, 0, linear}, {119, -2 * PI, {}}};
    wheel.scalex = wheel.scaley = {{0, 0.7f, linear}, {60, 1.0f, linear}, {119, 0.7f, {}}};
    // Starting from a copy gives the moon the wheel's picture area and pivot; the tracks that
    // differ are replaced below.
    Part moon = wheel;
    moon.name = "moon";
    moon.id = 1;
    moon.parent = 0;
    // Without this the copied list would make the moon its own child.
    moon.children.clear();
    // A fixed offset of 90 pixels from the wheel. The orbit comes from the parent's turning, not
    // from keys here.
    moon.posx = {{0, 90, {}}};
    moon.posy = {{0, 0, {}}};
    moon.angle = {{0, 0, linear}, {119, 4 * PI, {}}};
    moon.scalex = moon.scaley = {{0, 0.3f, {}}};
    moon.prio = {{0, 1, {}}};
    a.parts = {wheel, moon};
    return Write(a);
}

// ---- The game ------------------------------------------------------------------------------------

// The storage front end with the sprite-animation load added, as the game's own adds it.
class DemoStorage : public CStorage
{
protected:
    void RegisterUserFunction() override { GetCore().RegisterFunction(STORAGEFUNCTION_LOADSSA, &LoadSSA); }
};

// The structure stores blue first, so the arguments are reordered: Argb(255, 40, 80, 200) is
// stored as 200, 80, 40, 255.
COLOR_A8R8G8B8 Argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return COLOR_A8R8G8B8{b, g, r, a};
}

// Owns the engine front ends and the content loaded through them. LocalInitialize creates the
// objects that the frame update uses without checking, so it has to run first. The stats pointer
// is borrowed, may be null and must outlive the game.
class DemoGame : public IGameThread
{
public:
    DemoGame(const std::filesystem::path& folder, DemoStats* stats) : m_Folder(folder), m_Stats(stats) {}

protected:
    void LocalSetup(DEFAULTCONFIG& config) override
    {
        config.screen.width = 800;
        config.screen.height = 600;
        config.caption = Mstr("Vexa エンジン デモ");
    }

    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        // Storage, sound and graphics are set up before anything is loaded or any font is made,
        // and LocalFinalize takes them down only after their handles are gone.
        m_Storage = std::make_unique<DemoStorage>();
        m_Storage->Initialize();
        m_Sound = std::make_unique<CSound>();
        m_Sound->SetMasterVolume(8000);
        m_Sound->SetVolume(SOUNDTYPE_SE, CSound::VOLUME_MAX);
        m_Tone = std::make_unique<CSoundObject>();

        m_Graphic = std::make_unique<CGraphicEx>();
        m_Graphic->Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        m_Title = m_Graphic->CreateDefaultFont(SIZE2DI{14, 28}, true);
        m_Body = m_Graphic->CreateDefaultFont(SIZE2DI{10, 20}, true);

        m_Keybord.Initialize(drivers.keybord, drivers.charCode);
        m_Mouse.Initialize(drivers.mouse);

        m_Picture.LoadFile(GamePath("wheel.png"));
        m_Sprite.LoadFile(GamePath("spin.ssa"));
        m_Tone->Load(SOUNDTYPE_SE, GamePath("tone.wav"), false);
        WaitForContent();

        m_Pacing.SetTimer(boost::make_shared<CTimer_timeGetTime>());
        // Comes after the wait for content, so the loading time lies before the pacing begins.
        m_Pacing.Reset();
    }

    void LocalUpdateFrame() override
    {
        // Input is refreshed before it is tested, so the checks below see this frame's state.
        // Escape only requests the exit; the current frame is still drawn.
        m_Keybord.UpdateFrame();
        m_Mouse.UpdateFrame();
        if (m_Keybord.IsPushed(KEY_ESCAPE))
            SetExitRequest(true);
        if (m_Mouse.IsLeftPushed())
        {
            m_Tone->Play(1);
            m_Flash = 20;
            if (m_Stats)
                ++m_Stats->tonesPlayed;
        }
        Draw();
        m_Graphic->EndFrame();
        ++m_Frame;
        // Counted down after drawing, so a click shows its note for exactly 20 frames, from 20
        // down to 1.
        if (m_Flash > 0)
            --m_Flash;
        if (m_Stats)
            m_Stats->frames = m_Frame;
        m_Pacing.Wait();
    }

    void LocalFinalize() override
    {
        // Handles go before the front ends they report to.
        m_Sprite.Release();
        m_Picture.Release();
        m_Tone.reset();
        m_Title.reset();
        m_Body.reset();
        m_Graphic.reset();
        m_Sound.reset();
        m_Storage.reset();
    }

private:
    mstring GamePath(const char* name) const { return Mstr((m_Folder / name).string()); }

    // The demo's content is small: it is loaded before the first frame rather than behind a loading
    // screen. Each poll finishes a load that is done; the wait is bounded so a fault cannot hang.
    void WaitForContent()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool loading = true;
        while (loading && std::chrono::steady_clock::now() < limit)
        {
            loading = m_Picture.IsLoading();
            // The call stands before the || on purpose: with the operands swapped, a picture still
            // loading would skip this poll, and polling is what finishes a load.
            loading = m_Sprite.IsLoading() || loading;
            loading = m_Tone->IsLoading() || loading;
            if (loading)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // After a timeout loading is still true, so contentLoaded becomes false and the demo
        // carries on. The picture's width and the sprite's data are checked as well, because a
        // load can end without usable content.
        if (m_Stats)
            m_Stats->contentLoaded = !loading && m_Picture.GetSize().w == PICTURE_SIZE && m_Sprite.GetInfo();
    }

    void Draw()
    {
        CGraphicEx& g = *m_Graphic;
        const float t = static_cast<float>(m_Frame);
        g.ClearColor(COLOR_R8G8B8{48, 24, 16});

        // A gradient band behind the title, and a row of translucent colour quads that pulse.
        g.FillTransformed(RECT2DF{0, 0, 800, 90}, POINT2DF{0, 0}, SIZE2DF{1, 1}, 0, VECTOR3DF{0, 0, 1},
                          Argb(255, 40, 80, 200), Argb(255, 200, 60, 140), Argb(255, 10, 20, 60),
                          Argb(255, 60, 10, 50));
        const COLOR_A8R8G8B8 row[6] = {Argb(200, 230, 60, 60), Argb(200, 240, 170, 40),
                                       Argb(200, 90, 200, 70), Argb(200, 40, 180, 220),
                                       Argb(200, 80, 90, 230), Argb(200, 190, 80, 220)};
        // The quads bob 8 pixels up and down, each one radian ahead of its left neighbour,
        // repeating about every 126 frames. The last one ends at x 765, inside the 800 pixel
        // window.
        for (int i = 0; i < 6; ++i)
        {
            const float lift = 8 * std::sin(t / 20 + i);
            g.FillRect(RECT2DF{40.0f + 125 * i, 120 + lift, 100, 60}, row[i]);
        }
        // A turning gradient square on the right.
        g.FillTransformed(RECT2DF{650, 300, 160, 160}, POINT2DF{80, 80}, SIZE2DF{1, 1}, t / 90,
                          VECTOR3DF{0, 0, 1}, Argb(255, 255, 80, 0), Argb(255, 255, 255, 0),
                          Argb(255, 0, 80, 255), Argb(255, 0, 255, 160));

        // The loaded picture as it is, and scaled with its alpha.
        const RECT2DI whole{0, 0, PICTURE_SIZE, PICTURE_SIZE};
        g.DrawTexture(m_Picture, POINT2DF{40, 220}, whole, POINT2DF{0, 0}, 255);
        g.DrawTextureScaled(m_Picture, POINT2DF{240, 284}, whole, POINT2DF{64, 64}, 160, SIZE2DF{0.5f, 0.5f});

        DrawSprite(POINT2DF{220, 440});
        DrawCursor();

        g.DrawString(POINT2DF{24, 14}, m_Title, Argb(255, 255, 255, 255),
                     Mstr("Vexa エンジン デモ / Engine demo"), -1, CGraphic::STRINGLAYOUT_LEFT);
        g.DrawString(POINT2DF{24, 54}, m_Body, Argb(255, 255, 230, 160),
                     Mstr("クリックで音が鳴ります。Esc で終了。 Click: tone, Esc: quit"), -1,
                     CGraphic::STRINGLAYOUT_LEFT);
        const mstring counter = Mstr("フレーム ") + String::FromInt(m_Frame);
        g.DrawString(POINT2DF{24, 568}, m_Body, Argb(255, 200, 200, 200), counter, -1,
                     CGraphic::STRINGLAYOUT_LEFT);
        // The alpha fades with the counter, from 240 down to 12. Starting the counter above 21
        // would make the product exceed 255 and wrap in the 8-bit cast.
        if (m_Flash > 0)
            g.DrawString(POINT2DF{560, 568}, m_Body,
                         Argb(static_cast<std::uint8_t>(m_Flash * 12), 255, 255, 120), Mstr("♪ ポーン"), -1,
                         CGraphic::STRINGLAYOUT_LEFT);
    }

    // The SSA animation's parts, each a scaled and turned rectangle of the picture.
    void DrawSprite(const POINT2DF& origin)
    {
        // Lets the rest of the picture appear even when the animation did not load.
        if (!m_Sprite.GetInfo())
            return;
        CSpriteSSA::PARTSTATELIST parts;
        // The remainder loops the animation: with a length of 120, frame 250 shows time 10. The
        // lower bound of 1 avoids dividing by zero on an empty animation.
        m_Sprite.GetPartsAtTime(m_Frame % std::max(1, m_Sprite.GetLength()), parts, false);
        DrawSSA(origin, *m_Graphic, m_Picture, parts, 255);
    }

    // The application hides the system cursor inside the window: the game draws its own.
    void DrawCursor()
    {
        // The square turns around its own corner, so that corner stays on the mouse position.
        // Holding the button raises the glow from 180 to 255.
        const POINT2DF at{static_cast<float>(m_Mouse.GetX()), static_cast<float>(m_Mouse.GetY())};
        const std::uint8_t glow = m_Mouse.GetButtonState(0).heldFrames ? 255 : 180;
        m_Graphic->FillTransformed(RECT2DF{at.x, at.y, 16, 16}, POINT2DF{0, 0}, SIZE2DF{1, 1}, PI / 4,
                                   VECTOR3DF{0, 0, 1}, Argb(255, 255, 255, 255), Argb(255, glow, glow, 80),
                                   Argb(255, glow, glow, 80), Argb(255, 120, 120, 40));
    }

    std::filesystem::path m_Folder;
    DemoStats* m_Stats;
    // Members are destroyed in reverse order, so even without LocalFinalize the handles declared
    // further down go before the front ends above them.
    std::unique_ptr<DemoStorage> m_Storage;
    std::unique_ptr<CSound> m_Sound;
    std::unique_ptr<CSoundObject> m_Tone;
    std::unique_ptr<CGraphicEx> m_Graphic;
    boost::shared_ptr<IFont> m_Title;
    boost::shared_ptr<IFont> m_Body;
    CKeybord m_Keybord;
    CMouse m_Mouse;
    CTextureFile m_Picture;
    CSpriteSSA m_Sprite;
    CFrameRateController m_Pacing;
    int m_Frame = 0;
    int m_Flash = 0;
};

// A folder of its own below the system's temporary folder.
std::filesystem::path MakeTemporaryFolder()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; afterwards
    // the string holds the path of the new folder. It returns null on failure.
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa-demo-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw CException(".\\tools\\vexa-demo\\Demo", String::FromASCII("no temporary folder"), __LINE__);
    return pattern;
}
} // namespace

int RunDemo(const DemoOptions& options)
{
    // Only a folder made here is deleted at the end; one named by the caller is kept along with
    // the files written into it.
    const bool temporary = options.contentFolder.empty();
    const std::filesystem::path folder =
        temporary ? MakeTemporaryFolder() : std::filesystem::path(options.contentFolder);
    // Stays 1 if an engine exception ends the run before app.Run returns a code.
    int code = 1;
    try
    {
        std::filesystem::create_directories(folder);
        WritePng(folder / "wheel.png");
        const std::string tone = MakeTone();
        const std::string spin = MakeSpin();
        WriteFileAll(Mstr((folder / "tone.wav").string()), static_cast<int>(tone.size()), tone.data());
        WriteFileAll(Mstr((folder / "spin.ssa").string()), static_cast<int>(spin.size()), spin.data());

        // All three files must be on disk by now, because the game loads them while it starts. The
        // application lives inside the try block, so it is gone before the folder is removed.
        CSingleWindowAppWindows app(boost::make_shared<DemoGame>(folder, options.stats));
        char name[] = "vexa-demo";
        char* argv[] = {name, nullptr};
        code = app.Run(1, argv);
    }
    catch (const CException& e)
    {
        LogException(e);
    }
    if (temporary)
    {
        // Passing an error code keeps a failed cleanup from throwing and hiding the result of the
        // run.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return code;
}

} // namespace vexademo
