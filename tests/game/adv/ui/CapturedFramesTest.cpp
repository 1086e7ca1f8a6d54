// The adventure windows drawn by a headless test game through the whole application (game thread,
// window thread, graphics core, Direct3D 9 driver, software device), their pictures loaded from files
// on the storage thread; captured frames compared with the ones looked at once.

#include "UITestBench.h"

#include "game/adv/ui/CBackLog.h"
#include "game/adv/ui/CScriptCardMenu.h"
#include "game/adv/ui/CScriptMenu.h"
#include "game/adv/ui/CTextWindow.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessRun.h"
#include "support/SoundFixtures.h"
#include "tools/imagewriter/ImageWriter.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/FrameWork/Windows/IGameThread.h"
#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Storage/CStorage.h"

#include "platform/system/Clock.h"
#include "platform/system/Paths.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{
using namespace Vexa;
using uitest::A;

// A picture of the given size, transparent, with filled boxes.
struct BOX
{
    // x and y count pixels from the picture's top left corner and must not be negative, since
    // Boxes clips only at the right and bottom edges.
    int x, y, w, h;
    std::uint8_t r, g, b, a;
};

// Boxes are painted in list order and overwrite what lies under them, alpha included, without
// blending. A box meant to show on top must therefore come later in the list.
imagewriter::Image Boxes(int w, int h, const std::vector<BOX>& boxes)
{
    imagewriter::Image image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel, all zero, so whatever no box covers stays fully transparent.
    image.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
    for (const BOX& b : boxes)
    {
        for (int y = b.y; y < b.y + b.h && y < h; ++y)
        {
            for (int x = b.x; x < b.x + b.w && x < w; ++x)
            {
                // A one-pixel darker edge, so that each box shows where it ends.
                const bool edge = x == b.x || y == b.y || x == b.x + b.w - 1 || y == b.y + b.h - 1;
                // Rows are stored top first without padding: in an 800 wide picture, pixel (85,
                // 298) starts at byte (298 * 800 + 85) * 4 = 953940.
                std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * w + x) * 4)];
                p[0] = edge ? b.r / 2 : b.r;
                p[1] = edge ? b.g / 2 : b.g;
                p[2] = edge ? b.b / 2 : b.b;
                p[3] = b.a;
            }
        }
    }
    return image;
}

// Writes the file beside the program through a temporary name, so that a reader never sees half of it.
void Place(const std::filesystem::path& root, const std::string& name, const std::string& bytes)
{
    // The process id in the temporary name keeps test processes that run at the same time from
    // writing into each other's half-made file. The temporary lies in the same folder as the
    // target, so the rename only replaces a directory entry.
    const std::filesystem::path path = root / name;
    const std::filesystem::path temporary = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    // A failed write leaves only this function: the rename is skipped, the test is marked failed
    // and the caller goes on with the next file.
    ASSERT_TRUE(imagewriter::WriteBytes(temporary, bytes));
    std::filesystem::rename(temporary, path);
}

