// The music and sound-effect commands and the voice of a Text, over the storage thread and the sound
// core on the recording driver; the music clock of the BGM player set by hand where WaitBGM reads it.

#include "game/adv/engine/EngineRun.h"
#include "vexa/Sound/CBGMPlayer.h"
#include "vexa/Sound/SoundWorld.h"

#include <chrono>
#include <gtest/gtest.h>

using enginetest::EngineRun;
using uitest::A;

namespace
{
constexpr unsigned char VK_CONTROL = 17;

class SoundCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Volumes run up to 10000, so 50 percent is 5000. With the master and each type at full, a
        // volume read from a sound or buffer is the one its own command gave it.
        world.sound.SetMasterVolume(10000);
        for (Vexa::SOUNDTYPE type : {Vexa::SOUNDTYPE_SE, Vexa::SOUNDTYPE_BGM, Vexa::SOUNDTYPE_VOICE})
            world.sound.SetVolume(type, 10000);
    }

    // An engine over the sound world: "a.wav" listed as sound 1, tracks 5 (loop position 700) and 6.
    std::unique_ptr<EngineRun> Run(const std::string& script, bool skipUnread = false)
    {
        // Builds the engine but does not start it, so that a test can still place files, press
        // keys or change settings. All runs of a test share the fixture's player and sound world,
        // and whatever one leaves there meets the next.
        auto run = std::make_unique<EngineRun>(script, "", &player);
        const std::string pcm = vexatest::Pcm16(vexatest::Sine(2, 44100, 4410, 441.0, 0.5));
        run->Place(A("a.wav"), soundwriter::EncodePCMWAVE(2, 44100, 16, pcm));
        run->Place(A("system\\soundlist.txt"), "#se 1,\"a.wav\"\r\n");
        run->Place(A("system\\BGMDATA.txt"),
                   "#bgm 5, 1, 700, \"bgm\\t5.ogg\"\r\n#bgm 6, 2, 0, \"bgm\\t6.ogg\"\r\n");
        // The lists are read here, so their files have to be placed first. The track files
        // themselves are not placed: a test that needs real music data has to add them.
        run->engine.LoadSoundList(A("system\\soundlist.txt"));
        player.Initialize(A("system\\BGMDATA.txt"));
        run->engine.m_OnBGMPlay = [this](int track) { heard.push_back(track); };
        CAdventureEngine::SETTINGS settings;
        settings.skipUnread = skipUnread;
        run->Apply(settings);
        return run;
    }

    // Frames until the slot's sound has loaded.
    static void WaitSlot(EngineRun& run, const char* slot)
    {
        // Waits for the sound without running a frame of the engine, so the script sees the
        // finished load only in the next Frame.
        soundtest::SoundWorld::WaitLoaded(run.engine.GetSE(A(slot)).sound);
    }

    // Declared before the player, so it is destroyed after it.
    soundtest::SoundWorld world;
    Vexa::CBGMPlayer player;
    std::vector<int> heard;
};
} // namespace

TEST_F(SoundCommandsTest, EffectPlaysOnceLoadedAndLoopsEvenWhileSkipping)
{
    auto run = Run("<SELoad a,1><LoadWait 2><SEPlay a,1><Wait 100000>");
    run->Start();
    EXPECT_EQ(run->engine.GetSE(A("a")).number, 1);
    EXPECT_EQ(Vexa::String::ToSJIS(run->engine.GetSE(A("a")).sound.GetFileName()), "a.wav");
    WaitSlot(*run, "a");
    run->Frame();
    EXPECT_TRUE(run->engine.GetSE(A("a")).sound.IsPlaying()) << "the LoadWait let the play take effect";

    struct CASE
    {
        const char* count;
        bool skipping;
        bool plays;
    };
    // A count of 0 or below loops, and a loop starts even while skipping. A single play is dropped
    // when skipping, and a count of 2 plays when not.
    const CASE cases[] = {{"1", true, false}, {"0", true, true}, {"-3", true, true}, {"2", false, true}};
    for (const CASE& c : cases)
    {
        auto skip =
            Run(std::string("<SELoad b,1><LoadWait 2,b><SEPlay b,") + c.count + "><Wait 100000>", true);
        // Set before Start, so that the whole script runs under the same state of the key;
        // skipUnread alone does not skip.
        skip->bench.Key(VK_CONTROL, c.skipping);
        skip->bench.Input();
        skip->Start();
        WaitSlot(*skip, "b");
        skip->Frame();
        EXPECT_EQ(skip->engine.GetSE(A("b")).sound.IsPlaying(), c.plays)
            << c.count << (c.skipping ? " skipping" : "");
    }
}

