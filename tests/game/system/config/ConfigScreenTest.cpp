// The config screen over the headless application: the copy of the settings, the mixer, leaving by Esc,
// cancel and default, the screen mode, and the text page's font list, scroll bar and preview.

#include "game/app/save/CSystemData.h"
#include "game/system/config/CSceneConfig.h"
#include "game/system/config/TextFaces.h"

#include "platform/gdi/FontConfigFixture.h"
#include "support/ScreenTestApp.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/CSound.h"

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace
{
using vexatest::FocusOf;

// Windows virtual-key codes for Press. The order here is not numeric: 37 to 40 run left, up,
// right, down.
constexpr int L = 37, R = 39, U = 38, D = 40, ESC = 27;

// The fonts this program's font catalogue sees, fixed before anything asks for the catalogue.
struct FixedFonts
{
    // Held for the whole run, because the environment keeps pointing at its path.
    std::unique_ptr<gditest::FontConfigFile> file;
    FixedFonts()
    {
        file = std::make_unique<gditest::FontConfigFile>(
            std::vector<std::string>{gditest::kGothicDir, gditest::kMinchoDir, gditest::kLatinDir});
        // Fontconfig looks at this variable when it loads its configuration. The last argument 1
        // replaces a value inherited from the shell, so the machine's own setup has no influence.
        setenv("FONTCONFIG_FILE", file->Path().c_str(), 1);
    }
};
// Built during static initialisation, ahead of the test bodies. Another static object that asked
// for the catalogue could still run earlier, since the order between source files is not fixed.
const FixedFonts g_Fonts;

Vexa::mstring Face(int i)
{
    return Vexa::String::FromASCII(("Face" + std::to_string(i)).c_str());
}

// The position in the list equals the number in the name, so font index 10 means "Face10". With n
// = 0 the list is empty.
std::vector<Vexa::mstring> Faces(int n)
{
    std::vector<Vexa::mstring> faces;
    for (int i = 0; i < n; ++i)
        faces.push_back(Face(i));
    return faces;
}

// Copies four bytes in the host's byte order; memcpy avoids an unaligned read. If fewer than at +
// 4 bytes exist the result is 0, the same as a stored zero.
std::int32_t IntAt(const std::string& bytes, std::size_t at)
{
    std::int32_t v = 0;
    if (bytes.size() >= at + 4)
        std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The screen is created but not opened here: a test first sets the record, the stored face and the
// face list, then calls Open, because the screen takes its copy at that point.
struct ConfigTest : testing::Test
{
    vexatest::ScreenTestApp app;
    boost::shared_ptr<CSceneConfig> config = boost::make_shared<CSceneConfig>();
    std::vector<Vexa::mstring> faces = Faces(3);

    ConfigTest()
    {
        // The lister is a global hook. The lambda reads the member when it is called, so a test
        // may still replace the faces until the screen opens.
        ConfigTextFaceLister() = [this] { return faces; };
    }
    // The installed lambda holds a pointer to this fixture, so the real lister has to be put back
    // before the fixture is gone.
    ~ConfigTest() override { ConfigTextFaceLister() = &ListInstalledTextFaces; }

    CSystemData::RECORD& Record() { return app.GetSystemData().m_Record; }
    CSceneConfigImpl& Impl() { return config->GetImpl(); }
    void Open() { app.Open(config, nullptr); }
    // Calls Finalize directly and drops its output. The tests that look into system.dat call this
    // first.
    void Leave()
    {
        boost::shared_ptr<Vexa::ISceneOutput> output;
        config->Finalize(output);
    }
    std::string Stored() { return vexatest::ReadFile(app.m_SaveFolder / "system.dat"); }
    Vexa::CSound& Mixer() { return app.GetSound(); }
    int Focus() { return FocusOf(Impl().m_GUI); }
    // Settle lets the page switch finish before the page number is checked. A failed ASSERT_EQ
    // only returns from this helper, so the calling test would carry on.
    void ToTextPage()
    {
        app.MoveTo(309, 560);
        app.Click();
        app.Settle();
        ASSERT_EQ(Impl().m_Page, 1);
    }
};

TEST_F(ConfigTest, OpensWithTheMenuSoundOnACopyInHundreds)
{
    Record().masterVolume = 1234;
    Record().voiceVolume = 99;
    Open();
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{3});
    // Opening divides by 100 and drops the remainder: 1234 becomes 12 and 99 becomes 0.
    EXPECT_EQ(Impl().m_Work.masterVolume, 12);
    EXPECT_EQ(Impl().m_Work.voiceVolume, 0);
    EXPECT_EQ(Impl().Slider(23)->GetValue(), 12);
    EXPECT_EQ(Impl().Slider(26)->GetValue(), 0);
    // Esc stores what the copy holds, in hundreds.
    app.Press({ESC});
    EXPECT_TRUE(config->m_IsFinished);
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{2});
    Leave();
    // The way back multiplies by 100, so 12 is stored as 1200 and the odd 34 is lost. Byte 16 of
    // the file holds the master volume, byte 28 the voice volume.
    EXPECT_EQ(IntAt(Stored(), 16), 1200);
    EXPECT_EQ(IntAt(Stored(), 28), 0);
}

