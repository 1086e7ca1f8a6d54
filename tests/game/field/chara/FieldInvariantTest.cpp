// Many characters walking for a long time: after every frame the walkability map's counts are exactly the
// walls plus one block for each character at the point where it is registered (where its motions end),
// recomputed from nothing.

#include "FakeField.h"
#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>

namespace
{

using charatest::FakeField;

std::vector<int> ExpectedCounts(FakeField& field)
{
    const int width = field.map.GetWidth(), height = field.map.GetHeight();
    std::vector<int> counts(static_cast<std::size_t>(width * height), 0);
    for (int i = 0; i < width * height; ++i)
        counts[static_cast<std::size_t>(i)] = field.map.GetHitMap().GetHitByte(i) & 0x80 ? 1 : 0;
    auto block = [&](Vexa::POINT2DI p)
    {
        const int cx = p.x / 8, cy = p.y / 8;
        const int x0 = std::max(cx - 2, 0), x1 = std::min(x0 + 5, width);
        const int y0 = std::max(cy - 2, 0), y1 = std::min(y0 + 5, height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ++counts[static_cast<std::size_t>(y * width + x)];
    };
    block(field.hero.m_Info.GetEndPoint());
    for (const auto& npc : field.npcs)
        block(npc->m_Info.GetEndPoint());
    return counts;
}

TEST(FieldInvariantTest, CountsStayWallsPlusOneBlockPerCharacterOverTwentyThousandFrames)
{
    Vexa::SeedRandom(424242);
    // Walls: a border and a few pillars.
    FakeField field(90, 90,
                    [](int x, int y) {
                        return x == 0 || y == 0 || x == 89 || y == 89 ||
                               (x % 20 == 10 && y % 20 > 4 && y % 20 < 15);
                    });
    field.PlaceHero({364, 364}, 0);
    const int routines[] = {1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 22, 6};
    for (int i = 0; i < 25; ++i)
    {
        const int x = 8 * (4 + (i * 7) % 80) + 4, y = 8 * (4 + (i * 13) % 80) + 4;
        const int routine = routines[static_cast<std::size_t>(i) % std::size(routines)];
        field.AddNpc({x, y}, 100 + i, routine, i % 3 == 0 ? 2 : (i % 3 == 1 ? 4 : 8), i % 4);
    }
    const int width = field.map.GetWidth();
    int walks = 0;
    for (int frame = 0; frame < 20000; ++frame)
    {
        if (field.hero.GetWalkMode() == CCharaHero::WALKMODE_IDLE)
        {
            // Now a far point, now a wandering character (routine 2).
            if (frame % 3 == 0)
                field.hero.WalkToNpc(**std::next(field.npcs.begin()));
            else
                field.hero.WalkTo({8 * Vexa::GetRandomRange(88, 1) + 4, 8 * Vexa::GetRandomRange(88, 1) + 4});
            walks += field.hero.GetWalkMode() != CCharaHero::WALKMODE_IDLE;
        }
        field.Frame();
        const std::vector<int> expected = ExpectedCounts(field);
        for (int i = 0; i < static_cast<int>(expected.size()); ++i)
            ASSERT_EQ(field.map.GetCount(i), expected[static_cast<std::size_t>(i)])
                << "frame " << frame << " cell " << i % width << "," << i / width;
    }
    EXPECT_GT(walks, 50);
}

} // namespace
