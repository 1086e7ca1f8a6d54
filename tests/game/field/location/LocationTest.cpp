// The locations drawn into a recorded frame from files loaded by the storage thread: the default
// location's pieces, the view bounds, the corridor light and the roof fading with the hero, the sky, the
// ground animations, the front yard's cycles and ambient volume, and the title's backdrop.

#include "game/field/chara/IFieldContext.h"
#include "game/field/location/CFieldMapDefault.h"
#include "game/field/location/CFieldMapFade.h"
#include "game/field/location/CFieldMapFrontYard.h"
#include "game/field/map/CQuarterMap.h"
#include "game/field/object/FieldDepthOrder.h"
#include "support/FieldBench.h"
#include "support/SoundFixtures.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using fieldtest::DRAW;

// Stands in for the running game. A test moves the hero by writing point, which a map reads
// through m_pGameRoutine at its next Update; the remaining answers are fixed to no character, no
// script and no scene change.
struct Hero : IFieldContext
{
    CQuarterMap map;
    Vexa::POINT2DI point{};
    CQuarterMap& GetHitMap() override { return map; }
    Vexa::POINT2DI GetHeroPoint() override { return point; }
    ICharaObject* FindNpc(int) override { return nullptr; }
    int GetTalkScript(int) override { return -1; }
    void SetNextSceneADV(int) override {}
};

std::vector<int> Xy(Vexa::POINT2DI p)
{
    return {p.x, p.y};
}

// The first vertex of a draw as whole pixels; the cast drops any fraction towards zero.
std::vector<int> Corner(const DRAW& d)
{
    return {static_cast<int>(d.X()), static_cast<int>(d.Y())};
}