TEST_F(ConfigTest, TheMasterSliderToZeroByKeysReachesTheMixerAtOnceAndTheFileOnEsc)
{
    Open();
    // The mouse on the knob focuses the slider; LEFT moves it by one each push.
    app.MoveTo(287 + 235 * 50 / 100, 122);
    // The knob is expected at 287 + 235 * 50 / 100 = 404 for the default of 50. Without focus on
    // part 23 the arrow keys would act on something else, hence the hard assertion.
    ASSERT_EQ(Focus(), 23);
    app.Press({L});
    // One step down is 49, heard at once as 4900, while the record keeps 5000 until the screen is
    // left.
    EXPECT_EQ(Mixer().GetMasterVolume(), 4900);
    EXPECT_EQ(Record().masterVolume, 5000);
    // From 49, sixty pushes are more than enough, so this also checks that the slider stops at 0
    // and does not go below.
    for (int i = 0; i < 60; ++i)
        app.Press({L});
    EXPECT_EQ(Impl().Slider(23)->GetValue(), 0);
    EXPECT_EQ(Mixer().GetMasterVolume(), 0);
    app.TakeSounds();
    app.Press({ESC});
    Leave();
    // Zero has to survive as a real value in the record, the file and the mixer.
    EXPECT_EQ(Record().masterVolume, 0);
    EXPECT_EQ(IntAt(Stored(), 16), 0);
    EXPECT_EQ(Mixer().GetMasterVolume(), 0);
}

TEST_F(ConfigTest, ChecksMuteTheirTypes)
{
    Open();
    const struct
    {
        int y;
        int type; // -1 master
    } rows[] = {
        {121, -1}, {147, Vexa::SOUNDTYPE_BGM}, {173, Vexa::SOUNDTYPE_SE}, {199, Vexa::SOUNDTYPE_VOICE}};
    // The checks are clicked one after another and never switched back, so at the end of the loop
    // the four are off together.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.y);
        app.MoveTo(223, row.y);
        app.Click();
        // The master has its own query, so the row's -1 is never cast to a sound type.
        const bool muted = row.type < 0 ? Mixer().IsMasterMute() : Mixer().IsMute(Vexa::SOUNDTYPE(row.type));
        EXPECT_TRUE(muted);
    }
    EXPECT_EQ(
        Impl().m_Work.isMasterOn + Impl().m_Work.isBGMOn + Impl().m_Work.isSEOn + Impl().m_Work.isVoiceOn, 0);
}

