// The field select scene: the buttons' pop-in, hover and clicks, the arrow keys' orders, the countdown
// marks, the character row and the 536-byte resume record.

#include "FieldSceneApp.h"

#include "vexa/Graphic/RenderMessage.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
using fieldscenetest::FieldSceneApp;
using Impl = CSceneFieldSelectImpl;
using Look = FieldSelectButtonListener;
using MARKER = CSceneFieldSelectInput::MARKERINFO;

// These are the values Windows gives the four arrow keys.
constexpr int VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;

// Destinations count up from 1 in list order, so button i leads to destination i + 1 whatever its
// slot: InputWith({0, 4}) gives slot 4 destination 2. The remainder keeps pictures within 0 to 28,
// and for slots below 29 the picture equals the slot, which the record test relies on.
boost::shared_ptr<CSceneFieldSelectInput> InputWith(std::initializer_list<int> slots)
{
    auto input = boost::make_shared<CSceneFieldSelectInput>();
    int destination = 1;
    for (const int slot : slots)
    {
        MARKER m;
        m.destination = destination++;
        m.placeSlot = slot;
        m.picture = slot % 29;
        input->m_Markers.push_back(m);
    }
    input->m_CharaIds = {0, 2};
    input->m_MapIndex = 1;
    input->m_BGMNo = 3;
    return input;
}

// Gives the ID of the part in focus, which FocusPoint uses as an index into m_Buttons, or -1 when
// nothing is focused.
int Focus(FieldSceneApp& app)
{
    const Vexa::IGUIParts* focus = app.FieldSelect().m_GUI.GetFocusParts();
    return focus != nullptr ? focus->GetID() : -1;
}

// Without a focus it gives (-1, -1), which matches no expected position, so a lost focus fails the
// comparison instead of indexing out of range.
Vexa::POINT2DI FocusPoint(FieldSceneApp& app)
{
    const int id = Focus(app);
    return id < 0 ? Vexa::POINT2DI{-1, -1}
                  : app.FieldSelect().m_Buttons[static_cast<std::size_t>(id)].GetPosition();
}

TEST(FieldSelectScene, ButtonIPopsInAtFrame31Plus10I)
{
    FieldSceneApp app;
    app.NewStory(1);
    app.OpenFieldSelect(InputWith({0, 5, 9}));
    Impl& scene = app.FieldSelect();
    // Opening has already run the first frame, which is why the loop starts at 2 and checks the
    // counter after each step.
    ASSERT_EQ(scene.m_Frame, 1);
    for (int frame = 2; frame <= 60; ++frame)
    {
        app.Frame();
        ASSERT_EQ(scene.m_Frame, frame);
        for (int i = 0; i < 3; ++i)
        {
            const int state = scene.Look(i).m_State;
            // Buttons 0, 1 and 2 start at frames 31, 41 and 51. Each is checked while waiting and
            // over its five growing frames; what follows is left to the checks after the loop.
            const int begin = 31 + 10 * i;
            if (frame < begin)
            {
                EXPECT_EQ(state, Look::STATE_WAIT) << frame << " " << i;
            }
            else if (frame <= begin + 4)
            {
                EXPECT_EQ(state, Look::STATE_GROW) << frame << " " << i;
            }
        }
    }
    // Grown over five frames, settled over five more, then shown at scale 1.
    EXPECT_EQ(scene.Look(0).m_State, Look::STATE_SHOWN);
    // Button 2 grows in frames 51 to 55 and settles in 56 to 60, so the loop stops on its last
    // settling frame. Button 0 finished settling at frame 40.
    EXPECT_EQ(scene.Look(2).m_State, Look::STATE_SETTLE);
    EXPECT_FLOAT_EQ(scene.Look(0).m_ScaleX.GetValue(), 0.9f);
    // Settling sets out from the overshoot of 1.4 that growing ended on.
    EXPECT_FLOAT_EQ(scene.Look(2).m_ScaleY.start, 1.4f);
}