// Shared bench for the place tests. A test puts pictures and a place file, calls Load, then takes
// the draws of one layer at a time through Back, Front or Objects. bench is declared before hero
// and both outlive the maps, which are locals of the tests.
class LocationTest : public ::testing::Test
{
protected:
    template <class MAP> void Load(MAP& map)
    {
        // Set before loading, so that the map has a hero to ask from its first Update on. The
        // pointer is to the fixture's own member.
        map.m_pGameRoutine = &hero;
        map.Load();
        // A failed ASSERT leaves this helper alone, not the calling test, which then goes on with
        // a map that is not ready and reports further failures.
        ASSERT_TRUE(bench.Wait([&] { return map.IsLoading(); }));
    }
    std::vector<DRAW> Back(CFieldMapBase& map, Vexa::POINT2DI scroll)
    {
        // Earlier draws are dropped first, so the returned list holds this layer's alone and its
        // indices start at 0. The same holds for the two helpers below.
        bench.Clear();
        map.DrawBack(bench.graphic, scroll);
        return bench.Draws();
    }
    std::vector<DRAW> Front(CFieldMapBase& map, Vexa::POINT2DI scroll)
    {
        bench.Clear();
        map.DrawFront(bench.graphic, scroll);
        return bench.Draws();
    }
    // Goes through the depth order, so the draws come back in the order of the screen, not in that
    // of GetObjects().
    std::vector<DRAW> Objects(CFieldMapBase& map, Vexa::POINT2DI scroll)
    {
        CFieldDepthOrder order;
        order.InsertAll(map.GetObjects());
        bench.Clear();
        order.Draw(bench.graphic, scroll);
        return bench.Draws();
    }
    std::string Warnings()
    {
        // The whole log as text; if it can't be opened, the result is an empty string and a search
        // in it finds nothing.
        std::ifstream in(Vexa::WarningLog::GetPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A place file naming the pictures it uses (all 64 x 64 unless given).
    void PutPlace(const std::string& folder, const std::string& records)
    {
        // The records are stored as Shift-JIS bytes, the encoding the place files are read in.
        bench.Put("field\\" + folder + "\\MapObject.txt", Vexa::String::ToSJIS(Vexa::Mstr(records)));
    }

    fieldtest::FieldBench bench;
    Hero hero;
};

// The view is 800 x 600. For an area of 1600 x 1200 at (1255, -619) the scroll therefore ends at
// 1255 + 1600 - 800 = 2055 and -619 + 1200 - 600 = -19.
TEST_F(LocationTest, ViewBoundsOfEachKindOfPlace)
{
    CFieldMapDefault place(Vexa::POINT2DI{1255, -619}, Vexa::SIZE2DI{1600, 1200}, Vexa::mstring());
    // Smaller than the view, so its upper limits lie below its lower ones: 500 - 800 = -300 and
    // 400 - 600 = -200. One limit at most acts on a coordinate: -10 is raised to 0 and left there,
    // while 10 is not below 0 and so falls to -300.
    CFieldMapDefault narrow(Vexa::POINT2DI{0, 0}, Vexa::SIZE2DI{500, 400}, Vexa::mstring());
    CFieldMap01 yard;
    // Its x limits change with y. Near the top, at y -600 and -560, x is held to 1728 at most; at
    // the bottom, y 180, the cases give 1844 and 2180 as the two ends.
    CFieldMap04 corridor;
    CFieldMap16 clubs;
    struct CASE
    {
        CFieldMapBase* map;
        Vexa::POINT2DI wanted, clamped;
    };
    const CASE cases[] = {
        {&place, {1000, 700}, {1255, -19}},
        {&place, {2100, -700}, {2055, -619}},
        {&place, {1500, -100}, {1500, -100}},
        // Lower bounds first: an area narrower than the view keeps its left and top edges.
        {&narrow, {-10, -10}, {0, 0}},
        {&narrow, {10, 10}, {-300, -200}},
        {&yard, {3000, 700}, {2055, -19}},
        {&clubs, {1000, 700}, {1255, -19}},
        {&corridor, {1200, 200}, {1844, 180}},
        {&corridor, {2500, -700}, {1728, -600}},
        {&corridor, {2000, 0}, {2000, 0}},
        {&corridor, {3000, 800}, {2180, 180}},
        {&corridor, {1800, -560}, {1728, -560}},
    };
    yard.Load(); // the bounds stand at the draw origin
    for (const CASE& c : cases)
    {
        // ClampScroll changes its argument in place, so it gets a copy and the wanted point stays
        // whole for the message.
        Vexa::POINT2DI p = c.wanted;
        c.map->ClampScroll(p);
        EXPECT_EQ(Xy(p), Xy(c.clamped)) << c.wanted.x << ", " << c.wanted.y;
    }
}

TEST_F(LocationTest, DefaultPlaceDrawsItsPiecesAtTheOrigin)
{
    // Pictures go to textures 0 and 2 of the place, in reverse order in the file; slot 1 stays
    // empty on purpose, for the records that must be left out.
    bench.PutPicture("field\\02x\\a.png", 64, 64);
    bench.PutPicture("field\\02x\\b.png", 32, 32);
    // Positions before the origin (1255, -619): the rectangle lies at (500, 400) once placed.
    PutPlace("02x", "#texture 2, \"field\\02x\\b.png\"\r\n#texture 0, \"field\\02x\\a.png\"\r\n"
                    "#field 0, 10, 20, 1, 2, 30, 40\r\n#field 1, 0, 0, 0, 0, 8, 8\r\n"
                    "#object \"p2\", 2, 0, 0, 5, 6, 0, 0, 8, 0, 0, 8\r\n"
                    "#object \"r\", 0, -755, 1019, 0, 0, 16, 65, 0, 65\r\n"
                    "#object \"q\", 0, 1, 2\r\n#object \"r\", 1, 0, 0, 0, 0, 4, 4, 0, 0\r\n"
                    "#lastdraw \"p2\", 2, 0, 0, 5, 6, 0, 0, 8, 0, 0, 8\r\n#lastdraw \"x\"\r\n");
    CFieldMapDefault place(Vexa::POINT2DI{1255, -619}, Vexa::SIZE2DI{1600, 1200},
                           Vexa::Mstr("field\\02x\\MapObject.txt"));
    Load(place);
    // Objects: rectangles first, then polygons; the piece of texture 1 (no picture) and the unknown
    // kind are left out with warning lines.
    const std::vector<IFieldObject*> objects = place.GetObjects();
    // Two of the four object records survive. The size is asserted because the lines below index
    // into the list.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Xy(objects[0]->GetPosition()), (std::vector<int>{500, 400}));
    EXPECT_EQ(Xy(objects[1]->GetPosition()), (std::vector<int>{1255, -619}));
    EXPECT_NE(Warnings().find("unknown kind"), std::string::npos);
    EXPECT_NE(Warnings().find("texture 1 without a picture"), std::string::npos);

    const Vexa::POINT2DI scroll{100, 50};
    bench.Clear();
    objects[0]->Draw(bench.graphic, scroll);
    std::vector<DRAW> draws = bench.Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Position less scroll less anchor: 500 - 100 - 0 = 400 and 400 - 50 - 65 = 285, the anchor
    // (0, 65) being the last two numbers of the record.
    EXPECT_EQ(Corner(draws[0]), (std::vector<int>{400, 285}));
    EXPECT_EQ(draws[0].Alpha(), 255);

    // Ground: the piece of texture 0 only, its top-left at origin + position - scroll.
    draws = Back(place, scroll);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, "field\\02x\\a.png");
    EXPECT_EQ(Corner(draws[0]), (std::vector<int>{1255 + 10 - 100, -619 + 20 - 50}));
    // U and V give the texture coordinate times the size passed in, so they read back in pixels:
    // the piece starts at (1, 2) in its 64 x 64 picture.
    EXPECT_EQ(draws[0].U(0, 64), 1);
    EXPECT_EQ(draws[0].V(0, 64), 2);

    // The same polygon record: as an object less its anchor, as a last-drawn piece without it.
    bench.Clear();
    objects[1]->Draw(bench.graphic, scroll);
    draws = bench.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Corner(draws[0]), (std::vector<int>{1255 - 100 - 5, -619 - 50 - 6}));
    draws = Front(place, scroll);
    // Of the two last-drawn records the polygon remains; the one of kind "x" draws nothing.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, "field\\02x\\b.png");
    EXPECT_EQ(Corner(draws[0]), (std::vector<int>{1255 - 100, -619 - 50}));