TEST_F(ConfigTest, CancelRestoresTheVolumesButKeepsAModeChosenMeanwhile)
{
    // Starts in mode 1 so that the click on the radio for mode 2 is a real change.
    Record().screenMode = 1;
    Record().bgmVolume = 7000;
    Open();
    app.MoveTo(287 + 235 * 70 / 100, 148);
    // A volume of 7000 puts the knob at 70, that is x = 287 + 164 = 451.
    ASSERT_EQ(Focus(), 24);
    for (int i = 0; i < 5; ++i)
        app.Press({R});
    // Five steps from 70 give 75, which the mixer gets as 7500.
    EXPECT_EQ(Mixer().GetVolume(Vexa::SOUNDTYPE_BGM), 7500);
    // The window mode's radio switches at once.
    app.MoveTo(674, 474);
    app.Click();
    EXPECT_EQ(app.m_ModeChanges, std::vector<int>{2});
    app.TakeSounds();
    app.MoveTo(683, 560);
    app.Click();
    EXPECT_TRUE(config->m_IsFinished);
    // Sound 0 comes from moving onto the cancel button, sound 2 from the click.
    EXPECT_EQ(app.TakeSounds(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Record().bgmVolume, 7000);
    EXPECT_EQ(Mixer().GetVolume(Vexa::SOUNDTYPE_BGM), 7000);
    // The mode has already been switched, so cancel must not write the old 1 back over it,
    // although the volume returns to 7000.
    EXPECT_EQ(Record().screenMode, 2);
}

TEST_F(ConfigTest, DefaultChangesTheWidgetsAndTheMixerOnly)
{
    Record().masterVolume = 8000;
    Record().isSEOn = 0;
    Record().isSkipUnread = 1;
    Record().screenMode = 2;
    Open();
    app.MoveTo(496, 560);
    // Taken after the move, so that the sound of gaining focus is dropped and only the click's
    // sound is compared below.
    app.TakeSounds();
    app.Click();
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{1});
    // Default works on the screen's copy: the master slider jumps from 80 to 50 and the mixer
    // follows with 5000, but the record still holds 8000.
    EXPECT_EQ(Impl().Slider(23)->GetValue(), 50);
    EXPECT_TRUE(Impl().Check(21)->GetCheck());
    EXPECT_TRUE(Impl().Radio(13)->GetCheck());
    // The mode is kept.
    EXPECT_TRUE(Impl().Radio(18)->GetCheck());
    EXPECT_EQ(Mixer().GetMasterVolume(), 5000);
    EXPECT_FALSE(Mixer().IsMute(Vexa::SOUNDTYPE_SE));
    EXPECT_EQ(Record().masterVolume, 8000);
    EXPECT_EQ(Record().isSEOn, 0);
    EXPECT_TRUE(app.m_ModeChanges.empty());
    // Cancel afterwards puts back the values of the opening.
    app.MoveTo(683, 560);
    app.Click();
    EXPECT_EQ(Record().masterVolume, 8000);
    // The mixer was at 5000 after default, so cancel has to apply the record's volumes and mutes
    // again, not merely close the screen.
    EXPECT_EQ(Mixer().GetMasterVolume(), 8000);
    EXPECT_TRUE(Mixer().IsMute(Vexa::SOUNDTYPE_SE));
}

TEST_F(ConfigTest, TheCurrentModesRadioSwitchesNothingButPlaysTheDecideSound)
{
    Record().screenMode = 1;
    Open();
    app.MoveTo(572, 474);
    app.TakeSounds();
    app.Click();
    // Only a mode that differs from the current one may reach the application as a request.
    EXPECT_TRUE(app.m_ModeChanges.empty());
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{1});
    EXPECT_EQ(Impl().m_Work.screenMode, 1);
}

TEST_F(ConfigTest, AModeChangedOutsideIsPickedUpEachFrame)
{
    Record().screenMode = 1;
    Open();
    Record().screenMode = 2; // F1 or the window's maximise request
    // One frame is enough for the screen to compare its copy with the record and move the radio
    // from 17 to 18.
    app.Frame();
    EXPECT_TRUE(Impl().Radio(18)->GetCheck());
    EXPECT_FALSE(Impl().Radio(17)->GetCheck());
    EXPECT_EQ(Impl().m_Work.screenMode, 2);
    // Following an outside change must not send a request of its own, or the change would be
    // echoed back to the application.
    EXPECT_TRUE(app.m_ModeChanges.empty());
}