TEST(FieldSelectScene, ArrowKeysFollowTheOrdersAndWrap)
{
    FieldSceneApp app;
    app.NewStory(1);
    // Slots 4, 20, 21, 22: (420, 430), (428, 486), (428, 533), (428, 585); and 0 at (74, 331).
    app.OpenFieldSelect(InputWith({21, 4, 22, 20}));
    // The slots are listed out of order, so the button index (1 here) differs from the place in
    // the arrow order. Stepping by index would land on the wrong buttons.
    app.FieldSelect().m_GUI.SetFocus(1); // slot 4
    // Drops whatever sounded during opening and focusing, so that the final comparison can demand
    // exactly one sound for each step.
    app.m_Sounds.clear();
    // Both orders run through slots 4, 20, 21, 22 here. The last three share x = 428, so left and
    // right have to break the tie by y.
    const struct
    {
        std::initializer_list<int> keys;
        int x, y;
    } steps[] = {
        {{VK_RIGHT}, 428, 486},          {{VK_RIGHT}, 428, 533}, {{VK_RIGHT}, 428, 585},
        {{VK_RIGHT}, 420, 430},          // the greatest x wraps to the smallest
        {{VK_LEFT}, 428, 585},           // and back
        {{VK_LEFT, VK_RIGHT}, 420, 430}, // right wins
        {{VK_DOWN}, 428, 486},           {{VK_UP}, 420, 430},    {{VK_UP}, 428, 585}, // wraps
        {{VK_UP, VK_LEFT}, 428, 533},                                                 // left wins over up
    };
    // The steps form one walk: each starts where the one before ended, so a row can't be moved or
    // removed without working out the rows after it again.
    for (const auto& step : steps)
    {
        app.Press(step.keys);
        const Vexa::POINT2DI p = FocusPoint(app);
        EXPECT_EQ(p.x, step.x) << step.x << "," << step.y;
        EXPECT_EQ(p.y, step.y) << step.x << "," << step.y;
    }
    // Each move played the focus sound.
    EXPECT_EQ(app.m_Sounds, std::vector<int>(std::size(steps), 0));
}

TEST(FieldSelectScene, HoverBeforeThePopInTakesTheFocusAndAClickChooses)
{
    FieldSceneApp app;
    app.NewStory(1);
    app.OpenFieldSelect(InputWith({0, 4}));
    Impl& scene = app.FieldSelect();
    // The area reaches 64 to each side of the centre and 16 up and down, so x = 483 is one short
    // of the right edge and y = 414 lies on the top edge.
    app.MoveTo(420 + 63, 430 - 16); // the corner inside slot 4's 128 x 32 area
    ASSERT_EQ(scene.Look(1).m_State, Look::STATE_WAIT);
    EXPECT_EQ(Focus(app), 1);
    EXPECT_EQ(scene.Look(1).m_Highlight, 1);
    EXPECT_EQ(app.m_Sounds, (std::vector<int>{0}));
    app.Click(420 + 63, 430 - 16);
    // The result is the marker's destination, 2, and not the button's index, 1.
    EXPECT_EQ(scene.m_Result, 2);
    EXPECT_TRUE(scene.m_pOwner->m_IsFinished);
    // The click adds only the choosing sound. The button already had the focus, so the focus sound
    // isn't played a second time.
    EXPECT_EQ(app.m_Sounds, (std::vector<int>{0, 1}));
    boost::shared_ptr<Vexa::ISceneOutput> output;
    scene.Finalize(output);
    auto* chosen = dynamic_cast<CSceneFieldSelectOutput*>(output.get());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->m_Destination, 2);
}

TEST(FieldSelectScene, WithoutMarkersNothingIsOfferedAndTheRightButtonOpensTheMenu)
{
    FieldSceneApp app;
    app.NewStory(1);
    app.OpenFieldSelect(InputWith({}));
    Impl& scene = app.FieldSelect();
    EXPECT_TRUE(scene.m_Buttons.empty());
    // This is slot 4's position, where a click would choose a destination if that marker existed.
    app.Click(420, 430);
    EXPECT_FALSE(scene.m_pOwner->m_IsFinished);
    app.RightClick();
    EXPECT_EQ(app.m_Sounds, (std::vector<int>{3}));
    EXPECT_EQ(app.StackIds().back(), SCENE_FADEOUT);
}

