// The character sprites: files by character id, the sprite, mirror and shadow choice, the clocks, the
// balloon and the highlight, drawn into a recorded frame from files loaded by the storage thread.

#include "game/field/object/CharaObject.h"
#include "game/field/chara/CHARAINFO.h"
#include "support/FieldBench.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>

namespace
{
using fieldtest::DRAW;

// The tests compare the file names, hit rectangles, sprite choice, clocks and recorded draws of
// character objects with tables worked out by hand. The first group needs no files: it calls
// static functions or points an object straight at a CHARAINFO. The drawing group uses a fixture
// that puts small pictures and animations into a bench, fills the CHARAINFO, sets the object up
// from it and waits for the load. The object reads pattern, direction and balloon through its
// pointer at the time of the call, so a test changes the CHARAINFO after loading and the next
// Update or DrawAt follows it.
std::string Name(const Vexa::mstring& s)
{
    return Vexa::String::ToSJIS(s);
}

TEST(CharaObjectFiles, FilesAndPatternsByCharacterId)
{
    // Except for id 512 the sprite count is twice the pattern count, one sprite for each of two
    // drawn facings. Id 0 has 3 patterns, so 6 sprites, and its last file ends in 05.
    struct CASE
    {
        int id;
        const char* picture;
        int patterns;
        int sprites;
        const char* lastPattern;
    };
    // Several ids borrow the files of another number, and picture and pattern files are chosen
    // separately: 526 and 527 share the picture of 901, but 527 takes its patterns from 902. Ids
    // 109 and 209 share the files of 100 and still differ in count, 2 patterns against 3.
    const CASE cases[] = {
        {0, "field\\chara\\chara000.png", 3, 6, "field\\chara\\pattern000_05.ssa"},
        {14, "field\\chara\\chara014.png", 2, 4, "field\\chara\\pattern014_03.ssa"},
        {527, "field\\chara\\chara901.png", 2, 4, "field\\chara\\pattern902_03.ssa"},
        {526, "field\\chara\\chara901.png", 2, 4, "field\\chara\\pattern901_03.ssa"},
        {525, "field\\chara\\chara900.png", 4, 8, "field\\chara\\pattern900_07.ssa"},
        {512, "field\\chara\\chara512.png", 1, 1, "field\\chara\\pattern512_00.ssa"},
        {103, "field\\chara\\chara111.png", 3, 6, "field\\chara\\pattern111_05.ssa"},
        {109, "field\\chara\\chara100.png", 2, 4, "field\\chara\\pattern100_03.ssa"},
        {209, "field\\chara\\chara100.png", 3, 6, "field\\chara\\pattern100_05.ssa"},
        {284, "field\\chara\\chara109.png", 3, 6, "field\\chara\\pattern109_05.ssa"},
        {356, "field\\chara\\chara110.png", 3, 6, "field\\chara\\pattern110_05.ssa"},
        {353, "field\\chara\\chara110.png", 2, 4, "field\\chara\\pattern110_03.ssa"},
        {531, "field\\chara\\chara998.png", 1, 2, "field\\chara\\pattern998_01.ssa"},
        {532, "field\\chara\\chara017.png", 2, 4, "field\\chara\\pattern017_03.ssa"},
        {540, "field\\chara\\chara022.png", 2, 4, "field\\chara\\pattern022_03.ssa"},
        {534, "field\\chara\\chara005.png", 1, 2, "field\\chara\\pattern005_01.ssa"},
        {543, "field\\chara\\chara100.png", 2, 4, "field\\chara\\pattern100_03.ssa"},
        {544, "field\\chara\\chara997.png", 2, 4, "field\\chara\\pattern997_03.ssa"},
        {352, "field\\chara\\chara101.png", 2, 4, "field\\chara\\pattern101_03.ssa"},
        {326, "field\\chara\\chara106.png", 2, 4, "field\\chara\\pattern106_03.ssa"},
        {334, "field\\chara\\chara334.png", 3, 6, "field\\chara\\pattern334_05.ssa"},
        {17, "field\\chara\\chara017.png", 2, 4, "field\\chara\\pattern017_03.ssa"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Name(CharaObject::GetCharaPictureName(c.id)), c.picture);
        EXPECT_EQ(CharaObject::GetPatternCount(c.id), c.patterns);
        EXPECT_EQ(CharaObject::GetSpriteCount(c.id), c.sprites);
        // Sprite numbers start at 0, so the last file is the count minus one.
        EXPECT_EQ(Name(CharaObject::GetPatternName(c.id, c.sprites - 1)), c.lastPattern);
    }
}

TEST(CharaObjectFiles, HitRectanglesMoveWithTheDrawingPoint)
{
    CHARAINFO chara;
    chara.SetPoint({100, 60});
    CharaObject object;
    // The pointer is set by hand instead of through Setup, so no load is started and the rectangle
    // has to come from the CHARAINFO alone.
    object.m_pChara = &chara;
    struct CASE
    {
        // The rectangle is the drawing point plus an offset that depends on the id. The drawing
        // point is (100 + 60, (60 - 100) / 2) = (160, -20); id 14 adds (-25, -80), which gives
        // (135, -100).
        int id, pattern;
        Vexa::RECT2DI rect;
    };
    // (100, 60) is drawn at (160, -20). A character that is not drawn still has its rectangle.
    for (const CASE& c : {CASE{14, 0, {135, -100, 50, 85}}, CASE{14, -1, {135, -100, 50, 85}},
                          CASE{500, 0, {144, -167, 40, 80}}, CASE{503, 0, {-162, 105, 70, 75}},
                          CASE{515, 0, {105, -110, 50, 40}}})
    {
        chara.m_CharaId = c.id;
        chara.m_Pattern = c.pattern;
        const Vexa::RECT2DI r = object.GetHitRect();
        // Compared as vectors, a mismatch prints the four numbers together.
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.rect.x, c.rect.y, c.rect.w, c.rect.h}))
            << c.id;
    }
}