TEST_F(ConfigTest, OptionRadiosSetTheirBytes)
{
    Open();
    const struct
    {
        int x, y;
        // A pointer to member lets one table cover several fields; the check below applies it to
        // the screen's copy.
        std::uint8_t CONFIGDATA::*field;
        int value;
    } cases[] = {{245, 311, &CONFIGDATA::isVoiceAOn, 0},     {157, 311, &CONFIGDATA::isVoiceAOn, 1},
                 {245, 375, &CONFIGDATA::isVoiceBOn, 0},     {158, 444, &CONFIGDATA::fieldSlowWalk, 0},
                 {245, 444, &CONFIGDATA::fieldSlowWalk, 1},  {527, 311, &CONFIGDATA::isSkipUnread, 1},
                 {527, 375, &CONFIGDATA::isAutoSkipRead, 1}, {615, 375, &CONFIGDATA::isAutoSkipRead, 0}};
    // Clicks add up within one open screen. Voice A, for example, goes to 0 in the first case and
    // back to 1 in the second, so both directions are tried.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        app.MoveTo(c.x, c.y);
        app.Click();
        EXPECT_EQ(Impl().m_Work.*c.field, c.value);
    }
    app.Press({ESC});
    Leave();
    // After the loop voice A, slow walk and skip unread stand at 1, voice B and auto skip at 0.
    // The two bytes read here must be among those left at 1.
    EXPECT_EQ(Stored()[39], 1);
    EXPECT_EQ(Stored()[38], 1);
}

TEST_F(ConfigTest, PageSwitchesRebuildTheWidgetsFromTheCopy)
{
    Open();
    EXPECT_EQ(Impl().m_Buttons.size(), 5u);
    // Thirteen radios match the ids 6 to 18 of the first page.
    EXPECT_EQ(Impl().m_Radios.size(), 13u);
    ToTextPage();
    // Opening and moving have added sounds before this, so only the last one, the click's, is
    // compared.
    EXPECT_EQ(app.TakeSounds().back(), 1);
    EXPECT_EQ(Impl().m_Buttons.size(), 5u);
    // One radio for each of the fixture's three faces.
    EXPECT_EQ(Impl().m_Radios.size(), 3u);
    // GetParts gives null for an id the current page does not have. Slider 23 exists on page 0
    // only, and 33 is the first list entry of the text page.
    EXPECT_EQ(Impl().m_GUI.GetParts(23), nullptr);
    app.MoveTo(120, 560);
    app.Click();
    app.Settle();
    EXPECT_EQ(Impl().m_Page, 0);
    EXPECT_NE(Impl().m_GUI.GetParts(23), nullptr);
    EXPECT_EQ(Impl().m_GUI.GetParts(33), nullptr);
}

// ---- Text page ----------------------------------------------------------------------------------------

TEST_F(ConfigTest, TheFontListHoldsOnlyTheFixedPitchFacesOfTheCatalogue)
{
    // Swaps the fixture's invented names for the real lister, which reads the catalogue set up by
    // g_Fonts.
    ConfigTextFaceLister() = &ListInstalledTextFaces;
    Open();
    std::vector<std::string> got;
    // Comparing the Shift_JIS bytes as hex keeps the expected names independent of this source's
    // encoding.
    for (const Vexa::mstring& face : Impl().m_Fonts)
        got.push_back(vexatest::ToHex(Vexa::String::ToSJIS(face)));
    // The whole vector is compared, so an additional face or a different order fails too.
    EXPECT_EQ(got, (std::vector<std::string>{"49 50 41 83 53 83 56 83 62 83 4E", "49 50 41 96 BE 92 A9"}));
}

TEST_F(ConfigTest, AStoredFaceMissingFromTheListSelectsEntryZeroAndEscStoresIt)
{
    // The stored default face is a Windows name no list holds.
    ASSERT_EQ(vexatest::ToHex(Vexa::String::ToSJIS(app.GetSystemData().GetFontName())),
              "82 6C 82 72 20 83 53 83 56 83 62 83 4E");
    Open();
    EXPECT_EQ(Impl().m_Work.fontIndex, 0);
    ToTextPage();
    EXPECT_TRUE(Impl().m_Radios[0].GetCheck());
    app.Press({ESC});
    // The name that matched nothing is replaced by the entry shown as selected. With an empty list
    // it is kept instead, as the last test shows.
    EXPECT_EQ(app.GetSystemData().GetFontName(), Face(0));
}

