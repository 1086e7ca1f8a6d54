// The extras against the 16.7 ms frame budget, until the software device has executed each frame,
// headless: one picture of the opening movie (decode, size, upload) against a plain JPEG decode of the
// same file in the same run; drawing a three-image CG composition with a 1,600-wide picture; and a
// frame of the music room.

#include "game/app/scene/SceneRecords.h"
#include "game/system/bgmmode/CSceneBGMMode.h"
#include "game/system/cg/CGList.h"
#include "game/system/movie/CSceneMovie.h"

#include "tests/fixtures/GameAppFixture.h"
#include "tests/fixtures/WorkingDir.h"
#include "tools/imagewriter/ImageWriter.h"
#include "tools/vexa-pack/PackWriter.h"

#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"
#include "vexa/Storage/CStorage.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/CJPEGLoader.h"

#include "platform/system/Paths.h"
#include "platform/system/TestMode.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double BUDGET_MS = 16.7;
// Forty rounds over eight pictures decode each picture five times, since the round number is taken
// modulo PICTURES.
constexpr int ROUNDS = 40;
constexpr int PICTURES = 8;

double Ms(Clock::duration d)
{
    // The double representation keeps the fraction, so 1,500 microseconds come back as 1.5 and not
    // 1.
    return std::chrono::duration<double, std::milli>(d).count();
}

// A picture with some structure, so that the codecs have work to do.
imagewriter::Image Pattern(int w, int h, int seed)
{
    imagewriter::Image image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel. The product is formed in int before the cast; the largest picture here,
    // 1600 x 600, needs 3,840,000 bytes and fits.
    image.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            // The cast keeps the low eight bits, so the ramp wraps: x = 100 with seed 1 gives 317,
            // stored as 61. The seed makes each picture differ.
            p[0] = static_cast<std::uint8_t>(x * 3 + seed * 17);
            p[1] = static_cast<std::uint8_t>(y * 2 + (x ^ y));
            p[2] = static_cast<std::uint8_t>((x + y + seed) / 3);
            p[3] = 255;
        }
    return image;
}

// The name may contain folders, as in "cg/wide.png"; they are created first, so that the write
// finds its directory.
void Place(const fs::path& root, const std::string& name, const std::string& bytes)
{
    const fs::path path = root / name;
    fs::create_directories(path.parent_path());
    imagewriter::WriteBytes(path, bytes);
}

// Runs one measurement per frame update and keeps the results in public fields, which main reads
// once the application object is gone.
class ExtrasGame : public Vexa::IGameThread
{
public:
    // Each time starts far above a real one, so the first round replaces it and std::min then
    // keeps the fastest round.
    double m_MovieMs = 1e9, m_JpegMs = 1e9, m_CGMs = 1e9, m_RoomMs = 1e9;
    bool m_Failed = false;

protected:
    using App = vexatest::StoryGameApp;

    void LocalSetup(DEFAULTCONFIG&) override {}
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        m_Storage = std::make_unique<Vexa::CStorage>();
        m_Storage->Initialize();
        m_App = std::make_unique<App>();
        m_App->m_Graphic.Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
    }
    void LocalUpdateFrame() override
    {
        // Steps 0 to 2 each run a whole measurement within a single update; the fourth update asks
        // for the exit. A failed movie stage doesn't stop the later ones, it is reported by main.
        if (m_Step == 0)
            MovieRounds();
        else if (m_Step == 1)
            CGRounds();
        else if (m_Step == 2)
            RoomRounds();
        else
            SetExitRequest(true);
        ++m_Step;
    }
    void LocalFinalize() override
    {
        // Released in the reverse of the order of creation, so the storage is still there while
        // the app is destroyed.
        m_App.reset();
        m_Storage.reset();
    }