TEST_F(SoundCommandsTest, EffectVolumesFadesAndStop)
{
    // Each wait of 17 ms is one frame, so every Frame below runs exactly the next step of the
    // script. The effect is played with count 0, a loop, and therefore goes on until SEStop.
    auto run = Run("<SELoad a,1><LoadWait><SEPlay a,0><SEVolume a,50,0><Calc 10,[10]+1><Wait 17>"
                   "<SEFadeOut a,100><Wait 17><SEFadeIn a,100><Wait 17><SEVolume a,500,0><Wait 17>"
                   "<SEStop a><Wait 100000>");
    run->Start();
    WaitSlot(*run, "a");
    Vexa::CSoundObject& sound = run->engine.GetSE(A("a")).sound;
    run->Frame();
    EXPECT_EQ(sound.GetVolume(), 5000);
    EXPECT_TRUE(sound.IsPlaying());
    run->Frame();
    // The fade takes 100 ms but the volume reads 0 in the frame that starts it: GetVolume gives
    // the goal of a fade, not the level reached.
    EXPECT_EQ(sound.GetVolume(), 0);
    run->Frame();
    EXPECT_EQ(sound.GetVolume(), 10000);
    run->Frame();
    EXPECT_EQ(sound.GetVolume(), 10000) << "a volume above 100 percent is the full volume";
    run->Frame();
    EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(SoundCommandsTest, EffectCommandsOnAnEmptySlotOrAnUnlistedSoundDoNothing)
{
    auto run = Run("<SEPlay x,0><SEStop x><SEFadeIn x,10><SEVolume x,10,0><SELoad y,99><SEPlay y,1>"
                   "<LoadWait><Calc 10,1><Wait 100000>");
    run->Start();
    WaitSlot(*run, "y");
    run->Frame();
    // Sound 99 is not listed, so slot y has no file to load. The LoadWait must not count it as
    // loading, or the script would never reach the Calc.
    EXPECT_EQ(run->Int(10), 1) << "the slot whose file has no name does not load for ever";
    EXPECT_FALSE(run->engine.GetSE(A("x")).sound.HasFile());
    EXPECT_FALSE(run->engine.GetSE(A("x")).sound.IsPlaying());
    EXPECT_EQ(run->engine.GetSE(A("y")).number, 99);
    EXPECT_FALSE(run->engine.GetSE(A("y")).sound.IsPlaying());
}

TEST_F(SoundCommandsTest, MusicTracksAreRememberedAndHeard)
{
    auto run = Run("<BgmPlay 5><BgmVolume 50><Calc 10,1><Wait 17><BgmPlay 9><Calc 10,2><Wait 17>"
                   "<BgmPlay 6,-1,0><BgmFade 1000><Calc 10,3><Wait 17><BgmStop><Wait 100000>");
    run->Start();
    // The track and the playing state follow from the command alone, as no music file has been
    // placed in this test.
    EXPECT_EQ(run->engine.m_BGMTrack, 5);
    EXPECT_EQ(player.GetCurrentTrack(), 5);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(run->engine.m_BGMVolume, 50);
    EXPECT_EQ(heard, (std::vector<int>{5}));
    run->Frame();
    EXPECT_EQ(run->Int(10), 2);
    // A track that is not listed still ends the one before it.
    EXPECT_EQ(run->engine.m_BGMTrack, -1) << "track 9 is not in the list";
    EXPECT_FALSE(player.IsPlaying()) << "and nothing plays";
    EXPECT_EQ(heard, (std::vector<int>{5})) << "nor is it heard";
    run->Frame();
    EXPECT_EQ(run->Int(10), 3);
    EXPECT_EQ(heard, (std::vector<int>{5, 6}));
    // BgmFade clears the remembered track as soon as it runs, not when the fade is over. That 6
    // was played at all is seen from the heard list.
    EXPECT_EQ(run->engine.m_BGMTrack, -1) << "after the fade";
}

TEST_F(SoundCommandsTest, MusicStartsFromItsStartOrItsListedLoopPosition)
{
    // Only -1 asks for the listed loop position, 700 for track 5 and 0 for track 6. Any other
    // second value, such as 300, starts the track from 0.
    const std::pair<const char*, int> cases[] = {
        {"5", 0}, {"5,-1", 700}, {"5,0,0", 0}, {"5,300", 0}, {"6,-1", 0}};
    for (const auto& [args, position] : cases)
    {
        auto run = Run(std::string("<BgmPlay ") + args + "><Wait 100000>");
        run->Start();
        EXPECT_EQ(player.m_Position, position) << args;
        EXPECT_EQ(run->engine.m_BGMTrack, args[0] - '0') << args;
    }
}

TEST_F(SoundCommandsTest, RestoredEffectsTakeTheirVolumeAndLoopOnceLoaded)
{
    auto run = Run("<SELoad a,1><SELoad b,1><Wait 100000>");
    run->Start();
    auto resume = boost::make_shared<CAdventureEngine::RESUMEDATA>();
    // Each record holds the slot, whether it loops, and its volume. The loads were already posted
    // by Start, as the frame below applies the records to the slots' sounds.
    resume->soundEffects = {{A("a"), true, 12000}, {A("b"), false, 2500}, {A("c"), true, 5000}};
    run->engine.m_ResumeData = resume;
    run->engine.m_LoadWaitMode = 3;
    WaitSlot(*run, "a");
    WaitSlot(*run, "b");
    run->Frame();
    // The data is let go once applied, so it cannot be applied again in a later frame.
    EXPECT_FALSE(run->engine.m_ResumeData);
    EXPECT_EQ(run->engine.GetSE(A("a")).sound.GetVolume(), 10000) << "clamped";
    EXPECT_TRUE(run->engine.GetSE(A("a")).sound.IsPlaying());
    EXPECT_EQ(run->engine.GetSE(A("b")).sound.GetVolume(), 2500);
    // A slot that was not looping gets its volume back but is not started.
    EXPECT_FALSE(run->engine.GetSE(A("b")).sound.IsPlaying());
    EXPECT_FALSE(run->engine.GetSE(A("c")).sound.HasFile()) << "a slot made for the record";
}

TEST_F(SoundCommandsTest, WaitBGMEndsWhenTheMusicStopsPassesOrLoopsBack)
{
    struct CASE
    {
        std::vector<int> positions;
        // The frame at which the wait ended, -1 when it still waits.
        int ends;
    };
    // Index i is the position set before frame i. In the first row 5000 does not end the wait and
    // 5001 does, so the position has to go beyond the value. In the second the step from 4000 back
    // to 200 counts as a loop. In the last, 700 to 0 is passed over but 100 to 50 ends the wait at
    // frame 3.
    const CASE cases[] = {
        {{0, 1000, 4000, 5000, 5001}, 4},
        {{0, 1000, 4000, 200}, 3},
        // The jump of a new stream from its listed loop position to 0 is no loop.
        {{700, 0, 100, 200, 300}, -1},
        {{700, 0, 100, 50}, 3},
    };
    for (const CASE& c : cases)
    {
        auto run = Run("<BgmPlay 5,-1><WaitBGM 5000><Calc 10,1><Wait 100000>");
        run->Start();
        ASSERT_TRUE(player.IsPlaying());
        int ended = -1;
        for (std::size_t i = 0; i < c.positions.size() && ended < 0; ++i)
        {
            // The position is set before the frame so that WaitBGM reads it there. The Calc behind
            // the wait runs in the same frame, which makes i the frame of its end.
            player.m_Position = c.positions[i];
            run->Frame();
            if (run->Int(10) == 1)
                ended = static_cast<int>(i);
        }
        EXPECT_EQ(ended, c.ends) << c.positions.size();
    }
    auto stopped = Run("<BgmStop><WaitBGM 5000><Calc 10,1><Wait 100000>");
    stopped->Start();
    stopped->Frame();
    EXPECT_EQ(stopped->Int(10), 1) << "with the music stopped the wait ends at once";
}

TEST_F(SoundCommandsTest, TextVoiceLoadsWhenHeardAndIsListedAlways)
{
    struct CASE
    {
        int voice;
        bool skipping;
        bool groupA;
        bool loads;
    };
    // Voices 7 and 7000001 load with group A switched on, and 7000001 does not without it. Voice
    // 991000000 loads with both groups off. Skipping keeps voice 7 from loading although its group
    // is on.
    const CASE cases[] = {
        {7, false, true, true},       {7, true, true, false},          {7000001, false, false, false},
        {7000001, false, true, true}, {991000000, false, false, true},
    };
    for (const CASE& c : cases)
    {
        auto run =
            Run("<TEXTSPEED 0><Text " + std::to_string(c.voice) + " hello><PW><Text 8 missing><PW>", true);
        // Replaces the settings Run applied, so skipUnread has to be set again along with the
        // voice groups.
        CAdventureEngine::SETTINGS settings;
        settings.skipUnread = true;
        settings.voiceA = c.groupA;
        settings.voiceB = false;
        run->Apply(settings);
        const Vexa::mstring file = run->engine.GetVoiceFileName(c.voice);
        // Placed before Start, because the Text command looks for the file when it runs. 2205
        // samples at 22050 Hz are a tenth of a second.
        run->Place(file, soundwriter::EncodePCMWAVE(1, 22050, 8, std::string(2205, '\x90')));
        run->bench.Key(VK_CONTROL, c.skipping);
        run->bench.Input();
        run->Start();
        EXPECT_EQ(run->Text(), "hello");
        // The file is listed even when it is not loaded, so the list does not depend on the
        // settings or on skipping.
        ASSERT_EQ(run->engine.m_VoiceFiles.size(), 1u) << c.voice;
        EXPECT_EQ(run->engine.m_VoiceFiles[0], file);
        EXPECT_EQ(run->engine.m_Voice.HasFile(), c.loads) << c.voice << (c.skipping ? " skipping" : "");
        if (!c.loads)
            continue;
        soundtest::SoundWorld::WaitLoaded(run->engine.m_Voice);
        run->Frame();
        EXPECT_TRUE(run->engine.m_Voice.IsPlaying()) << "started by the frame once loaded";
        run->MoveTo(10, 10);
        // The click leaves the first page, whose voice then moves to the back log while the second
        // Text begins a list of its own.
        run->Click();
        EXPECT_EQ(run->Text(), "missing");
        EXPECT_TRUE(run->engine.m_VoiceFiles.empty()) << "no file for voice 8";
        ASSERT_EQ(run->engine.m_BackLog.GetCount(), 1);
        EXPECT_EQ(run->engine.m_BackLog.GetEntries()[0].voices, (std::vector<Vexa::mstring>{file}));
    }
}

TEST_F(SoundCommandsTest, AutoModeWaitsForTheVoiceToEnd)
{
    auto run = Run("<TEXTSPEED 0><Text 7 hi><PW><Text next><PW>");
    run->Place(run->engine.GetVoiceFileName(7),
               soundwriter::EncodePCMWAVE(1, 22050, 8, std::string(2205, '\x90')));
    run->engine.SetAuto(true);
    run->Start();
    soundtest::SoundWorld::WaitLoaded(run->engine.m_Voice);
    run->Frame();
    world.Pass();
    ASSERT_TRUE(run->engine.m_Voice.IsPlaying());
    run->Frames(5);
    EXPECT_EQ(run->Text(), "hi") << "the auto wait has ended, the voice has not";
    // Ends the voice by hand on the driver's buffer. The Pass after it lets the sound core notice,
    // and only then does the next frame turn the page.
    world.driver->Last()->playing = false;
    world.Pass();
    run->Frame();
    EXPECT_EQ(run->Text(), "next");
}

TEST_F(SoundCommandsTest, MusicFadeTakes100MsWhileSkippingWhateverItsTime)
{
    const std::string ogg = soundwriter::EncodeOgg({2, 44100, vexatest::Sine(2, 44100, 44100, 300.0, 0.3)});
    for (const bool skipping : {true, false})
    {
        auto run = Run("<BgmPlay 5><Wait 17><BgmFade 1000><Wait 100000>", true);
        run->Place(A("bgm\\t5.ogg"), ogg);
        // The driver keeps the buffers of earlier rounds, so the new stream is recognised by the
        // count going up by one. It has to be taken before Start.
        const std::size_t streams = world.driver->buffers.size() + 1;
        run->Start();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The music is loaded by a real thread, so the loop turns player and timer until the
        // buffer appears. The limit is in real time and lets the test fail instead of hanging.
        while (world.driver->buffers.size() < streams && std::chrono::steady_clock::now() < limit)
        {
            player.Update();
            world.timer->Step(10);
        }
        ASSERT_EQ(world.driver->buffers.size(), streams);
        player.Update();
        world.timer->Step(10);
        soundtest::FakeBuffer* music = world.driver->Last();
        EXPECT_EQ(music->volume, 10000);
        // No engine frame has run since Start, so the script still stands before BgmFade. The key
        // has to be set now, as the fade takes its time when the command runs.
        run->bench.Key(VK_CONTROL, skipping);
        run->Frame();
        EXPECT_EQ(run->engine.m_BGMTrack, -1);
        player.Update();
        // 150 ms lie between the two fade times: past the 100 ms used while skipping, and far from
        // the end of the 1000 ms asked for.
        world.timer->Run(150);
        EXPECT_EQ(music->volume == 0, skipping) << (skipping ? "skipping: faded out" : "still fading");
        // Both rounds share the player, so the track is stopped before the next one starts.
        player.Stop();
        player.Update();
    }
}

TEST_F(SoundCommandsTest, EffectPlayedInTheFrameOfItsLoadIsNotHeard)
{
    // The storage as the test mode runs it: a load is seen in the frame after its post, never in its own,
    // however quickly the storage thread finished it. So the play finds the effect still loading, both
    // for a tiny effect (done in no time) and a long one.
    struct CASE
    {
        const char* name;
        int number;
    };
    const CASE cases[] = {{"a tiny effect", 1}, {"a long effect", 2}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(c.number);
        auto run = Run("<SELoad x," + n + "><SEPlay x,1><Calc 10,1><Wait 17><Wait 100000>");
        run->Place(A("long.wav"),
                   soundwriter::EncodePCMWAVE(2, 44100, 16,
                                              vexatest::Pcm16(vexatest::Sine(2, 44100, 441000, 440, 0.3))));
        // Run has already read a list with one sound; this one replaces the file and is read again
        // to add sound 2, whose 441000 samples last 10 seconds.
        run->Place(A("system\\soundlist.txt"), "#se 1,\"a.wav\"\r\n#se 2,\"long.wav\"\r\n");
        run->engine.LoadSoundList(A("system\\soundlist.txt"));
        Vexa::CStorageCore& storage = world.storage.GetCore();
        storage.SetFrameStepped(true);
        // Let the storage thread finish every load before the game side goes on: a tiny load would then
        // be done before the play comes.
        storage.SetPostHook([&storage](int) { storage.WaitUntilIdle(std::chrono::seconds(60)); });
        run->Start();
        // The hook is needed only for the load posted during Start. Removing it keeps later posts
        // from waiting.
        storage.SetPostHook({});
        // There is no LoadWait in the script, so the marker proves that SEPlay has already run,
        // before the load was seen as complete.
        ASSERT_EQ(run->Int(10), 1);
        // The frame ends; the next one finds the effect loaded and silent.
        ASSERT_TRUE(storage.CompletePosted(std::chrono::seconds(60)));
        EXPECT_FALSE(run->engine.GetSE(A("x")).sound.IsLoading());
        run->Frame();
        EXPECT_FALSE(run->engine.GetSE(A("x")).sound.IsPlaying()) << "the play came while it loaded";
        // The storage belongs to the fixture, so the mode is switched off again before the next
        // round builds its run.
        storage.SetFrameStepped(false);
    }
}