TEST(CharaObjectFiles, SpriteAndMirrorByPatternAndDirection)
{
    // The sprite is pattern * 2, plus 1 for directions 1 and 2; directions 2 and 3 are turned.
    // Pattern 1 with direction 2 gives 2 + 1 = 3, turned.
    struct CASE
    {
        int id, pattern, direction;
        int sprite;
        bool turned;
    };
    const CASE cases[] = {
        {14, 0, 0, 0, false},
        {14, 0, 1, 1, false},
        {14, 0, 2, 1, true},
        {14, 0, 3, 0, true},
        {14, 1, 0, 2, false},
        {14, 1, 1, 3, false},
        {14, 1, 2, 3, true},
        {14, 1, 3, 2, true},
        // No facing of its own: direction 0's sprite.
        {14, 1, 4, 2, false},
        {14, 1, -1, 2, false},
        // Patterns beyond the id's count, or negative: nothing.
        {14, 2, 0, -1, false},
        {14, -1, 2, -1, false},
        {0, 2, 1, 5, false},
        {0, 3, 1, -1, false},
        // Object ids: sprite 0, never turned.
        {512, 0, 2, 0, false},
        {512, 0, 3, 0, false},
        {512, 1, 0, -1, false},
    };
    CHARAINFO chara;
    CharaObject object;
    object.m_pChara = &chara;
    for (const CASE& c : cases)
    {
        chara.m_CharaId = c.id;
        chara.m_Pattern = c.pattern;
        chara.m_Direction = c.direction;
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails, also in the rows where the sprite is -1.
        bool turned = !c.turned;
        EXPECT_EQ(object.GetSpriteNumber(&turned), c.sprite)
            << c.id << " " << c.pattern << " " << c.direction;
        EXPECT_EQ(turned, c.turned) << c.id << " " << c.pattern << " " << c.direction;
    }
}

// A character's files in a working folder, loaded by the game's storage front end.
class CharaObjectDraw : public ::testing::Test
{
protected:
    // The files have to be in place before Load, because Setup starts reading them. Ids 14 and 512
    // are the ones put here, so the drawing tests keep to these two.
    void SetUp() override
    {
        bench.PutPicture("system\\FieldMap\\Parts01.png", 64, 32);
        bench.PutPicture("field\\Fukidashi.png", 64, 64);
        bench.PutAnimation("field\\Fukidashi1.ssa", 19, 60); // 20 ticks
        bench.PutAnimation("field\\Fukidashi2.ssa", 9, 30);  // 20 ticks
        for (const char* id : {"014", "512"})
            bench.PutPicture(std::string("field\\chara\\chara") + id + ".png", 64, 64);
        // Sprites of 10, 20, 30 and 1 ticks; the last has more frames a second than ticks.
        bench.PutAnimation("field\\chara\\pattern014_00.ssa", 9, 60);
        // The two numbers give a length of (first + 1) * 60 / second ticks: here 10 * 60 / 30 =
        // 20, and for 14 and 30 it is 15 * 60 / 30 = 30. For 0 and 120 it is half a tick, which
        // comes out as no length.
        bench.PutAnimation("field\\chara\\pattern014_01.ssa", 9, 30);
        bench.PutAnimation("field\\chara\\pattern014_02.ssa", 14, 30);
        bench.PutAnimation("field\\chara\\pattern014_03.ssa", 0, 120);
        bench.PutAnimation("field\\chara\\pattern512_00.ssa", 9, 60);
    }