private:
    // An empty frame: handing it over waits until the frame before it has been executed.
    void Sync() { m_App->m_Graphic.EndFrame(); }

    void MovieRounds()
    {
        auto movie = boost::make_shared<CSceneMovie>();
        movie->m_pApp = m_App.get();
        movie->Initialize(boost::make_shared<CSceneMovieInput>());
        CSceneMovieImpl& impl = movie->GetImpl();
        // No decoded picture after Initialize means there is nothing to time. Both movie times
        // then keep their starting values.
        if (impl.m_Decoded == 0)
        {
            m_Failed = true;
            return;
        }
        // The first call hands over whatever the set-up has recorded, the second waits until that
        // has been executed, which keeps the set-up out of the first round.
        Sync();
        Sync();
        for (int round = 0; round < ROUNDS; ++round)
        {
            const int n = round % PICTURES;
            auto t0 = Clock::now();
            impl.DecodePicture(n);
            Sync();
            m_MovieMs = std::min(m_MovieMs, Ms(Clock::now() - t0));
            char name[32];
            // For n = 3 this gives opening\no0000003.jpg, 21 characters and the terminator, within
            // the 32 of the buffer. The part after the folder has to match the entry names main
            // puts into the archive.
            std::snprintf(name, sizeof(name), "opening\\no%07d.jpg", n);
            t0 = Clock::now();
            // Created after the clock starts, so setting up the buffer counts as part of the plain
            // decode; it is a new one in each round.
            Vexa::CTextureBufferMemory plain;
            Vexa::LoadJPEGImage(Vexa::String::FromASCII(name), plain);
            m_JpegMs = std::min(m_JpegMs, Ms(Clock::now() - t0));
        }
        boost::shared_ptr<Vexa::ISceneOutput> output;
        movie->Finalize(output);
    }

    void CGRounds()
    {
        CCGLayer layer;
        CGVARIANT images(3);
        images[0].file = Vexa::String::FromASCII("cg\\wide.png");
        images[1].file = Vexa::String::FromASCII("cg\\piece1.png");
        images[1].x = 200;
        images[1].y = 100;
        images[2].file = Vexa::String::FromASCII("cg\\piece2.png");
        images[2].x = 900;
        // Twice the 200 x 300 of the file that main writes for this image.
        images[2].w = 400;
        images[2].h = 600;
        layer.Load(images);
        // Loading is waited for here, ahead of the rounds, so that they time drawing alone.
        while (layer.IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Sync();
        for (int round = 0; round < ROUNDS; ++round)
        {
            const auto t0 = Clock::now();
            layer.Draw(Vexa::POINT2DI{-400, 0}, m_App->m_Graphic);
            // The first call hands over the frame with the drawing; the second, empty one returns
            // once that frame has been executed. With one call the clock would stop too early.
            Sync();
            Sync();
            m_CGMs = std::min(m_CGMs, Ms(Clock::now() - t0));
        }
    }

    void RoomRounds()
    {
        // One bit per track, eight to a byte: track 22 sets bit 6 of byte 2, track 99 bit 3 of
        // byte 12. The OR keeps bits already set, as for tracks 1, 2 and 5, which share byte 0.
        for (const int track : {1, 2, 5, 22, 50, 57, 98, 99})
            m_App->m_SystemData->m_Record.bgmHeard[track / 8] |= static_cast<std::uint8_t>(1u << (track % 8));
        auto room = boost::make_shared<CSceneBGMMode>();
        room->m_pApp = m_App.get();
        room->Initialize(nullptr);
        while (room->GetImpl().IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        room->GetImpl().ChooseEntry(0);
        Sync();
        for (int round = 0; round < ROUNDS; ++round)
        {
            const auto t0 = Clock::now();
            // Input is refreshed before the room's update and inside the timed span, so its cost
            // belongs to the frame.
            m_App->m_Keybord.UpdateFrame();
            m_App->m_Mouse.UpdateFrame();
            room->Update();
            room->Draw(m_App->m_Graphic);
            Sync();
            Sync();
            m_RoomMs = std::min(m_RoomMs, Ms(Clock::now() - t0));
        }
    }

    int m_Step = 0;
    std::unique_ptr<Vexa::CStorage> m_Storage;
    std::unique_ptr<App> m_App;
};

// The goal is only printed, not checked, and doesn't affect the exit code. A peer time of zero
// prints a ratio of 0.00 instead of dividing.
void PrintVersus(const char* label, double ms, const char* peer, double peerMs, const char* goal)
{
    std::printf("%s: %.3f ms vs %s %.3f ms, ratio %.2f (goal %s)\n", label, ms, peer, peerMs,
                peerMs > 0 ? ms / peerMs : 0.0, goal);
}
} // namespace

int main()
{
    vexatest::ScopedWorkingDir folder;
    // Set before the application exists, because SDL reads the variable when its video part
    // starts. The last argument replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);

    const fs::path root = fs::path(platform::system::GetModulePath()).parent_path();
    std::vector<VexaPack::Entry> entries;
    for (int n = 0; n < PICTURES; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "no%07d.jpg", n);
        entries.push_back({name, imagewriter::EncodeJPEG(Pattern(800, 600, n), 85), {}, {}});
    }
    std::string error;
    // The same archive goes beside the executable and into the working folder. A failed write is
    // printed and the run goes on.
    for (const fs::path& at : {root, folder.Path()})
        if (!VexaPack::WriteArchive(at / "opening.dat", entries, {}, error))
            std::fprintf(stderr, "%s\n", error.c_str());
    for (const fs::path& at : {root, folder.Path()})
    {
        Place(at, "cg/wide.png", imagewriter::EncodePNG(Pattern(1600, 600, 1), false));
        Place(at, "cg/piece1.png", imagewriter::EncodePNG(Pattern(300, 400, 2), true));
        Place(at, "cg/piece2.png", imagewriter::EncodePNG(Pattern(200, 300, 3), true));
        Place(at, "system/bgm/bg.bmp", imagewriter::EncodeBMP(Pattern(800, 600, 4), 24));
        Place(at, "system/bgm/Parts01.png", imagewriter::EncodePNG(Pattern(800, 720, 5), true));
        Place(at, "system/bgm/Parts02.png", imagewriter::EncodePNG(Pattern(1024, 740, 6), true));
    }

    // Held outside the block below, so the game object and its times outlive the application.
    const auto game = boost::make_shared<ExtrasGame>();
    {
        Vexa::CSingleWindowAppWindows app(game);
        char name[] = "extras";
        // The argument list ends with a null pointer, as main's own does, and the count leaves it
        // out.
        char* argv[] = {name, nullptr};
        app.Run(1, argv);
    }
    // Checked before the report, so the starting values are not printed as times.
    if (game->m_Failed)
    {
        std::fprintf(stderr, "the movie archive did not open\n");
        return 1;
    }
    PrintVersus("MoviePicture", game->m_MovieMs, "LOADJPEG", game->m_JpegMs, "1.20 or less");
    PrintVersus("MoviePicture", game->m_MovieMs, "BUDGET", BUDGET_MS, "1.00 or less");
    PrintVersus("CGCompositionFrame", game->m_CGMs, "BUDGET", BUDGET_MS, "1.00 or less");
    PrintVersus("MusicRoomFrame", game->m_RoomMs, "BUDGET", BUDGET_MS, "1.00 or less");
    return 0;
}