    // Loaded again, the place holds the same pieces once, on its new pictures.
    Load(place);
    const std::vector<IFieldObject*> again = place.GetObjects();
    ASSERT_EQ(again.size(), 2u);
    bench.Clear();
    again[0]->Draw(bench.graphic, scroll);
    ASSERT_EQ(bench.Draws().size(), 1u);
    EXPECT_EQ(Corner(bench.Draws()[0]), (std::vector<int>{400, 285}));
    EXPECT_EQ(Back(place, scroll).size(), 1u);
}

// A place without pieces is valid and draws nothing in any layer; a file that does not exist is an
// error.
TEST_F(LocationTest, FileWithOnlyPicturesDrawsNothing)
{
    bench.PutPicture("field\\02x\\a.png", 64, 64);
    PutPlace("02x", "#texture 1, \"field\\02x\\a.png\"\r\n");
    CFieldMapDefault place(Vexa::POINT2DI{1255, -619}, Vexa::SIZE2DI{1600, 1200},
                           Vexa::Mstr("field\\02x\\MapObject.txt"));
    Load(place);
    EXPECT_TRUE(place.GetObjects().empty());
    EXPECT_TRUE(Back(place, {0, 0}).empty());
    EXPECT_TRUE(Front(place, {0, 0}).empty());

    CFieldMapDefault missing(Vexa::POINT2DI{1255, -619}, Vexa::SIZE2DI{1600, 1200},
                             Vexa::Mstr("field\\none\\MapObject.txt"));
    // The exception comes out of Load itself, on the calling thread, so there is no loading state
    // to wait for.
    EXPECT_THROW(missing.Load(), Vexa::CException);
}

// The corridor's light: texture 8, scaled 9 times, added over the place with the fade as alpha.
class CorridorTest : public LocationTest
{
protected:
    void SetUp() override
    {
        // The sides are no powers of two; on the device the picture takes 1024 x 1024, which is
        // the size U and V are read against below.
        bench.PutPicture("field\\04x\\light.png", 1016, 1006);
        PutPlace("04廊下2F", "#texture 8, \"field\\04x\\light.png\"\r\n");
        PutPlace("34廊下2F夜", "#texture 8, \"field\\04x\\light.png\"\r\n");
    }
};

TEST_F(CorridorTest, CornerHoldsTheLowerLeftCellsOnly)
{
    struct CASE
    {
        Vexa::POINT2DI hero;
        bool corner;
    };
    // The corner is x up to 840 together with y from 680, both limits included: one pixel to the
    // right (841) or one up (679) is outside. It has no limit downwards within these cases, as (0,
    // 5000) shows.
    for (const CASE& c : {CASE{{840, 680}, true}, CASE{{841, 680}, false}, CASE{{840, 679}, false},
                          CASE{{0, 5000}, true}, CASE{{900, 700}, false}})
        EXPECT_EQ(CFieldMapCorridor::IsInCorner(c.hero), c.corner) << c.hero.x << ", " << c.hero.y;
}