    void Load(int id, int pattern, int direction, bool small = false)
    {
        // The CHARAINFO is filled before Setup, which chooses the files by its id. Pattern and
        // direction may change later without another Load, but a new id needs one.
        chara.m_CharaId = id;
        chara.m_Pattern = pattern;
        chara.m_Direction = direction;
        chara.SetPoint({100, 60});
        object.Setup(&chara, small);
        // ASSERT_TRUE returns from this helper only, so after a failed wait the calling test still
        // runs on.
        ASSERT_TRUE(bench.Wait([&] { return object.IsLoading(); }));
    }

    std::vector<DRAW> DrawAt(Vexa::POINT2DI q)
    {
        // Earlier draws are dropped first, so the returned list holds what this one call drew and
        // tests can index it from 0.
        bench.Clear();
        object.DrawAt(bench.graphic, q);
        return bench.Draws();
    }

    fieldtest::FieldBench bench;
    CHARAINFO chara;
    CharaObject object;
};

// The leftmost and the rightmost vertex of a quad.
std::pair<std::size_t, std::size_t> Ends(const DRAW& d)
{
    // Both searches start at vertex 0 and compare strictly, so among equal x values the first
    // vertex stays. An empty quad gives {0, 0}, which is no valid index; callers check for
    // emptiness before they use it.
    std::size_t left = 0, right = 0;
    for (std::size_t i = 1; i < d.v.size(); ++i)
    {
        left = d.v[i].x < d.v[left].x ? i : left;
        right = d.v[i].x > d.v[right].x ? i : right;
    }
    return {left, right};
}

// The picture runs right to left on the screen.
bool Mirrored(const DRAW& d)
{
    const auto [left, right] = Ends(d);
    // In an unturned quad u grows from left to right. Comparing u at the two outer vertices finds
    // the turn whether it was made by swapping positions or texture coordinates.
    return !d.v.empty() && d.v[left].u > d.v[right].u;
}

float Width(const DRAW& d)
{
    const auto [left, right] = Ends(d);
    // Measured between the outermost vertices and not from vertex 0 to 1, so a mirrored quad has a
    // positive width too.
    return d.v.empty() ? 0 : d.v[right].x - d.v[left].x;
}

TEST_F(CharaObjectDraw, ShadowThenSpriteMirroredByDirection)
{
    Load(14, 0, 0);
    struct CASE
    {
        int pattern, direction;
        bool shadowTurned, spriteTurned;
    };
    // The shadow is turned for directions 1 and 3, the sprite for 2 and 3. The four rows cover
    // each combination of the two flags, so a mix-up of them cannot pass.
    for (const CASE& c :
         {CASE{0, 0, false, false}, CASE{0, 1, true, false}, CASE{1, 2, false, true}, CASE{1, 3, true, true}})
    {
        chara.m_Pattern = c.pattern;
        chara.m_Direction = c.direction;
        const std::vector<DRAW> draws = DrawAt({300, 200});
        // Checked with ASSERT because the lines below index both draws. The order matters as well:
        // the shadow comes first and so lies under the sprite.
        ASSERT_EQ(draws.size(), 2u) << c.direction;
        EXPECT_EQ(draws[0].texture, "system\\fieldmap\\parts01.png");
        EXPECT_EQ(Mirrored(draws[0]), c.shadowTurned) << c.direction;
        // The shadow's centre (24, 16) on the point.
        const float cx = (draws[0].v[0].x + draws[0].v[3].x) / 2 + 0.5f;
        // Vertices 0 and 3 are opposite corners, so their mean is the centre. The vertices lie
        // half a pixel up and to the left; a mean of 199.5 plus 0.5 is the point's 200.
        const float cy = (draws[0].v[0].y + draws[0].v[3].y) / 2 + 0.5f;
        EXPECT_FLOAT_EQ(cx, 300);
        EXPECT_FLOAT_EQ(cy, 200);
        EXPECT_EQ(draws[1].texture, "field\\chara\\chara014.png");
        EXPECT_EQ(Mirrored(draws[1]), c.spriteTurned) << c.direction;
    }
    // No facing: no shadow, direction 0's sprite.
    chara.m_Direction = 4;
    // The object was loaded facing 0 and is not loaded again; direction 4 alone takes the shadow
    // away, which leaves the sprite at index 0.
    const std::vector<DRAW> none = DrawAt({300, 200});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].texture, "field\\chara\\chara014.png");
    EXPECT_FALSE(Mirrored(none[0]));
}