TEST(FieldSelectScene, TheCharactersEndInARowAtTheRight)
{
    const struct
    {
        int n;
        std::vector<int> xs;
    } cases[] = {{1, {730}}, {2, {650, 730}}, {5, {410, 490, 570, 650, 730}}};
    for (const auto& c : cases)
        for (int j = 0; j < c.n; ++j)
        {
            // The last character stands at 730 and each one before it 80 further left, with the
            // first argument added as an offset: for five characters, number 0 is at 730 - 4 * 80
            // = 410.
            EXPECT_EQ(Impl::CharaX(0, c.n, j), c.xs[static_cast<std::size_t>(j)]);
            EXPECT_EQ(Impl::CharaX(350, c.n, j), c.xs[static_cast<std::size_t>(j)] + 350); // slides in
        }
}

// The countdown marks drawn: their centres' x.
std::vector<int> CountdownMarks(FieldSceneApp& app, int* labels)
{
    // The label count is set afresh on each call, so a caller can reuse one variable for several
    // drawings.
    std::vector<int> xs;
    *labels = 0;
    for (const fieldtest::DRAW& d : app.DrawnFrame())
    {
        // The recorded texture name is in lower case although the test puts the picture in with
        // capitals. Draws with fewer than four corners are passed over before corners 1 and 2 are
        // read.
        if (d.texture != "system\\fieldselect\\parts01.png" || d.v.size() < 4)
            continue;
        // Corner 1 lies across from corner 0 and corner 2 below it. Adding 0.5 before the cast
        // rounds to the nearest whole number, so a width of 39.99 still counts as 40.
        const int w = static_cast<int>(d.v[1].x - d.v[0].x + 0.5f);
        const int h = static_cast<int>(d.v[2].y - d.v[0].y + 0.5f);
        // Marks and label come from the same sheet, so size alone tells them apart: 40 x 40 is a
        // mark, 160 x 40 the label.
        if (w == 40 && h == 40)
            xs.push_back(static_cast<int>(d.X()) + 20);
        if (w == 160 && h == 40)
            ++*labels;
    }
    return xs;
}

TEST(FieldSelectScene, TheCountdownShowsItsMarksUpToEighteen)
{
    // Marks run leftwards from 772 in steps of 45, so three stand at 772, 727 and 682. Zero and
    // negative countdowns draw neither marks nor the label.
    const struct
    {
        int countdown;
        std::vector<int> marks;
        int labels;
    } cases[] = {{0, {}, 0}, {-1, {}, 0}, {3, {772, 727, 682}, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.countdown);
        FieldSceneApp app;
        app.m_Bench.PutPicture("System\\FieldSelect\\Parts01.png", 1024, 1024);
        app.NewStory(1);
        auto input = InputWith({});
        input->m_FieldCountdown = c.countdown;
        app.OpenFieldSelect(input);
        app.Frames(30);
        int labels = 0;
        EXPECT_EQ(CountdownMarks(app, &labels), c.marks);
        EXPECT_EQ(labels, c.labels);
        // A script's huge countdown draws only what fits.
        app.FieldSelect().m_Input->m_FieldCountdown = 1000000000;
        const std::vector<int> many = CountdownMarks(app, &labels);
        ASSERT_EQ(many.size(), static_cast<std::size_t>(Impl::MAX_COUNTDOWN_MARKS));
        // The eighteenth mark is centred at 772 - 765 = 7, still partly on the screen. A
        // nineteenth would be centred at -38 and lie wholly beyond the left edge.
        EXPECT_EQ(many.back(), 772 - 45 * 17);
    }
}