// Drives the fade with Update alone. A change of zone starts a new fade from the value the old one
// had reached, so the light never jumps.
TEST_F(CorridorTest, LightFadesInOutsideTheCornerAndBackFromTheValueReached)
{
    CFieldMap04 corridor;
    hero.point = {900, 700};
    Load(corridor);
    EXPECT_EQ(corridor.m_Fade.GetValue(), 0);
    std::vector<int> values;
    // The first Update starts the fade and leaves it at 0, so a fade of 60 steps needs 61 calls.
    // Values are linear and cut to whole numbers: 255 * 30 / 60 = 127 and 255 * 59 / 60 = 250.
    for (int i = 0; i < 61; ++i)
    {
        corridor.Update();
        values.push_back(corridor.m_Fade.GetValue());
    }
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[30], 255 * 30 / 60);
    EXPECT_EQ(values[59], 255 * 59 / 60);
    EXPECT_EQ(values[60], 255);

    // Into the corner halfway through a second fade-in: out from the value reached.
    hero.point = {800, 700};
    // Start, end, length and count: one step short of halfway. The zone state 0 says the hero was
    // outside the corner, so the next Update sees him enter.
    corridor.m_Fade = {0, 255, 60, 29};
    corridor.m_ZoneState = 0;
    corridor.Update();
    const int reached = 255 * 30 / 60;
    // That Update still takes the fade to step 30, value 127, and begins the fade-out from there;
    // the value does not change on the turning frame.
    EXPECT_EQ(corridor.m_Fade.GetValue(), reached);
    for (int i = 0; i < 30; ++i)
        corridor.Update();
    // Halfway from 127 down to 0: 127 * 30 / 60 = 63.
    EXPECT_EQ(corridor.m_Fade.GetValue(), reached * 30 / 60);
    for (int i = 0; i < 30; ++i)
        corridor.Update();
    EXPECT_EQ(corridor.m_Fade.GetValue(), 0);
    EXPECT_EQ(corridor.m_ZoneState, 1);
}

TEST_F(CorridorTest, LightIsAddedOverTheLastPiecesAndTheBlendStateRestored)
{
    CFieldMap04 corridor;
    CFieldMap34 night;
    Load(corridor);
    Load(night);
    // Start and end are equal, so the light's alpha is 128 without any Update.
    corridor.m_Fade = {128, 128, 0, 0};
    const std::vector<DRAW> draws = Front(corridor, {1300, -500});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, "field\\04x\\light.png");
    EXPECT_EQ(draws[0].Alpha(), 128);
    EXPECT_EQ(Corner(draws[0]), (std::vector<int>{1255 - 1300, -619 + 500}));
    // Vertices 0 and 3 are opposite corners. 1800 x 1350 is 200 x 150 pixels of the picture at
    // nine times their size; taken from (816, 856) they reach exactly to its lower right end, 816
    // + 200 = 1016 and 856 + 150 = 1006.
    EXPECT_FLOAT_EQ(draws[0].v[3].x - draws[0].v[0].x, 1800);
    EXPECT_FLOAT_EQ(draws[0].v[3].y - draws[0].v[0].y, 1350);
    EXPECT_EQ(draws[0].U(0, 1024), 816);
    EXPECT_EQ(draws[0].V(0, 1024), 856);
    // Left additive, the state would make whatever is drawn next glow over the place as well.
    EXPECT_EQ(bench.graphic.m_BlendState, Vexa::CGraphic::BLENDSTATE_NORMAL);
    // The additive shader, not the one of a normal draw of the same picture.
    bench.Clear();
    // A plain draw of the same texture serves as the reference; draws is a copy and so outlives
    // the Clear.
    bench.graphic.DrawTexture(*corridor.m_Pieces.GetTexture(8), {0, 0}, {0, 0, 8, 8}, {0, 0}, 255);
    EXPECT_NE(bench.Draws()[0].pixelShader, draws[0].pixelShader);

    // The night corridor runs its fade but draws no light.
    night.m_Fade = {128, 128, 0, 0};
    EXPECT_TRUE(Front(night, {1300, -500}).empty());
}

