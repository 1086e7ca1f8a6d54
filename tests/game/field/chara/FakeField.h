#pragma once
// The game routine as the field characters see it: a walkability map loaded from a hit map written in
// the test's working folder, the hero, the NPC list and a record of the talk requests.

#include "fixtures/HitMapFixture.h"
#include "fixtures/WorkingDir.h"
#include "game/field/chara/CCharaHero.h"
#include "game/field/chara/CCharaNpc.h"
#include "game/field/chara/IFieldContext.h"
#include "game/field/map/CQuarterMap.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace charatest
{

class FakeField : public IFieldContext
{
public:
    // A map of the size in cells; `wall` marks wall cells.
    FakeField(
        int width, int height, std::function<bool(int, int)> wall = [](int, int) { return false; })
    {
        vexatest::HitMapBmp bmp = vexatest::OpenHitMap(width, height);
        bmp.byte = [wall](int x, int y) { return std::uint8_t(wall(x, y) ? 0x80 : 0); };
        vexatest::WriteHitMap(1, bmp.Bytes());
        map.Load(1);
        hero.SetFieldContext(this);
    }

    CQuarterMap& GetHitMap() override { return map; }
    Vexa::POINT2DI GetHeroPoint() override { return hero.m_Info.GetPoint(); }
    ICharaObject* FindNpc(int charaId) override
    {
        for (auto& npc : npcs)
            if (npc->m_Info.m_CharaId == charaId)
                return npc.get();
        return nullptr;
    }
    int GetTalkScript(int charaId) override
    {
        const auto found = talkScripts.find(charaId);
        return found == talkScripts.end() ? -1 : found->second;
    }
    void SetNextSceneADV(int script) override { nextScenes.push_back(script); }

    // An NPC standing on a point, registered on the map as the placement does.
    CCharaNpc& AddNpc(Vexa::POINT2DI point, int charaId, int routine = 1, int framesPerCell = 4,
                      int direction = 0)
    {
        npcs.push_back(std::make_unique<CCharaNpc>(this));
        CCharaNpc& npc = *npcs.back();
        npc.m_Info.SetPoint(point);
        npc.m_Info.m_CharaId = charaId;
        npc.m_Info.m_Routine = routine;
        npc.m_Info.m_FramesPerCell = framesPerCell;
        npc.m_Info.m_Direction = direction;
        map.AddOccupant(point);
        return npc;
    }

    void RemoveNpc(int charaId)
    {
        for (auto it = npcs.begin(); it != npcs.end(); ++it)
            if ((*it)->m_Info.m_CharaId == charaId)
            {
                map.RemoveOccupant((*it)->m_Info.GetEndPoint());
                npcs.erase(it);
                return;
            }
    }

    // The hero on a point, registered on the map.
    void PlaceHero(Vexa::POINT2DI point, int direction = 0)
    {
        hero.Place(point, direction);
        map.AddOccupant(point);
    }

    // One field frame: the hero, then every NPC in list order.
    void Frame()
    {
        hero.Update();
        for (auto& npc : npcs)
            npc->Update();
    }

    vexatest::ScopedWorkingDir dir; // first: the hit map is written there
    CQuarterMap map;
    CCharaHero hero;
    std::list<std::unique_ptr<CCharaNpc>> npcs;
    std::map<int, int> talkScripts;
    std::vector<int> nextScenes;
};

} // namespace charatest