// The record is a 16-byte head, thirty markers of 16 bytes from offset 16 and ten 4-byte character
// ids from offset 496: 16 + 480 + 40 = 536. Saved records depend on these offsets, so moving a
// field makes older ones unreadable.
TEST(FieldSelectResume, TheRecordRoundTripsByteForByte)
{
    auto input = InputWith({4, 20, 26});
    input->m_Markers[1].flag1 = 1;
    input->m_Markers[2].flag2 = 1;
    input->m_FieldCountdown = 3;
    input->m_AltPictures = 1;
    input->m_MapIndex = 12;
    input->m_CharaIds = {0, 5, 9};
    // The music number is passed separately: the input holds 3, yet the record stores 17, and
    // reading it back puts 17 into m_BGMNo.
    const std::vector<unsigned char> bytes = Impl::ToBytes(*input, 17);
    ASSERT_EQ(bytes.size(), 536u);
    // Copies four bytes out in the machine's own byte order, which avoids reading an int through a
    // pointer into a byte array.
    const auto at = [&bytes](std::size_t offset)
    {
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    };
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(at(4), 3);
    EXPECT_EQ(at(8), 17);
    EXPECT_EQ(at(12), 12);
    EXPECT_EQ(at(16), 1); // marker 0: destination, slot, picture
    EXPECT_EQ(at(20), 4);
    EXPECT_EQ(at(24), 4);
    EXPECT_EQ(bytes[16 + 16 + 12], 1); // marker 1's kept byte
    EXPECT_EQ(bytes[16 + 32 + 13], 1); // marker 2's plate byte
    // Destinations start at 1 in these inputs, so a zero here can't be mistaken for a marker.
    EXPECT_EQ(at(16 + 48), 0);         // no marker 3
    EXPECT_EQ(at(496), 0);
    EXPECT_EQ(at(500), 5);
    EXPECT_EQ(at(504), 9);
    // Unused id places hold -1 and not 0, because 0 is a real character id, as the first place
    // shows.
    EXPECT_EQ(at(508), -1);
    EXPECT_EQ(at(532), -1);

    CSceneFieldSelectInput back;
    ASSERT_TRUE(Impl::FromBytes(bytes, back));
    EXPECT_EQ(back.m_Markers, input->m_Markers);
    EXPECT_EQ(back.m_CharaIds, input->m_CharaIds);
    EXPECT_EQ(back.m_FieldCountdown, 3);
    EXPECT_EQ(back.m_AltPictures, 1);
    EXPECT_EQ(back.m_BGMNo, 17);
    EXPECT_EQ(back.m_MapIndex, 12);
    // Writing the record again also compares the bytes that no field check above looks at, such as
    // the last two of each marker.
    EXPECT_EQ(Impl::ToBytes(back, 17), bytes);
    // Shorter bytes are no record.
    EXPECT_FALSE(Impl::FromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end() - 1), back));
    EXPECT_FALSE(Impl::FromBytes({}, back));
}