// The pictures and sounds the windows load, made of labelled-by-colour boxes.
void PlaceFixtures(const std::filesystem::path& root)
{
    // Three full-width bands; the gap between the second, ending at row 298, and the third,
    // starting at row 394, is filled by the button boxes below.
    std::vector<BOX> window = {{0, 0, 800, 149, 30, 40, 120, 255},
                               {0, 149, 800, 149, 200, 200, 220, 255},
                               {0, 394, 800, 70, 40, 140, 150, 230}};
    for (int i = 0; i < 8; ++i)
    {
        // Eight groups in two rows of four, each with two 24 pixel squares one above the other and
        // a caption box 48 high to their right. They are packed without gaps: for i = 5 the
        // squares start at x 152, the caption at 176, and 176 + 128 = 304 is the x of i = 6. The
        // second row ends at 346 + 48 = 394, where the last band begins.
        const int x[] = {0, 85, 226, 368, 0, 152, 304, 385};
        const int y = i < 4 ? 298 : 346;
        const int capW[] = {61, 117, 118, 102, 128, 128, 57, 66};
        window.push_back({x[i], y, 24, 24, 60, 200, 60, 255});
        window.push_back({x[i], y + 24, 24, 24, 250, 230, 40, 255});
        window.push_back({x[i] + 24, y, capW[i], 48, 220, 60, 200, 255});
    }
    Place(root, "system/adv/window01.png", imagewriter::EncodePNG(Boxes(800, 470, window), true));
    Place(root, "system/adv/window02.png",
          imagewriter::EncodePNG(Boxes(800, 300, {{0, 0, 800, 300, 90, 0, 0, 255}}), true));
    Place(root, "system/adv/backlog.png",
          imagewriter::EncodePNG(Boxes(100, 600,
                                       {{0, 0, 30, 600, 120, 120, 120, 255},
                                        {65, 0, 35, 25, 60, 200, 60, 255},
                                        {30, 0, 35, 25, 250, 230, 40, 255},
                                        {65, 25, 35, 25, 60, 200, 60, 255},
                                        {30, 25, 35, 25, 250, 230, 40, 255},
                                        {65, 50, 35, 25, 60, 60, 220, 255},
                                        {30, 50, 35, 25, 250, 120, 40, 255}}),
                                 true));
    Place(root, "system/adv/CardMenu.png",
          imagewriter::EncodePNG(
              Boxes(223, 425, {{0, 0, 200, 150, 255, 255, 230, 255}, {0, 150, 223, 275, 250, 150, 40, 255}}),
              true));
    Place(root, "system/Menu/Parts01.png",
          imagewriter::EncodePNG(
              Boxes(800, 460, {{0, 200, 800, 130, 40, 60, 160, 255}, {0, 330, 800, 130, 10, 10, 10, 255}}),
              true));
    for (int card = 20; card < 23; ++card)
    {
        // Cards 20, 21 and 22 get shades 80, 140 and 200 as red and 175, 115 and 55 as blue, so a
        // captured frame tells which card lies where.
        const std::uint8_t shade = static_cast<std::uint8_t>(80 + 60 * (card - 20));
        char name[40];
        std::snprintf(name, sizeof name, "system/Card/no%03d.png", card);
        Place(root, name,
              imagewriter::EncodePNG(
                  Boxes(180, 258,
                        {{0, 0, 180, 258, shade, 40, static_cast<std::uint8_t>(255 - shade), 255},
                         {20, 20, 140, 60, 255, 255, 255, 255}}),
                  true));
    }
    // One short tone serves for every sound name, as only pictures are compared here.
    const std::string tone =
        soundwriter::EncodePCMWAVE(1, 22050, 16, vexatest::Pcm16(vexatest::Sine(1, 22050, 441, 440, 0.2)));
    for (const char* sound : {"se0102000", "se0100300", "se1504800", "se1121300", "se0716850"})
        Place(root, std::string("se/system/") + sound + ".wav", tone);
}

// Scenes of two game passes each; the second pass of each is captured.
constexpr int SCENES = 10;

// Plays the scenes in a fixed order, driving the windows through fake input. Each scene builds on
// the state the earlier ones left, such as the page text, the pointer and the mouse button, so
// moving or dropping one changes the pictures after it.
class WindowsGame : public IGameThread
{
public:
    // Passes finished so far. Pass 6 enters scene 3 and pass 7 draws it again for the capture.
    int frames = 0;

protected:
    void LocalSetup(DEFAULTCONFIG& config) override { config.caption = A("adventure windows"); }
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        // When Start throws halfway, what it has already made is released here in the proper order
        // before the exception goes on.
        try
        {
            Start(drivers);
        }
        catch (...)
        {
            Close();
            throw;
        }
    }
    void LocalUpdateFrame() override
    {
        const int scene = frames / 2;
        if (frames % 2 == 0)
            Enter(scene);
        // Read after Enter, so that a pointer or button the scene has just set counts in this same
        // pass.
        m_Mouse.UpdateFrame();
        m_Keybord.UpdateFrame();
        CGraphic& g = *m_Graphic;
        g.ClearColor(COLOR_R8G8B8{60, 90, 50});
        g.SetCamera(m_Camera);
        if (scene <= 3 || scene == 9)
        {
            m_Window.Update();
            // Set after Update and before Draw in both passes, which pins the reveal at step 20 or
            // 50 whatever Update did to it.
            if (scene < 2)
                m_Window.m_TextLength.nowstep = scene == 0 ? 20 : 50;
            m_Window.Draw(g);
        }
        else if (scene == 4)
        {
            // Only the menu is updated; the text window is drawn first as the background for the
            // choices.
            m_Menu.Update();
            m_Window.Draw(g);
            m_Menu.GetGUIManager().Draw(g);
        }
        else if (scene <= 7)
        {
            m_CardMenu.Update();
            m_CardMenu.Draw(g);
        }
        else if (scene == 8)
        {
            m_BackLog.Update();
            m_BackLog.Draw(g);
        }
        g.EndFrame();
        // The twentieth pass, number 19, is the last one captured, and the exit is asked for only
        // after its EndFrame.
        if (++frames >= 2 * SCENES)
            SetExitRequest(true);
        platform::system::Sleep(2);
    }
    void LocalFinalize() override { Close(); }