TEST_F(CharaObjectDraw, ObjectIdsDrawOneUnturnedSpriteWithoutShadowAtFullSize)
{
    // Loaded as small and facing 2, which would shrink and turn a character such as id 14. Both
    // have to be without effect for an object id.
    Load(512, 0, 2, true);
    EXPECT_EQ(object.m_Pattern.size(), 1u);
    const std::vector<DRAW> draws = DrawAt({300, 200});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, "field\\chara\\chara512.png");
    EXPECT_FALSE(Mirrored(draws[0]));
    // The full width of 16; shrinking would have made it 16 * 0.7 = 11.2.
    EXPECT_FLOAT_EQ(Width(draws[0]), 16.0f);
}

TEST_F(CharaObjectDraw, PatternsOutsideTheCountAreNeitherDrawnNorAnimated)
{
    Load(14, 0, 0);
    // Id 14 has patterns 0 and 1, so 2 is the first one past the end and -1 the first one before
    // the start.
    for (int pattern : {-1, 2, 7})
    {
        chara.m_Pattern = pattern;
        // A clock that ran on would show 6 here, and one that was reset would show 0.
        object.m_PatternTime = 5;
        object.Update();
        EXPECT_EQ(object.m_PatternTime, 5);
        bench.Clear();
        // Draw takes the scroll and DrawAt a finished point; both ways in have to leave the frame
        // empty.
        object.Draw(bench.graphic, {0, 0});
        EXPECT_TRUE(bench.Draws().empty()) << pattern;
        EXPECT_TRUE(DrawAt({0, 0}).empty()) << pattern;
    }
}

TEST_F(CharaObjectDraw, WithoutACharacterNothingIsLoadedOrDrawn)
{
    // A null character is a valid setup: no load is pending afterwards, and the calls below have
    // to cope with the null pointer.
    object.Setup(nullptr, false);
    EXPECT_FALSE(object.IsLoading());
    object.Update();
    EXPECT_EQ(object.GetSpriteNumber(), -1);
    EXPECT_TRUE(DrawAt({0, 0}).empty());
    EXPECT_EQ(object.GetHitRect().w, 0);
}

TEST_F(CharaObjectDraw, PatternClockRunsModuloTheSpriteChosenNow)
{
    Load(14, 0, 0); // sprite 0: 10 ticks
    // The clock starts at 0, so nine updates reach 9, the last tick of a 10 tick sprite. The tenth
    // gives (9 + 1) % 10 = 0.
    for (int i = 0; i < 9; ++i)
        object.Update();
    EXPECT_EQ(object.m_PatternTime, 9);
    object.Update();
    EXPECT_EQ(object.m_PatternTime, 0);
    // Pattern 1 facing 0 is sprite 2, 30 ticks: the clock goes on past 10.
    chara.m_Pattern = 1;
    // The length is taken from the sprite chosen at the time of the update. With the old length of
    // 10 these 25 updates would end at 5 instead of 25.
    for (int i = 0; i < 25; ++i)
        object.Update();
    EXPECT_EQ(object.m_PatternTime, 25);
    // Facing 1 is sprite 3, of no length: counted as one tick, the clock stays at 0.
    chara.m_Direction = 1;
    // Without the minimum of one tick the length would be 0 and the remainder undefined. With it
    // the step is (25 + 1) % 1 = 0.
    object.Update();
    EXPECT_EQ(object.m_PatternTime, 0);
    object.Update();
    EXPECT_EQ(object.m_PatternTime, 0);
    // A sprite without length is still drawn, after its shadow.
    EXPECT_EQ(DrawAt({0, 0}).size(), 2u);
}