TEST_F(ConfigTest, TheScrollBarReactsOnlyWithMoreThanTenFaces)
{
    // Above ten faces the range is the number that does not fit: 11 gives 1 and 25 gives 15. At
    // ten or fewer the bar is disabled with a range of 100. The entries shown are the smaller of
    // the face count and ten.
    const struct
    {
        int faces;
        bool enabled;
        int range;
        std::size_t entries;
    } cases[] = {{10, false, 100, 10}, {11, true, 1, 10}, {25, true, 15, 10}, {4, false, 100, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.faces);
        vexatest::ScreenTestApp other;
        // Set before the scene opens, because the list is read then.
        faces = Faces(c.faces);
        auto scene = boost::make_shared<CSceneConfig>();
        other.Open(scene, nullptr);
        // Goes to the page directly, without the button, since only the bar is of interest.
        scene->GetImpl().SetPage(1);
        other.Settle();
        const Vexa::CGUISliderVH* bar = scene->GetImpl().Slider(29);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->IsEnable(), c.enabled);
        // A bar that does not react is still drawn.
        EXPECT_TRUE(bar->IsVisible());
        EXPECT_EQ(bar->GetRange(), c.range);
        EXPECT_EQ(scene->GetImpl().m_Radios.size(), c.entries);
    }
}

TEST_F(ConfigTest, NextOnTheLastVisibleEntryScrollsByOneAndSelectsIt)
{
    faces = Faces(25);
    // Index 9 is the last of the ten entries visible while the scroll value is 0.
    app.GetSystemData().SetFontName(Face(9));
    Open();
    ToTextPage();
    EXPECT_EQ(Impl().Slider(29)->GetValue(), 0);
    EXPECT_TRUE(Impl().m_Radios[9].GetCheck());
    app.MoveTo(366, 359);
    app.TakeSounds();
    app.Click();
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{1});
    // Index 10 lies outside the entries 0 to 9, so the list scrolls to 1 and shows faces 1 to 10.
    // The selected radio is again number 9, because 10 - 1 = 9.
    EXPECT_EQ(Impl().Slider(29)->GetValue(), 1);
    EXPECT_EQ(Impl().m_Work.fontIndex, 10);
    EXPECT_TRUE(Impl().m_Radios[9].GetCheck());
    EXPECT_FALSE(Impl().m_Radios[8].GetCheck());
    // The previous button back up stays on the page and selects the entry above.
    app.MoveTo(366, 127);
    app.Click();
    // Index 9 is still visible at scroll 1, so nothing scrolls and the selection moves to radio 9
    // - 1 = 8.
    EXPECT_EQ(Impl().Slider(29)->GetValue(), 1);
    EXPECT_EQ(Impl().m_Work.fontIndex, 9);
    EXPECT_TRUE(Impl().m_Radios[8].GetCheck());
    // Clicking an entry chooses the face under it.
    app.MoveTo(100, 122 + 24 * 3 + 5);
    app.Click();
    // Entries are 24 pixels high from y = 122, so the click falls on entry 3; with the scroll
    // value 1 that is face 4.
    EXPECT_EQ(Impl().m_Work.fontIndex, 4);
    app.Press({ESC});
    EXPECT_EQ(app.GetSystemData().GetFontName(), Face(4));
}

