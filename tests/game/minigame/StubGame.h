#pragma once
// A stub mini-game on the frame for the rig's tests: a labelled grid picture as its drawing, counters
// of what the frame asks of it, a load of its own that the test holds back, and a plan of when it ends;
// its fixture files, and one rig run of it with a left click.

#include "game/app/scene/IGameApp.h"
#include "game/minigame/CSceneMinigameBase.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include "support/MinigameRig.h"
#include "support/SoundFixtures.h"

#include "tools/imagewriter/ImageWriter.h"
#include "tools/soundwriter/SoundWriter.h"

#include <boost/make_shared.hpp>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace minigametest
{

inline const char* const STUB_PICTURE = "mini\\stub\\grid.png";
inline const char* const STUB_EXPLANATION = "mini\\stub\\setumei.bmp";
inline const char* const STUB_PROBE = "se\\mini\\stub\\probe.wav";

struct STUBPLAN
{
    int id = SCENE_BOMBER;
    int startCount = 1;
    // Ends on its nth UpdateGame after StartGame (0: never); a second call n frames later (0: none).
    int clearAfter = 0;
    int failAfter = 0;
    int secondCallAfter = 0;
    bool secondIsClear = true;
    std::string explanation = STUB_EXPLANATION;
    bool withProbe = false; // loads STUB_PROBE and plays it when the test asks
};

class StubGame : public CSceneMinigameBase
{
public:
    explicit StubGame(const STUBPLAN& plan) : m_Plan(plan) {}

    void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) override
    {
        m_Input = input;
        if (m_pApp && !m_pApp->GetCursor().m_Mode.empty())
            m_pApp->GetCursor().m_Mode.back() = -1;
        m_Picture.LoadFile(Vexa::String::FromASCII(STUB_PICTURE));
        if (m_Plan.withProbe)
        {
            m_Probe.Load(Vexa::SOUNDTYPE_SE, Vexa::String::FromASCII(STUB_PROBE), false);
            m_Probe.SetVolume(10000, 0);
        }
        m_StartCaption.m_StartCount = m_Plan.startCount;
    }
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) override
    {
        output = MakeMinigameOutput(m_Plan.id, m_IsCleared);
    }
    void UpdateGame() override
    {
        m_UpdatePasses.push_back(m_pApp->GetPassNumber());
        if (!m_Started)
            return;
        ++m_PlayFrames;
        if (m_PlayFrames == m_Plan.clearAfter)
        {
            m_IsCleared = true;
            SetCleared();
            m_EndFrame = m_PlayFrames;
        }
        if (m_PlayFrames == m_Plan.failAfter)
        {
            SetFailed();
            m_EndFrame = m_PlayFrames;
        }
        if (m_EndFrame > 0 && m_Plan.secondCallAfter > 0 &&
            m_PlayFrames == m_EndFrame + m_Plan.secondCallAfter)
        {
            if (m_Plan.secondIsClear)
                SetCleared();
            else
                SetFailed();
        }
    }
    void DrawGame(Vexa::CGraphic& graphic) override
    {
        ++m_Draws;
        graphic.DrawTexture(m_Picture, Vexa::POINT2DF{0, 0}, Vexa::RECT2DI{0, 0, 800, 600},
                            Vexa::POINT2DF{0, 0}, 255);
    }
    void StartGame() override
    {
        m_Started = true;
        m_StartPasses.push_back(m_pApp->GetPassNumber());
    }
    Vexa::mstring GetExplanationFileName() override
    {
        return Vexa::String::FromASCII(m_Plan.explanation.c_str());
    }
    bool IsGameLoading() override
    {
        if (m_Held)
            return true;
        return m_Picture.IsLoading() || (m_Plan.withProbe && m_Probe.IsLoading());
    }

    STUBPLAN m_Plan;
    boost::shared_ptr<Vexa::ISceneInput> m_Input;
    Vexa::CTextureFile m_Picture;
    Vexa::CSoundObject m_Probe;
    bool m_Held = false; // the test holds the stub's own load back
    bool m_Started = false;
    bool m_IsCleared = false;
    int m_PlayFrames = 0;
    int m_EndFrame = 0;
    int m_Draws = 0;
    std::vector<int> m_UpdatePasses;
    std::vector<int> m_StartPasses;
};

// An 800 x 600 picture of the given colours.
inline imagewriter::Image ScreenPicture(const std::function<void(int x, int y, std::uint8_t* rgba)>& paint)
{
    imagewriter::Image image;
    image.width = 800;
    image.height = 600;
    image.rgba.resize(800 * 600 * 4);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
        {
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * 800 + x) * 4)];
            paint(x, y, p);
            p[3] = 255;
        }
    return image;
}

