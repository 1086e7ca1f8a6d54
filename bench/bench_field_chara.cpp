// One field frame of movement: the hero's update, then 25 NPCs' (routines 2, 5 and 14, some aiming at
// walls) on a 264 x 264 map, the hero re-planning a long walk. Median and 99th percentile over 10,000
// frames against the 16.7 ms frame.

#include "fixtures/HitMapFixture.h"
#include "fixtures/WorkingDir.h"
#include "game/field/chara/CCharaHero.h"
#include "game/field/chara/CCharaNpc.h"
#include "game/field/chara/IFieldContext.h"
#include "game/field/map/CQuarterMap.h"
#include "vexa/Auxiliary/Random.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <list>
#include <memory>
#include <vector>

namespace
{

constexpr int SIZE = 264;

class BenchField : public IFieldContext
{
public:
    BenchField()
    {
        vexatest::HitMapBmp bmp = vexatest::OpenHitMap(SIZE, SIZE);
        // Free inside the place's scroll area (1255, -619, 1600, 1200) of the drawing, as the demo hit
        // maps are, with rows of pillars like furniture.
        bmp.byte = [](int x, int y)
        {
            const int u = x * 8 + 4, v = y * 8 + 4, drawX = u + v, drawY = (v - u) / 2;
            const bool inside = drawX >= 1255 && drawX < 2855 && drawY >= -619 && drawY < 581;
            return std::uint8_t(!inside || (x % 24 == 12 && y % 24 > 4 && y % 24 < 18) ? 0x80 : 0);
        };
        vexatest::WriteHitMap(1, bmp.Bytes());
        map.Load(1);
        hero.SetFieldContext(this);
    }

    CQuarterMap& GetHitMap() override { return map; }
    Vexa::POINT2DI GetHeroPoint() override { return hero.m_Info.GetPoint(); }
    ICharaObject* FindNpc(int) override { return nullptr; }
    int GetTalkScript(int) override { return -1; }
    void SetNextSceneADV(int) override {}

    vexatest::ScopedWorkingDir dir; // first: the hit map is written there
    CQuarterMap map;
    CCharaHero hero;
    std::list<std::unique_ptr<CCharaNpc>> npcs;
};

} // namespace

int main()
{
    Vexa::SeedRandom(1);
    BenchField field;
    field.hero.Place({1020, 1020}, 0);
    field.map.AddOccupant({1020, 1020});
    const int routines[3] = {2, 5, 14};
    for (int i = 0; i < 25; ++i)
    {
        auto npc = std::make_unique<CCharaNpc>(&field);
        // Spread over the free area around the centre of the place.
        const Vexa::POINT2DI point{8 * (100 + (i * 37) % 60) + 4, 8 * (100 + (i * 53) % 60) + 4};
        npc->m_Info.SetPoint(point);
        npc->m_Info.m_CharaId = 100 + i;
        npc->m_Info.m_Routine = routines[i % 3];
        field.map.AddOccupant(point);
        field.npcs.push_back(std::move(npc));
    }
    std::vector<double> times;
    const Vexa::POINT2DI far[2] = {{1500, 1100}, {700, 900}};
    for (int frame = 0; frame < 10000; ++frame)
    {
        if (field.hero.GetWalkMode() == CCharaHero::WALKMODE_IDLE)
            field.hero.WalkTo(far[frame % 2]);
        const auto start = std::chrono::steady_clock::now();
        field.hero.Update();
        for (auto& npc : field.npcs)
            npc->Update();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p99 = times[times.size() * 99 / 100];
    std::printf("FieldFrameMedian: %.3f ms vs FRAME 16.667 ms, ratio %.3f\n", median, median / 16.667);
    std::printf("FieldFrameP99: %.3f ms vs FRAME 16.667 ms, ratio %.3f (goal 2 ms or less)\n", p99,
                p99 / 16.667);
    return 0;
}