TEST(FieldSelectResume, AnOverfullInputKeepsTheFirst30MarkersAnd10IdsWithAWarning)
{
    // Has to exist before ToBytes runs, since it is what collects the warning.
    vexatest::CapturedWarnings warnings;
    CSceneFieldSelectInput input;
    for (int i = 0; i < 31; ++i)
        input.m_Markers.push_back(MARKER{i + 1, i % 27, 0, 0, 0});
    for (int i = 0; i < 11; ++i)
        input.m_CharaIds.push_back(i);
    // Marker 31 and id 10 are dropped. The size must stay 536, as a thirty-first marker would
    // otherwise run into the ids at offset 496.
    const std::vector<unsigned char> bytes = Impl::ToBytes(input, 1);
    ASSERT_EQ(bytes.size(), 536u);
    EXPECT_FALSE(warnings.Lines().empty());
    CSceneFieldSelectInput back;
    ASSERT_TRUE(Impl::FromBytes(bytes, back));
    ASSERT_EQ(back.m_Markers.size(), 30u);
    EXPECT_EQ(back.m_Markers.back().destination, 30);
    EXPECT_EQ(back.m_CharaIds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(FieldSelectResume, BadSlotsAreLeftOutAndBadPicturesShowNone)
{
    FieldSceneApp app;
    app.NewStory(1);
    auto input = InputWith({4, 20, 21});
    // Valid slots are 0 to 26 and valid pictures 0 to 28, so 27, 29 and -1 each lie just outside.
    // A bad slot costs the whole marker, a bad picture only resets the picture to 0, which leaves
    // destination 2 alone.
    input->m_Markers[0].placeSlot = 27;
    input->m_Markers[1].picture = 29;
    input->m_Markers[2].placeSlot = -1;
    std::vector<unsigned char> bytes = Impl::ToBytes(*input, 3);
    auto scene = boost::make_shared<CSceneFieldSelect>();
    // The scene is built by hand and not opened through the app, so it needs its app before
    // LoadState, which here takes the place of the usual opening.
    scene->m_pApp = &app;
    scene->LoadState(bytes);
    const Impl& impl = scene->GetImpl();
    ASSERT_EQ(impl.m_Input->m_Markers.size(), 1u);
    EXPECT_EQ(impl.m_Input->m_Markers[0].destination, 2);
    EXPECT_EQ(impl.m_Input->m_Markers[0].picture, 0);
    ASSERT_EQ(impl.m_Buttons.size(), 1u);
    EXPECT_FALSE(app.m_Warnings.Lines().empty());
}

TEST(FieldSelectResume, ShortBytesRebuildTheInputFromTheGame)
{
    FieldSceneApp app;
    app.NewStory(1);
    app.Story().m_StoryVariables[0] = 9999;
    boost::shared_ptr<CSceneFieldSelectInput> expected;
    // The expected markers come from the story in its present state, so the variable has to be set
    // first.
    app.Story().MakeFieldSelectInput(expected);
    ASSERT_EQ(expected->m_Markers.size(), 21u);
    // No bytes at all, a cut inside the 16-byte head, and one byte short of whole.
    for (const std::size_t size : {std::size_t{0}, std::size_t{12}, std::size_t{535}})
    {
        SCOPED_TRACE(size);
        // Warnings pile up in the app over the three rounds, so each round must add to the count
        // it started with.
        const std::size_t warned = app.m_Warnings.Lines().size();
        auto scene = boost::make_shared<CSceneFieldSelect>();
        scene->m_pApp = &app;
        // The filler bytes are ones, not zeros, so any value taken from them would show up as a
        // difference from the expected markers.
        scene->LoadState(std::vector<unsigned char>(size, 1));
        EXPECT_EQ(scene->GetImpl().m_Input->m_Markers, expected->m_Markers);
        EXPECT_EQ(scene->GetImpl().m_Buttons.size(), 21u);
        EXPECT_GT(app.m_Warnings.Lines().size(), warned);
        // Saved again, the record is whole.
        std::vector<unsigned char> bytes;
        scene->SaveState(bytes);
        EXPECT_EQ(bytes.size(), 536u);
    }
}

} // namespace

namespace
{
// What a thumbnail's making posts: the surfaces it registers, the clear colours and depth, the draws
// made into it and whether drawing went back to the screen last.
struct THUMBNAILPOSTS
{
    std::vector<std::pair<Vexa::SIZE2DI, Vexa::PIXELFORMAT>> surfaces;
    std::vector<Vexa::COLOR_R8G8B8> clears;
    std::vector<float> depths;
    int draws = 0;
    bool resetLast = false;
};

// Walks the messages in posting order, since resetLast depends on that order. The type field
// decides which class each message is cast to.
THUMBNAILPOSTS Posts(const Vexa::RENDERFRAME& frame)
{
    using namespace Vexa::RenderMessage;
    THUMBNAILPOSTS p;
    for (const auto& m : frame.messages)
    {
        // Only a reset after every clear and draw counts.
        if (m->type == MESSAGETYPE_CLEARCOLOR || m->type == MESSAGETYPE_CLEARZ ||
            m->type == MESSAGETYPE_DRAWPRIMITIVEUP || m->type == MESSAGETYPE_SETRENDERTARGET)
            p.resetLast = false;
        switch (m->type)
        {
        case MESSAGETYPE_REGISTSURFACE:
        {
            const auto& r = static_cast<const RegistSurface&>(*m);
            p.surfaces.push_back({r.size, r.format});
            break;
        }
        case MESSAGETYPE_CLEARCOLOR:
            p.clears.push_back(static_cast<const ClearColor&>(*m).color);
            break;
        case MESSAGETYPE_CLEARZ:
            p.depths.push_back(static_cast<const ClearZ&>(*m).depth);
            break;
        case MESSAGETYPE_DRAWPRIMITIVEUP:
            ++p.draws;
            break;
        // Set target, clear, draw, reset leaves the flag true; one more draw after the reset would
        // turn it false again.
        case MESSAGETYPE_RESETRENDERTARGET:
            p.resetLast = true;
            break;
        default:
            break;
        }
    }
    return p;
}

// A failed ASSERT leaves only this helper, so the calling test carries on with its own checks. The
// colour surface must be registered before the depth surface.
void ExpectThumbnailGround(const THUMBNAILPOSTS& p)
{
    ASSERT_EQ(p.surfaces.size(), 2u);
    EXPECT_EQ(p.surfaces[0].first.w, 800);
    EXPECT_EQ(p.surfaces[0].first.h, 600);
    EXPECT_EQ(p.surfaces[0].second, Vexa::PIXELFORMAT_R8G8B8);
    EXPECT_EQ(p.surfaces[1].first.w, 800);
    EXPECT_EQ(p.surfaces[1].first.h, 600);
    EXPECT_EQ(p.surfaces[1].second, Vexa::PIXELFORMAT_D16);
    ASSERT_EQ(p.clears.size(), 1u);
    EXPECT_EQ(p.clears[0].r, 0);
    EXPECT_EQ(p.clears[0].g, 0);
    EXPECT_EQ(p.clears[0].b, 128);
    ASSERT_EQ(p.depths.size(), 1u);
    EXPECT_EQ(p.depths[0], 1.0f);
}

TEST(FieldThumbnails, DarkBlue800x600WithTheFieldOrTheWholeScreenDrawnIn)
{
    FieldSceneApp app;
    app.NewStory(1);
    app.OpenFieldMap(1);
    // Empties the bench so that the frame holds only what CreateThumbnail posts, not the draws
    // from opening the map. The same is done before each later thumbnail.
    app.m_Bench.Clear();
    ASSERT_TRUE(app.FieldMap().CreateThumbnail());
    THUMBNAILPOSTS map = Posts(app.m_Bench.frame);
    ExpectThumbnailGround(map);
    EXPECT_GT(map.draws, 0);
    EXPECT_TRUE(map.resetLast);
    // Before it is ready the field map's thumbnail is the blue ground alone.
    auto loading = boost::make_shared<CSceneFieldMap>();
    loading->m_pApp = &app;
    auto input = boost::make_shared<CSceneFieldMapInput>();
    input->m_MapIndex = 1;
    // No frame is run after this, so the map is still loading when the thumbnail is asked for.
    // CreateThumbnail must still succeed, with the clears but no draws.
    loading->Initialize(input);
    app.m_Bench.Clear();
    ASSERT_TRUE(loading->CreateThumbnail());
    map = Posts(app.m_Bench.frame);
    ExpectThumbnailGround(map);
    EXPECT_EQ(map.draws, 0);

    app.OpenFieldSelect(InputWith({4}));
    app.m_Bench.Clear();
    ASSERT_TRUE(app.FieldSelect().CreateThumbnail());
    const THUMBNAILPOSTS select = Posts(app.m_Bench.frame);
    ExpectThumbnailGround(select);
    EXPECT_GT(select.draws, 0);
    EXPECT_TRUE(select.resetLast);
}
} // namespace
