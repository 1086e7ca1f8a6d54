#pragma once
// The hero: walks cell by cell along searched routes to a clicked point, up to a character he should
// talk to, or one cell by an arrow key; keeps a trail of the 60 points he last stood on and leads up to ten
// party members, member k on trail entry 6k + 5. He searches his route afresh before every cell step, from
// where he stands, so he walks round characters that step into his way.

#include "game/field/chara/CCharaParty.h"
#include "game/field/chara/ICharaObject.h"

#include <deque>
#include <vector>

class IFieldContext;

struct TRAILINFO
{
    int x = 0; // map units
    int y = 0;
    int direction = 0;
};

class CCharaHero : public ICharaObject
{
public:
    enum WALKMODE
    {
        WALKMODE_IDLE = 0,
        WALKMODE_POINT = 1,
        WALKMODE_CHARA = 2,
    };
    static constexpr int TRAIL_LENGTH = 60;
    static constexpr int MAX_PARTY = 10;

    struct SAVEDATA
    {
        int x = 0; // cell centres
        int y = 0;
        int direction = 0;
        std::vector<TRAILINFO> trail; // entry 0 first
        std::vector<int> party;       // character ids in party order
    };

    explicit CCharaHero(IFieldContext* field = nullptr);

    void SetFieldContext(IFieldContext* field) { m_Field = field; }

    // Puts him on a point facing a direction (0 to 3; others act as 0), the trail straight behind him and
    // the party empty.
    void Place(Vexa::POINT2DI point, int direction);
    // An eleventh member, or one before the trail is laid, is refused with a warning line.
    void AddPartyMember(int charaId);
    void RemovePartyMember(int charaId);
    void ClearParty();

    void Update();
    void WalkTo(Vexa::POINT2DI point);
    // Walks up to the NPC; the target is kept by its character id and looked up every frame, so a target
    // that leaves the list ends the walk.
    void WalkToNpc(const ICharaObject& npc);
    void StepByKey(int virtualKey);
    void SetWalkPattern(int pattern);

    void Save(SAVEDATA& out) const;
    // Throws a Vexa::CException for a record with fewer than 60 trail entries or more than ten members.
    void Load(const SAVEDATA& in);

    int GetWalkMode() const { return m_WalkMode; }
    const std::vector<Vexa::POINT2DI>& GetPath() const { return m_Path; }
    std::vector<CCharaParty>& GetParty() { return m_Party; }
    const std::vector<CCharaParty>& GetParty() const { return m_Party; }
    const std::deque<TRAILINFO>& GetTrail() const { return m_Trail; }

private:
    void StopWalk();
    void StepToNextCell();
    void MoveParty(Vexa::POINT2DI point, int direction);
    bool RouteToPoint(Vexa::POINT2DI from, Vexa::POINT2DI goal, std::vector<Vexa::POINT2DI>& route);
    bool RouteToChara(Vexa::POINT2DI from, Vexa::POINT2DI goal, const ICharaObject& target,
                      std::vector<Vexa::POINT2DI>& route);
    void UpdateWalkToChara();
    void PlaceMember(std::size_t k);

    IFieldContext* m_Field; // the game routine; outlives the hero's use of it
    int m_WalkMode = WALKMODE_IDLE;
    int m_TargetId = -1;                // the character walked up to in walk mode 2
    std::vector<Vexa::POINT2DI> m_Path; // cell centres, the goal first and the next cell last
    std::vector<CCharaParty> m_Party;
    std::deque<TRAILINFO> m_Trail; // entry 0 the most recent point
};