TEST_F(LocationTest, RoofTurnsHalfTransparentOverTheHero)
{
    bench.PutPicture("field\\16x\\roof.png", 800, 570);
    PutPlace("16部室棟", "#texture 8, \"field\\16x\\roof.png\"\r\n");
    struct CASE
    {
        Vexa::POINT2DI hero;
        bool under;
    };
    // The roofed area spans x 624 to 1431 and y 624 to 1455, ends included, less a piece at the
    // upper right: (1376, 700) lies within both spans and is still outside, while (1431, 900) is
    // under the roof.
    for (const CASE& c :
         {CASE{{624, 624}, true}, CASE{{1376, 700}, false}, CASE{{1431, 1455}, true}, CASE{{1431, 900}, true},
          CASE{{1432, 900}, false}, CASE{{623, 700}, false}, CASE{{1240, 1456}, false}})
        EXPECT_EQ(CFieldMap16::IsUnderRoof(c.hero), c.under) << c.hero.x << ", " << c.hero.y;

    CFieldMap16 clubs;
    hero.point = {700, 700};
    Load(clubs);
    // The roof starts opaque, although the hero already stands under it; the first Update notices
    // him.
    EXPECT_EQ(clubs.m_Fade.GetValue(), 255);
    // Starts the fade without moving it, hence the 60 further calls before it stands at 128.
    clubs.Update();
    for (int i = 0; i < 60; ++i)
        clubs.Update();
    EXPECT_EQ(clubs.m_Fade.GetValue(), 128);

    // Leaving while the fade stands at 190: from 190 to 255 over 60 frames.
    clubs.m_Fade = {190, 190, 0, 0};
    // The map still counts the hero as under the roof from the updates above, so this move is seen
    // as leaving.
    hero.point = {100, 100};
    clubs.Update();
    EXPECT_EQ(clubs.m_Fade.GetValue(), 190);
    for (int i = 0; i < 30; ++i)
        clubs.Update();
    // 65 * 30 / 60 is 32 after cutting, so the value is 222.
    EXPECT_EQ(clubs.m_Fade.GetValue(), 190 + 65 * 30 / 60);
    for (int i = 0; i < 30; ++i)
        clubs.Update();
    EXPECT_EQ(clubs.m_Fade.GetValue(), 255);

    // The scroll equals the draw origin, so positions on the screen are those within the place.
    // The roof comes out as one draw, 1600 wide and 570 high.
    const std::vector<DRAW> draws = Front(clubs, {1255, -619});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Corner(draws[0]), (std::vector<int>{0, 0}));
    EXPECT_FLOAT_EQ(draws[0].v[3].x - draws[0].v[0].x, 1600);
    EXPECT_FLOAT_EQ(draws[0].v[3].y - draws[0].v[0].y, 570);
    EXPECT_EQ(draws[0].Alpha(), 255);
}

TEST_F(LocationTest, SkyStaysBehindTheMapWhateverTheScroll)
{
    bench.PutPicture("field\\13x\\a.png", 64, 64);
    PutPlace("13x", "#texture 0, \"field\\13x\\a.png\"\r\n#field 0, 0, 0, 0, 0, 64, 64\r\n");
    CFieldMap13 roof(Vexa::POINT2DI{1255, -619}, Vexa::SIZE2DI{1600, 1200},
                     Vexa::Mstr("field\\13x\\MapObject.txt"));
    Load(roof);
    // Two scrolls far apart: the sky's two draws must be the same for both, the ground piece must
    // move.
    for (Vexa::POINT2DI scroll : {Vexa::POINT2DI{1255, -619}, Vexa::POINT2DI{2000, 300}})
    {
        const std::vector<DRAW> draws = Back(roof, scroll);
        // In order: the coloured band, the plain area below it, then the place's own ground. The
        // sky has to come first or it would cover the map.
        ASSERT_EQ(draws.size(), 3u);
        ASSERT_EQ(draws[0].v.size(), 4u);
        EXPECT_TRUE(draws[0].texture.empty());
        const auto rgb = [](const Vexa::VERTEX_SPRITE& v) {
            return std::vector<int>{v.diffuse.r, v.diffuse.g, v.diffuse.b, v.diffuse.a};
        };
        // Vertices 0 and 1 are the upper edge and 2 belongs to the lower one, so the band runs
        // from blue to white over 300 pixels. The second draw begins at 300 in the same white,
        // which hides the seam.
        EXPECT_EQ(rgb(draws[0].v[0]), (std::vector<int>{59, 207, 255, 255}));
        EXPECT_EQ(rgb(draws[0].v[1]), (std::vector<int>{59, 207, 255, 255}));
        EXPECT_EQ(rgb(draws[0].v[2]), (std::vector<int>{255, 255, 255, 255}));
        EXPECT_EQ(Corner(draws[0]), (std::vector<int>{0, 0}));
        EXPECT_FLOAT_EQ(draws[0].v[3].y - draws[0].v[0].y, 300);
        EXPECT_EQ(Corner(draws[1]), (std::vector<int>{0, 300}));
        EXPECT_EQ(rgb(draws[1].v[0]), (std::vector<int>{255, 255, 255, 255}));
        EXPECT_EQ(draws[2].texture, "field\\13x\\a.png");
        // Only this one depends on the scroll: for (2000, 300) it lies at (-745, -919).
        EXPECT_EQ(Corner(draws[2]), (std::vector<int>{1255 - scroll.x, -619 - scroll.y}));
    }
}