private:
    void Start(const DEFAULTDRIVER& drivers)
    {
        // The storage comes up first because the windows' pictures load through it, and the
        // graphics object must exist before its raw pointer is handed to the windows.
        m_Storage = std::make_unique<CStorage>();
        m_Storage->Initialize();
        m_Graphic = std::make_unique<CGraphic>();
        m_Graphic->Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        m_Mouse.Initialize(m_MouseDriver);
        // The empty character driver means that no typed text arrives, only key states.
        m_Keybord.Initialize(m_KeyDriver, boost::shared_ptr<ICharCodeDriver>());
        // Screen pixels at depth 0, y upward from the bottom edge, as the adventure layers place things;
        // deep enough for a turning card.
        m_Camera.m_View = IdentityMatrix();
        m_Camera.m_IsViewValid = true;
        m_Camera.m_Projection = MakeOrthoFrustumMatrix(0, 800, 0, 600, -1000, 1000);

        m_Window.Initialize(m_Graphic.get(), &m_Mouse, &m_Keybord);
        m_Window.m_CenterX = 400;
        m_Window.m_CenterY = 534;
        m_Menu.Initialize(&m_Mouse, &m_Keybord, m_Graphic.get());
        m_CardMenu.Initialize(&m_Mouse, &m_Keybord);
        m_BackLog.Initialize(&m_Mouse, &m_Keybord, m_Graphic.get());
        for (int i = 0; i < 5; ++i)
        {
            // The entries differ on purpose: pages 2 and 4 have a speaker's name, page 2 alone has
            // a voice file and page 3 alone has two lines.
            const std::string text = "page " + std::to_string(i + 1) + (i == 2 ? "\nsecond line" : "");
            m_BackLog.AddEntry(
                CBackLog::LOGDATA{i % 2 ? Mstr("名前") : mstring(), A(text.c_str()),
                                  i == 1 ? std::vector<mstring>{A("none.ogg")} : std::vector<mstring>{}});
        }
        for (int card = 20; card < 23; ++card)
            m_CardMenu.AddCard(card);
        m_CardMenu.Start();
        // Everything loads before the first frame, so that a frame number names the same picture on every
        // run.
        const auto loaded = [&]
        { return !m_Window.GetWindowPicture().IsLoading() && !m_CardMenu.IsLoading(); };
        // Polls for at least 30 seconds before giving up, and stops as soon as both are loaded.
        for (int i = 0; i < 30000 && !loaded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A timeout is recorded as a failure, but the run still goes on to its frames.
        EXPECT_TRUE(loaded());
    }

    // Advances the card menu without drawing or counting a pass, so that one scene can skip over a
    // long animation. The input function runs before each reading of the drivers, so its changes
    // reach the very same update.
    void Step(const std::function<void()>& input, int updates)
    {
        for (int i = 0; i < updates; ++i)
        {
            input();
            m_Mouse.UpdateFrame();
            m_Keybord.UpdateFrame();
            m_CardMenu.Update();
        }
    }

    // Runs once per scene, on its first pass. Scene 1 has no case: it keeps the page of scene 0
    // and differs only in the reveal step.
    void Enter(int scene)
    {
        switch (scene)
        {
        case 0:
            // The name has to be set before SetPage, which measures it together with the text.
            m_Window.m_Name = Mstr("名前");
            uitest::SetPage(m_Window, Mstr("{漢字\\かんじ}を読む\n二行目の文"));
            m_MouseDriver->x = 10;
            m_MouseDriver->y = 10;
            break;
        case 2:
            // Jumps to the end of the reveal, so the whole page shows without waiting for it.
            m_Window.m_TextLength.nowstep = m_Window.m_TextLength.step;
            break;
        case 3:
            m_MouseDriver->x = 659;
            m_MouseDriver->y = 470;
            break;
        case 4:
            m_Menu.AddChoice(1, Mstr("はい"));
            m_Menu.AddChoice(2, Mstr("いいえ"));
            m_Menu.AddHiddenChoice();
            m_Menu.Start();
            m_MouseDriver->x = 400;
            m_MouseDriver->y = 300;
            // Nothing releases the button before scene 5, so it is still held down in the captured
            // pass.
            m_MouseDriver->left = true;
            break;
        case 5:
            // The button is let go before the first Step, so the card menu never reads the press
            // meant for the choices. After the 52 undrawn updates the two passes add one each, and
            // the capture shows the 54th.
            m_MouseDriver->left = false;
            m_MouseDriver->x = 10;
            m_MouseDriver->y = 10;
            // Darkening, then halfway through the deal.
            Step([] {}, 37 + 15);
            break;
        case 6:
            Step([] {}, 60);
            // Over the middle card (the layers' y grows upward: 295 is 305 on the screen).
            Step(
                [&]
                {
                    m_MouseDriver->x = 400;
                    m_MouseDriver->y = 295;
                },
                2);
            break;
        case 7:
            // Press and release each need an update of their own, or the mouse would never see the
            // button change. The click lands where scene 6 left the pointer, and the 80 updates
            // after it let the menu play out its answer.
            Step([&] { m_MouseDriver->left = true; }, 1);
            Step([&] { m_MouseDriver->left = false; }, 1);
            Step([] {}, 80);
            break;
        case 8:
            // Over the second page, the one with a voice.
            m_MouseDriver->x = 100;
            m_MouseDriver->y = 70;
            m_BackLog.Open();
            for (int i = 0; i < 4; ++i)
                m_BackLog.ScrollUp();
            break;
        case 9:
            // The second window type loads its picture but draws neither it nor the buttons.
            m_Window.SetWindowType(2);
            // The same point as in scene 3, so the two captures differ by the window type and not
            // by the pointer. As the new picture is not drawn, its loading needs no wait.
            m_MouseDriver->x = 659;
            m_MouseDriver->y = 470;
            break;
        default:
            break;
        }
    }

    // Undoes Start in reverse. The window is a member and outlives the graphics object, so its
    // picture must be released by hand while that object still exists. The storage goes last.
    void Close()
    {
        m_Window.GetWindowPicture().Release();
        m_Graphic.reset();
        m_Storage.reset();
    }

    std::unique_ptr<CStorage> m_Storage;
    std::unique_ptr<CGraphic> m_Graphic;
    // Shared with m_Mouse: the scenes write the pointer and buttons here, and m_Mouse picks them
    // up at its next UpdateFrame.
    boost::shared_ptr<uitest::MouseDriver> m_MouseDriver = boost::make_shared<uitest::MouseDriver>();
    boost::shared_ptr<vexatest::FakeKeybordDriver> m_KeyDriver =
        boost::make_shared<vexatest::FakeKeybordDriver>();
    CMouse m_Mouse;
    CKeybord m_Keybord;
    CCamera m_Camera;
    CTextWindow m_Window;
    CScriptMenu m_Menu;
    CScriptCardMenu m_CardMenu;
    CBackLog m_BackLog;
};
} // namespace

