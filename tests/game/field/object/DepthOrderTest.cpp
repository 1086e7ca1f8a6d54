// The depth order: back to front by drawing point, equal points all drawn in insertion order.

#include "game/field/object/FieldDepthOrder.h"
#include "vexa/Graphic/CGraphic.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace
{
struct Probe : IFieldObject
{
    Probe(int x, int y, int id, std::vector<int>* log) : p{x, y}, id(id), log(log) {}
    Vexa::POINT2DI GetPosition() override { return p; }
    void Draw(Vexa::CGraphic&, const Vexa::POINT2DI& scroll) override
    {
        log->push_back(id);
        lastScroll = scroll;
    }
    Vexa::POINT2DI p;
    int id;
    std::vector<int>* log;
    Vexa::POINT2DI lastScroll{};
};

TEST(FieldDepthOrder, LessComparesYThenX)
{
    std::vector<int> log;
    Probe a(5, 1, 0, &log), b(1, 2, 1, &log), c(6, 1, 2, &log), d(5, 1, 3, &log);
    EXPECT_TRUE(FieldObjectLess(&a, &b));
    EXPECT_FALSE(FieldObjectLess(&b, &a));
    EXPECT_TRUE(FieldObjectLess(&a, &c));
    EXPECT_FALSE(FieldObjectLess(&a, &d));
    EXPECT_FALSE(FieldObjectLess(&d, &a));
}

TEST(FieldDepthOrder, EqualPointsAreAllDrawnInInsertionOrder)
{
    // Pieces first, then characters: a character standing on a piece's point and two characters on one
    // point are all drawn.
    std::vector<int> log;
    Probe piece(100, 50, 0, &log), other(-3, 50, 1, &log), back(0, -10, 2, &log);
    Probe hero(100, 50, 3, &log), member(100, 50, 4, &log), npc(-3, 50, 5, &log);
    CFieldDepthOrder order;
    order.InsertAll(std::vector<IFieldObject*>{&piece, &other, &back});
    for (IFieldObject* c : std::vector<IFieldObject*>{&hero, &member, &npc})
        InsertFieldObject(order, c);
    Vexa::CGraphic graphic; // the probes draw nothing
    order.Draw(graphic, {7, 8});
    EXPECT_EQ(log, (std::vector<int>{2, 1, 5, 0, 3, 4}));
    EXPECT_EQ(hero.lastScroll.x, 7);
    EXPECT_EQ(hero.lastScroll.y, 8);

    // Built anew each frame: after Clear only what is inserted again is drawn.
    log.clear();
    order.Clear();
    order.Insert(&npc);
    order.Insert(&back);
    order.Draw(graphic, {0, 0});
    EXPECT_EQ(log, (std::vector<int>{2, 5}));
}

TEST(FieldDepthOrder, MatchesAStableSortOfManyObjects)
{
    // Few distinct points among many objects, negative ones too, so that ties cross the sort's runs.
    std::mt19937 random(7);
    std::vector<int> log;
    std::vector<Probe> probes;
    for (int i = 0; i < 300; ++i)
        probes.emplace_back(static_cast<int>(random() % 9) - 4, static_cast<int>(random() % 7) - 3, i, &log);
    probes.emplace_back(INT32_MIN, 0, 300, &log);
    probes.emplace_back(INT32_MAX, 0, 301, &log);
    probes.emplace_back(0, INT32_MIN, 302, &log);
    std::vector<IFieldObject*> expected;
    CFieldDepthOrder order;
    for (Probe& p : probes)
    {
        expected.push_back(&p);
        order.Insert(&p);
    }
    std::stable_sort(expected.begin(), expected.end(), FieldObjectLess);
    EXPECT_EQ(order.GetSorted(), expected);
    // Asked twice, the same order.
    EXPECT_EQ(order.GetSorted(), expected);
}

} // namespace