TEST_F(LocationTest, GroundAnimationsChangeEveryTwentyFrames)
{
    bench.PutPicture("field\\15x\\anim.png", 1024, 848);
    PutPlace("15x", "#texture 6, \"field\\15x\\anim.png\"\r\n");
    CFieldMap15 garden(Vexa::POINT2DI{1255, -619}, Vexa::SIZE2DI{1330, 936},
                       Vexa::Mstr("field\\15x\\MapObject.txt"));
    Load(garden);
    struct CASE
    {
        // Unsigned, and tested beyond the range of a signed int: 0x80000000 / 20 = 107374182, a
        // multiple of 3, so the animation is at its first picture. Read as a negative number it
        // would give no valid step.
        std::uint32_t counter;
        // The first animation moves down the picture by 120 a step, 488, 608, 728, and starts over
        // at 60. The second goes from 0 to 300 at 20 and still shows 300 at 59, so it is not a
        // plain alternation of two.
        int firstV, secondV;
    };
    // The picture is 1024 x 1024 on the device.
    for (const CASE& c : {CASE{0, 488, 0}, CASE{19, 488, 0}, CASE{20, 608, 300}, CASE{59, 728, 300},
                          CASE{60, 488, 0}, CASE{0x80000000u, 488, 0}, CASE{0xFFFFFFFFu, 488, 0}})
    {
        garden.m_FrameCounter = c.counter;
        const std::vector<DRAW> draws = Back(garden, {1255, -619});
        ASSERT_EQ(draws.size(), 2u) << c.counter;
        // With the scroll at the draw origin these are the animation's own offsets in the place.
        EXPECT_EQ(Corner(draws[0]), (std::vector<int>{48, 231}));
        EXPECT_EQ(draws[0].V(0, 1024), c.firstV) << c.counter;
        EXPECT_EQ(Corner(draws[1]), (std::vector<int>{789, 603}));
        EXPECT_EQ(draws[1].U(0, 1024), 440);
        EXPECT_EQ(draws[1].V(0, 1024), c.secondV) << c.counter;
    }
    // The counter wraps to 0 instead of turning negative.
    garden.m_FrameCounter = 0xFFFFFFFFu;
    garden.Update();
    EXPECT_EQ(garden.m_FrameCounter, 0u);
}

// The yard's nine pictures and its sound, the title's pictures.
class FrontYardTest : public LocationTest
{
protected:
    // The title's folder gets the same set of slots as the yard's, so both maps can be loaded side
    // by side and compared.
    void SetUp() override
    {
        for (int slot = 0; slot < 9; ++slot)
        {
            char name[8];
            std::snprintf(name, sizeof name, "m%02d", slot);
            // Slot 8 is twice as large as the others, so its coordinates are read against 1024 in
            // the tests below and those of the rest against 512.
            const int w = slot == 8 ? 1024 : 512;
            // The yard asks for slots 0 to 5 as .bmp and for 6 to 8 as .png, while the title has
            // all nine as .png; a file under the other ending would not be found.
            bench.PutPicture(std::string("field\\01前庭\\") + name + (slot <= 5 ? ".bmp" : ".png"), w, w);
            bench.PutPicture(std::string("field\\99タイトル\\") + name + ".png", w, w);
        }
        // The yard's ambient loop. 2205 samples at 22050 a second make a tone of a tenth of a
        // second.
        bench.Put("se\\system\\se0502901.wav",
                  soundwriter::EncodePCMWAVE(1, 22050, 16,
                                             vexatest::Pcm16(vexatest::Sine(1, 22050, 2205, 440, 0.2))));
    }
};

TEST_F(FrontYardTest, CyclesAndPolygonOnesPictureByFrame)
{
    CFieldMap01 yard;
    Load(yard);
    const std::vector<IFieldObject*> objects = yard.GetObjects();
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(Xy(objects[0]->GetPosition()), (std::vector<int>{1255 + 465, -619 + 300}));
    EXPECT_EQ(Xy(objects[3]->GetPosition()), (std::vector<int>{1255 + 1076, -619 + 350}));
    // Four updates bring both cycles to their second picture.
    for (int i = 0; i < 4; ++i)
        yard.Update();
    EXPECT_EQ(yard.m_CycleA.GetFrame(), 1);
    EXPECT_EQ(yard.m_CycleB.GetFrame(), 1);
    // Called for its effect, with the list dropped: it brings m_Polygons up to the picture the
    // cycles now show, which the points read next depend on.
    yard.GetObjects();
    const std::vector<Vexa::POINT2DI>& points = yard.m_Polygons[0].m_Points;
    // The points as x, y pairs in one row, so twelve numbers stand for six points and a mismatch
    // prints them all.
    std::vector<int> flat;
    for (const Vexa::POINT2DI& p : points)
        flat.insert(flat.end(), {p.x, p.y});
    EXPECT_EQ(flat, (std::vector<int>{0, 666, 0, 827, 75, 517, 280, 827, 225, 519, 350, 671}));
    // Cycle A repeats every 11 frames, cycle B every 10.
    for (int i = 4; i < 10; ++i)
        yard.Update();
    // After ten updates in all, cycle B has finished one round and is back at its first picture,
    // while cycle A is on its third with one update to go.
    EXPECT_EQ(yard.m_CycleB.count, 1);
    EXPECT_EQ(yard.m_CycleB.GetFrame(), 0);
    EXPECT_EQ(yard.m_CycleA.count, 0);
    EXPECT_EQ(yard.m_CycleA.GetFrame(), 2);
    yard.Update();
    EXPECT_EQ(yard.m_CycleA.count, 1);
    EXPECT_EQ(yard.m_CycleA.GetFrame(), 0);
}