TEST_F(CharaObjectDraw, BalloonClockStartsFromOneRandomDrawAndRunsByItsKind)
{
    // The same seed is used twice. The first run notes the two numbers that come next, the second
    // lets Setup take the first of them. If the following number then matches, Setup took exactly
    // one, and later users of the generator see an unchanged sequence.
    Vexa::SeedRandom(1234);
    const int first = static_cast<int>(Vexa::GetRandom32() % 100u);
    const unsigned next = Vexa::GetRandom32();
    Vexa::SeedRandom(1234);
    Load(14, 0, 0);
    EXPECT_EQ(object.m_FukidashiTime, first);
    EXPECT_EQ(Vexa::GetRandom32(), next); // one draw only
    // No balloon: its clock stands.
    object.Update();
    EXPECT_EQ(object.m_FukidashiTime, first);
    chara.m_Fukidashi = 1;
    // Balloon 1 lasts 20 ticks, so 18 goes to 19 and then back to 0.
    object.m_FukidashiTime = 18;
    object.Update();
    EXPECT_EQ(object.m_FukidashiTime, 19);
    object.Update();
    EXPECT_EQ(object.m_FukidashiTime, 0);
}

TEST_F(CharaObjectDraw, BalloonStandsAboveThePointAndShrinksWithTheCharacter)
{
    struct CASE
    {
        bool small;
        float dx, dy, width;
    };
    // The small offsets are values of their own and not the large ones scaled: 35 * 0.7 would be
    // 24.5 and -80 * 0.7 would be -56. Only the width follows the factor, 16 * 0.7 = 11.2.
    for (const CASE& c : {CASE{false, 35, -80, 16}, CASE{true, 27, -50, 16 * 0.7f}})
    {
        Load(14, 0, 0, c.small);
        chara.m_Fukidashi = 2;
        const std::vector<DRAW> draws = DrawAt({300, 200});
        // Shadow, character, balloon: the balloon is drawn last and so covers the character.
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[2].texture, "field\\fukidashi.png");
        EXPECT_NEAR(draws[2].X(), 300 + c.dx, 1e-3);
        EXPECT_NEAR(draws[2].Y(), 200 + c.dy, 1e-3);
        EXPECT_NEAR(Width(draws[2]), c.width, 1e-3);
        EXPECT_NEAR(Width(draws[1]), c.width, 1e-3) << "the character shrinks alike";
    }
}

TEST_F(CharaObjectDraw, BlinkPulsesBetween16And128AndAddsWhite)
{
    Load(14, 0, 0);
    // Index 1 is the sprite, after the shadow at 0. Its shader without any effect is the measure
    // for the two highlighted draws below.
    const std::string plain = DrawAt({0, 0})[1].pixelShader;
    object.StartBlink();
    EXPECT_EQ(object.m_Blink.GetValue(), 16);
    std::vector<int> values;
    // One pulse takes 60 updates, 30 up and 30 down; the 61st shows that it starts again.
    // values[i] is the value after i + 1 updates.
    for (int i = 0; i < 61; ++i)
    {
        object.Update();
        values.push_back(object.m_Blink.GetValue());
    }
    // 16 + 112 * 15 / 30 = 72, halfway up. The division is done in integers: 29 steps give 16 +
    // 108 = 124, and the first step of the next pulse gives 16 + 3 = 19.
    EXPECT_EQ(values[14], 16 + (128 - 16) * 15 / 30);
    EXPECT_EQ(values[28], 16 + (128 - 16) * 29 / 30);
    EXPECT_EQ(values[29], 128); // reversed at its end
    EXPECT_EQ(values[44], 128 - (128 - 16) * 15 / 30);
    EXPECT_EQ(values[59], 16);
    EXPECT_EQ(values[60], 16 + (128 - 16) / 30);
    const std::vector<DRAW> blink = DrawAt({0, 0});
    ASSERT_EQ(blink.size(), 2u);
    // Blinking is switched off by hand, so the shade is the one effect in the second recording.
    // The three shaders then have to differ pairwise.
    object.m_IsBlink = 0;
    object.m_IsShade = 1;
    object.m_Shade = {0, 255, 18, 9};
    const std::vector<DRAW> shade = DrawAt({0, 0});
    ASSERT_EQ(shade.size(), 2u);
    EXPECT_NE(blink[1].pixelShader, plain);
    EXPECT_NE(shade[1].pixelShader, plain);
    EXPECT_NE(blink[1].pixelShader, shade[1].pixelShader);
}

} // namespace