TEST_F(ConfigTest, TextSpeedFiftyRevealsOneCharacterEveryFiftyFrames)
{
    Record().textSpeed = 50;
    Record().autoWait = 2;
    Open();
    ToTextPage();
    // Settling the page has already run some frames, so the count starts afresh here.
    Impl().ResetPreview();
    // Counted from the reset, frame 49 shows 0 characters, 50 shows 1, 100 shows 2 and 650 shows
    // 13. The next 50 frames add nothing, and frame 750 shows 14: one of the steps reveals no
    // counted character.
    const struct
    {
        int frames, shown;
    } steps[] = {{49, 0}, {1, 1}, {50, 2}, {550, 13}, {50, 13}, {50, 14}};
    for (const auto& s : steps)
    {
        app.Frames(s.frames);
        EXPECT_EQ(Impl().PreviewCharacters(), s.shown);
    }
}

TEST_F(ConfigTest, TextSpeedZeroShowsEverythingAndRepeatsEveryTwentyTwoWaits)
{
    Record().textSpeed = 0;
    Record().autoWait = 3;
    Open();
    ToTextPage();
    Impl().ResetPreview();
    EXPECT_EQ(Impl().PreviewCharacters(), 21);
    // A wait of 3 times 22 gives 66 frames, although only 21 characters are counted.
    EXPECT_EQ(Impl().m_PreviewFramesLeft, 66);
    app.Frames(65);
    EXPECT_EQ(Impl().m_PreviewFramesLeft, 1);
    app.Frame();
    // The frame that uses up the last count loads 66 again at once, so 0 is never seen from
    // outside, and the text stays complete.
    EXPECT_EQ(Impl().m_PreviewFramesLeft, 66);
    EXPECT_EQ(Impl().PreviewCharacters(), 21);
}

TEST_F(ConfigTest, SlidersShowSpeedAndWaitReversed)
{
    Record().textSpeed = 5;
    Record().autoWait = 20;
    Record().windowAlpha = 300;
    Open();
    ToTextPage();
    // The speed slider shows 50 - 5 = 45 and a wait of 20 sits at the low end. An opacity of 300
    // is limited to 255.
    EXPECT_EQ(Impl().Slider(30)->GetValue(), 45);
    EXPECT_EQ(Impl().Slider(31)->GetValue(), 0);
    EXPECT_EQ(Impl().Slider(32)->GetValue(), 255);
    // Right on the speed slider makes the text faster and restarts the preview.
    app.MoveTo(437 + 250 * 45 / 50, 162);
    // Value 45 of 50 puts the knob at 437 + 225 = 662.
    ASSERT_EQ(Focus(), 30);
    // Lets the reveal get well past 2, so that the check after the key can tell a restart from a
    // preview that ran on.
    app.Frames(30);
    app.Press({R});
    EXPECT_EQ(Impl().m_Work.textSpeed, 4);
    // The slider goes to 46, the speed to 4, and the reveal's length to 4 * 22 = 88.
    EXPECT_EQ(Impl().m_Reveal.step, 4 * 22);
    EXPECT_LE(Impl().m_Reveal.nowstep, 2);
    // The opacity slider changes the window sample only: the preview runs on.
    app.MoveTo(437 + 250, 338);
    ASSERT_EQ(Focus(), 32);
    app.Frames(20);
    const int before = Impl().m_Reveal.nowstep;
    app.Press({L});
    EXPECT_EQ(Impl().m_Work.windowAlpha, 254);
    // The reveal has moved on by two during the key press; a restart would have thrown it back to
    // the beginning.
    EXPECT_EQ(Impl().m_Reveal.nowstep, before + 2);
    app.Press({ESC});
    EXPECT_EQ(Record().textSpeed, 4);
    EXPECT_EQ(Record().windowAlpha, 254);
}

TEST_F(ConfigTest, WithNoFacesNothingIsShownAndTheStoredFaceStays)
{
    faces.clear();
    app.GetSystemData().SetFontName(Vexa::String::FromASCII("Kept"));
    Open();
    ToTextPage();
    EXPECT_TRUE(Impl().m_Radios.empty());
    EXPECT_FALSE(Impl().m_PreviewFont);
    app.MoveTo(366, 359);
    // Next and the arrow key have no entry to act on here; the stored name must come through both.
    app.Click();
    app.Press({U});
    app.Press({ESC});
    EXPECT_EQ(app.GetSystemData().GetFontName(), Vexa::String::FromASCII("Kept"));
}

} // namespace