TEST_F(FrontYardTest, PiecesStandAtTheOriginPlusTheirTablePositions)
{
    CFieldMap01 yard;
    Load(yard);
    const Vexa::POINT2DI scroll{1300, -600};
    // Turns a position in the place into one on the screen: (509, 0) becomes 1255 + 509 - 1300 =
    // 464 and -619 + 0 + 600 = -19.
    const auto at = [&](int x, int y) { return std::vector<int>{1255 + x - scroll.x, -619 + y - scroll.y}; };
    const std::string slot6 = Vexa::String::ToSJIS(Vexa::Mstr("field\\01前庭\\m06.png"));
    const std::string slot8 = Vexa::String::ToSJIS(Vexa::Mstr("field\\01前庭\\m08.png"));

    // Ground: the tiles 509 pixels apart, the strips, then the cycling polygon at (1140, 222), frame 0.
    const std::vector<DRAW> back = Back(yard, scroll);
    // Six tiles in two rows of three, seven strips and the polygon, so index 5 is the last tile
    // and 13 the polygon.
    ASSERT_EQ(back.size(), 14u);
    EXPECT_EQ(Corner(back[1]), at(509, 0));
    EXPECT_EQ(Corner(back[5]), at(1018, 509));
    EXPECT_EQ(back[7].texture, slot6);
    EXPECT_EQ(Corner(back[7]), at(1527, 0));
    EXPECT_EQ(back[7].U(0, 512), 0);
    EXPECT_EQ(back[7].V(0, 512), 183);
    EXPECT_EQ(Corner(back[12]), at(1018, 1017));
    EXPECT_EQ(back[13].texture, slot8);
    EXPECT_EQ(Corner(back[13]), at(1140, 222));
    EXPECT_EQ(back[13].U(0, 1024), 340);
    // The full height of the picture: the polygon's first point lies on its lower edge.
    EXPECT_EQ(back[13].V(0, 1024), 1024);

    // Over the characters: the three polygons, then the front pieces with (988, 465) among them.
    const std::vector<DRAW> front = Front(yard, scroll);
    // Indices 0 to 2 are the polygons and 3 to 9 the pieces, so the one at (988, 465) is the fifth
    // piece.
    ASSERT_EQ(front.size(), 10u);
    EXPECT_EQ(Corner(front[1]), at(0, 1199));
    EXPECT_EQ(Corner(front[2]), at(1000, 634));
    EXPECT_EQ(Corner(front[7]), at(988, 465));
    EXPECT_EQ(Corner(front[9]), at(1472, 352));
    EXPECT_EQ(front[9].U(0, 512), 384);

    // Objects: the rectangles with their centres on the positions, the polygons less their anchors.
    const std::vector<IFieldObject*> objects = yard.GetObjects();
    bench.Clear();
    // Drawn straight from the list, not through the depth order, so that drawn[i] belongs to
    // objects[i].
    for (IFieldObject* o : objects)
        o->Draw(bench.graphic, scroll);
    const std::vector<DRAW> drawn = bench.Draws();
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(Corner(drawn[0]), at(465, 300 - 65));
    EXPECT_EQ(Corner(drawn[2]), at(513, 440 - 83));
    EXPECT_EQ(Corner(drawn[3]), at(1076 - 163, 350 - 51));
    EXPECT_EQ(Corner(drawn[4]), at(884, 340 - 81));
    EXPECT_EQ(drawn[4].U(0, 1024), 553);
}