TEST(AdventureWindowsCaptureTest, FramesMatchTheOnesLookedAtOnce)
{
    const std::filesystem::path root = std::filesystem::path(platform::system::GetModulePath()).parent_path();
    // The files must be in place before the game starts, because the windows begin to load them
    // during its initialization.
    PlaceFixtures(root);
    vexatest::TempDir captures;
    std::set<int> frames;
    for (int scene = 0; scene < SCENES; ++scene)
        frames.insert(2 * scene + 1);
    auto game = boost::make_shared<WindowsGame>();
    // A run that fails ends the test here, before it looks for captures that may not exist.
    ASSERT_EQ(vexatest::RunGameCapturing(game, frames, captures.Path()), 0);
    // Indexed by scene like the hashes below, in the order of the cases in Enter. When SCENES
    // grows, both lists must grow too: a missing entry compiles, but as a null name and a zero
    // hash.
    const char* names[SCENES] = {"reveal_1", "reveal_2",      "reveal_3",       "button_caption",
                                 "choices",  "cards_dealing", "cards_choosing", "cards_chosen",
                                 "backlog",  "window_type_2"};
    // Any change to the fixture boxes, the texts, the number of updates or the drawing itself can
    // change these values.
    const std::uint64_t hashes[SCENES] = {
        0x58b079bade7fb780, 0xf448063a0f018586, 0x7fd45f792157caf0, 0xd5ce32a1188dc16c, 0xf97d7f6a2c8d39ca,
        0x109fca19abfaf0d6, 0x4710e388a8d56338, 0xcf5cfbde7134bb3f, 0x45ef640aa2db34e,  0xfdbb275b3e9494d5};
    for (int scene = 0; scene < SCENES; ++scene)
    {
        char file[32];
        // Scene 4, for example, is read from frame00009.png and compared as advui_choices.
        std::snprintf(file, sizeof file, "frame%05d.png", 2 * scene + 1);
        vexatest::ExpectFrame(captures.Path() / file, hashes[scene], std::string("advui_") + names[scene]);
    }
}