// 8 x 6 cells of 100 pixels, each its own colour, so that any part of the picture tells where it is.
inline std::string GridPicture()
{
    return imagewriter::EncodePNG(ScreenPicture(
                                      [](int x, int y, std::uint8_t* p)
                                      {
                                          const bool line = x % 100 == 0 || y % 100 == 0;
                                          p[0] = line ? 255 : static_cast<std::uint8_t>(30 * (x / 100));
                                          p[1] = line ? 255 : static_cast<std::uint8_t>(40 * (y / 100));
                                          p[2] = line ? 255 : 120;
                                      }),
                                  false);
}

// Dark blue with a cream band across the middle.
inline std::string ExplanationPicture()
{
    return imagewriter::EncodeBMP(ScreenPicture(
                                      [](int, int y, std::uint8_t* p)
                                      {
                                          const bool band = y >= 250 && y < 350;
                                          p[0] = band ? 247 : 18;
                                          p[1] = band ? 239 : 27;
                                          p[2] = band ? 216 : 58;
                                      }),
                                  24);
}

inline std::string Tone(int milliseconds)
{
    const int frames = 22050 * milliseconds / 1000;
    return soundwriter::EncodePCMWAVE(1, 22050, 16,
                                      vexatest::Pcm16(vexatest::Sine(1, 22050, frames, 440, 0.3)));
}

// The trace's lines as {word -> passes}.
inline std::multimap<std::string, std::pair<int, std::string>> Events(const std::string& trace)
{
    std::multimap<std::string, std::pair<int, std::string>> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        int pass = 0;
        std::string word, rest;
        words >> pass >> word;
        std::getline(words, rest);
        out.emplace(word, std::make_pair(pass, rest));
    }
    return out;
}

inline int PassOf(const std::string& trace, const std::string& word)
{
    const auto events = Events(trace);
    const auto found = events.find(word);
    return found == events.end() ? -1 : found->second.first;
}

// The click that leaves a game's explanation, four passes after its black fade began (loaded keeps that
// pass, -1 before): the left button down, and up on the next pass.
inline void ClickPastExplanation(vexatest::MinigameRig& rig, int pass, const CSceneMinigameBase& scene,
                                 int& loaded)
{
    if (loaded < 0 && scene.m_BlackFade.nowstep > 0)
        loaded = pass;
    if (loaded >= 0 && pass == loaded + 4)
        rig.Queue("down left");
    if (loaded >= 0 && pass == loaded + 5)
        rig.Queue("up left");
}

inline vexatest::MinigameRig::Options RigOptions()
{
    vexatest::MinigameRig::Options options;
#ifdef VEXA_CONTENT_GAME_DIR
    options.archives = VEXA_CONTENT_GAME_DIR;
#endif
    return options;
}

// One run of the stub: the rig, the stub's fixtures, and a click a few passes after everything loaded.
class StubRun
{
public:
    explicit StubRun(const STUBPLAN& plan, vexatest::MinigameRig::Options options = RigOptions())
        : m_Plan(plan), m_Rig(options)
    {
        m_Rig.PlaceFile(minigametest::STUB_PICTURE, GridPicture());
        m_Rig.PlaceFile(minigametest::STUB_EXPLANATION, ExplanationPicture());
        m_Rig.RegisterScene(plan.id, [this] { return boost::make_shared<StubGame>(m_Plan); });
        m_Rig.onFrame = [this](vexatest::MinigameRig& rig, int pass, CSceneBase* top)
        {
            StubGame* stub = dynamic_cast<StubGame*>(top);
            if (!stub)
                return;
            if (loaded < 0 && stub->m_Draws > 0)
                loaded = pass;
            if (look)
                look(pass, *stub);
            const int click = clickAt > 0                     ? clickAt
                              : loaded >= 0 && clickAfter > 0 ? loaded + clickAfter
                                                              : -1;
            if (click > 0 && pass == click - 1)
                rig.Queue("down left");
            if (click > 0 && pass == click)
                rig.Queue("up left");
            updates = stub->m_UpdatePasses;
            starts = stub->m_StartPasses;
            draws = stub->m_Draws;
        };
    }

    int Run()
    {
        const int code = m_Rig.Run();
        trace = m_Rig.Trace();
        return code;
    }

    STUBPLAN m_Plan;
    vexatest::MinigameRig m_Rig;
    int clickAfter = 5; // the click comes on this pass after the first loaded one
    int clickAt = -1;   // or on this pass
    std::function<void(int pass, StubGame& stub)> look;
    int loaded = -1;
    std::vector<int> updates, starts;
    int draws = 0;
    std::string trace;
};

} // namespace minigametest