TEST_F(FrontYardTest, AmbientVolumeFollowsTheHeroOnceTheLoopRuns)
{
    struct CASE
    {
        Vexa::POINT2DI hero;
        int volume;
    };
    // The volumes match 5000 * (520000 - d * d) / 520000, cut to a whole number and held at 0,
    // with d the distance from (1400, 980). For 510 that is 5000 * 259900 / 520000 = 2499; 721
    // leaves 1 and 722 nothing. The last hero is 101400 away, whose square no longer fits 32 bits,
    // and must still give silence.
    for (const CASE& c : {CASE{{1400, 980}, 5000}, CASE{{1400, 980 + 510}, 2499}, CASE{{1400, 980 + 722}, 0},
                          CASE{{1400 - 721, 980}, 1}, CASE{{-100000, 980}, 0}})
        EXPECT_EQ(CFieldMapYard::AmbientVolume(c.hero), c.volume) << c.hero.x << ", " << c.hero.y;

    CFieldMap01 yard;
    Load(yard);
    // The loop already runs but is silent. The fixture's hero stands at (0, 0), about 1709 from
    // the loudest point and so out of hearing anyway.
    EXPECT_EQ(yard.m_Sound.GetVolume(), 0);
    EXPECT_TRUE(yard.m_IsSoundStarted);
    // The volume is taken from the point passed in; hero.point stays where it was.
    yard.OnHeroMove({1400, 980});
    EXPECT_EQ(yard.m_Sound.GetVolume(), 5000);
    yard.OnHeroMove({1400, 980 + 510});
    EXPECT_EQ(yard.m_Sound.GetVolume(), 2499);
}

TEST_F(FrontYardTest, TitleBackdropIsTheYardLessItsStripsAndOneFrontPiece)
{
    CFieldMap01 yard;
    CFieldMapTittle title;
    Load(yard);
    Load(title); // without a sound of its own: no sound file is asked for
    // Both maps get the same number of updates, as their cycles must show the same picture for the
    // polygons to agree. Five takes them past the first one.
    for (int i = 0; i < 5; ++i)
    {
        yard.Update();
        title.Update();
    }
    const Vexa::POINT2DI scroll{1400, -500};
    // Compares positions and texture coordinates but leaves the texture out, since the two maps
    // draw from different folders. The vertex counts are compared first, so the loop stays within
    // both lists.
    const auto same = [](const DRAW& a, const DRAW& b)
    {
        if (a.v.size() != b.v.size())
            return false;
        for (std::size_t i = 0; i < a.v.size(); ++i)
            if (a.v[i].x != b.v[i].x || a.v[i].y != b.v[i].y || a.v[i].u != b.v[i].u || a.v[i].v != b.v[i].v)
                return false;
        return true;
    };
    const std::vector<DRAW> yardBack = Back(yard, scroll);
    const std::vector<DRAW> titleBack = Back(title, scroll);
    ASSERT_EQ(yardBack.size(), 14u);
    ASSERT_EQ(titleBack.size(), 7u);
    // The tiles come first in both lists. The yard's strips, 6 to 12, have no counterpart, so its
    // polygon at 13 meets the title's at 6.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(same(yardBack[i], titleBack[i])) << i;
    EXPECT_TRUE(same(yardBack[13], titleBack[6])) << "the cycling ground polygon";
    EXPECT_EQ(titleBack[0].texture, Vexa::String::ToSJIS(Vexa::Mstr("field\\99タイトル\\m00.png")));

    const std::vector<DRAW> yardFront = Front(yard, scroll);
    const std::vector<DRAW> titleFront = Front(title, scroll);
    ASSERT_EQ(yardFront.size(), 10u);
    ASSERT_EQ(titleFront.size(), 9u);
    // i walks the yard's pieces and j the title's. j stands still at the piece the title lacks, so
    // from there on yard 8 is compared with title 7 and yard 9 with title 8.
    for (std::size_t i = 0, j = 0; i < yardFront.size(); ++i)
    {
        if (i == 3 + 4)
        {
            // Makes sure that the piece passed over is the one at (988, 465), so a change in the
            // order of the table can't hide behind the skip.
            EXPECT_EQ(Corner(yardFront[i]), (std::vector<int>{1255 + 988 - 1400, -619 + 465 + 500}));
            continue;
        }
        EXPECT_TRUE(same(yardFront[i], titleFront[j++])) << i;
    }
    // Taken through the depth order, so this also holds both maps to the same sorting of their
    // five objects.
    const std::vector<DRAW> yardObjects = Objects(yard, scroll);
    const std::vector<DRAW> titleObjects = Objects(title, scroll);
    ASSERT_EQ(yardObjects.size(), 5u);
    ASSERT_EQ(titleObjects.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(same(yardObjects[i], titleObjects[i])) << i;
}

} // namespace
