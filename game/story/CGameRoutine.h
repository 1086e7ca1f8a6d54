#pragma once
// The story state of a running game outside the adventure engine: the story clock and the other story
// variables, the play count of every script, the held cards, the hero with his party and trail, the
// characters of the current map and its walkability map, the map index, the scene running now and the
// next scene the field map has asked for. One per application, owned through the handle CGameRoutine.

#include "game/app/scene/IGameRoutine.h"
#include "game/field/chara/CCharaHero.h"
#include "game/field/chara/CCharaNpc.h"
#include "game/field/chara/IFieldContext.h"
#include "game/field/map/CQuarterMap.h"
#include "game/story/NpcPlacement.h"
#include "game/story/records/NPCINFO.h"
#include "game/story/records/NextSceneInfo.h"

#include "vexa/Auxiliary/mstring.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

class CSystemData;
class CSceneFieldSelectInput;

class CGameRoutineImpl : public IFieldContext
{
public:
    static constexpr int SAVEDATA_SIZE = 5944;
    static constexpr int STORY_VARIABLE_COUNT = 400;
    static constexpr int PLAY_COUNT_COUNT = 3000;
    static constexpr int PLAY_COUNT_LIMIT = 250;
    static constexpr int MAX_CARDS = 10;
    static constexpr int CARD_SLOTS = MAX_CARDS;
    // Story variables of their own meaning.
    static constexpr int VAR_CLOCK = 0;
    static constexpr int VAR_FIELD_COUNTDOWN = 220;
    static constexpr int VAR_SCRIPT_RESULT = 221;
    // Character ids below this may have talk scripts.
    static constexpr int TALK_ID_LIMIT = 1024;

    CGameRoutineImpl();
    ~CGameRoutineImpl() override;
    // Copies carry the story state; characters come back standing, with empty action queues.
    CGameRoutineImpl(const CGameRoutineImpl& other);
    CGameRoutineImpl& operator=(const CGameRoutineImpl& other);

    // A new story: variables and play counts 0, the hero on map 1 at (1312, 720) facing 0 with no party,
    // no cards, not started, and no pending scene, walk order or open exits left from before.
    void NewGame();
    // The next scene when a game scene has ended (an empty output after a new game). False when nothing
    // is chosen: the out values and the whole state are then left as they were.
    bool DecideNextScene(const boost::shared_ptr<Vexa::ISceneOutput>& output, int& nextId,
                         boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    // After a field-select click on a map index, and after the end of a script.
    bool DecideArrivalScene(int mapIndex, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool DecideAfterScript(int scriptNo, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    // The story branches' arrival and after-script tables.
    bool ArriveCommonBranch(int place, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool ArriveBranch400(int place, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool ArriveBranch1000(int place, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool ArriveBranch1600(int place, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool AfterScriptCommonBranch(int script, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool AfterScriptBranch400(int script, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool AfterScriptBranch1000(int script, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool AfterScriptBranch1600(int script, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    // What follows when a decision chose nothing: the current map's field map with exits on (recorded as
    // the scene started) when the map has a location, else the title.
    void DecideFallbackScene(int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    // The field select's input for the story clock and the party.
    void MakeFieldSelectInput(boost::shared_ptr<CSceneFieldSelectInput>& input) const;
    void OpenFieldSelect(int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    // One frame of the field: the exit rule, then the hero and every NPC in list order, then the events
    // of the characters the hero comes near.
    void UpdateField();
    // Whether the hero's point lies in the sight rectangle of a watching character.
    static bool InSight(const CHARAINFO& guard, Vexa::POINT2DI hero);
    // The guards whose watch the field events test, in the order they test them: while story variable
    // 256 is set, those of characters 258 to 261 that stand on the current map; none otherwise.
    std::vector<const CHARAINFO*> GetWatchingGuards();
    // How near a watching guard sees the hero whichever way it faces.
    static constexpr int GUARD_NEAR = 32;

    // The hero, his party in order, then the NPCs in list order. The pointers stay valid until the next
    // map entry, NPC added or removed, or party change.
    void GetCharaList(std::vector<CHARAINFO*>& list);
    // A clicked drawing point: the hero walks to the map point under it.
    void WalkHeroTo(Vexa::POINT2DI drawPoint);
    // The hero walks up to the first NPC with the target's character id, when there is one.
    void WalkHeroToNpc(const CHARAINFO& target);
    // Id 0: the hero; else the first NPC with the id. Party members are not searched.
    CHARAINFO* FindChara(int charaId);
    void AddNpc(int x, int y, int pattern, int charaId, int fukidashi, int direction, int routine,
                int framesPerCell);
    void AddNpc(const NPCINFO& record);
    void RemoveNpc(int charaId);
    int CountFlagsAtTwo() const;
    bool AllFlagsAtTwo() const;
    void DecrementFieldCountdown();
    void ClearField();

    // Cards (at most ten held; an eleventh is refused with a warning line).
    std::vector<int> GetCards() const { return m_Cards; }
    bool AddCard(int card);
    void RemoveCard(int card);
    void ClearCards() { m_Cards.clear(); }

    // Pending next scenes.
    void SetNextSceneADV(int scriptNo) override;
    void SetNextSceneFieldSelect();
    // Music of the field.
    int GetClockBGM() const;
    int GetFieldBGM(int mapIndex) const;
    // The two hand-over steps: an adventure script, and back to the field map with exits on or off.
    void HandOverScript(int scriptNo, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    void ReturnToFieldMap(bool exitsEnabled, int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);

    // Map entry.
    void PlaceHero(int mapIndex, Vexa::POINT2DI point, int direction);
    void PlaceHero(int mapIndex, int x, int y, int direction)
    {
        PlaceHero(mapIndex, Vexa::POINT2DI{x, y}, direction);
    }
    // Throws a Vexa::CException for a map index without an entry point.
    void PlaceHeroAtEntry(int mapIndex);
    // Throws a Vexa::CException for a map index without a hit map; nothing changes then.
    void EnterMap(int mapIndex);
    void PlaceNpcs(int mapIndex);
    void AppendNpcsOfMap(int mapIndex, std::vector<NPCINFO>& out) const;
    // The entry point of a map index; false when it has none.
    static bool GetEntryPoint(int mapIndex, Vexa::POINT2DI& point, int& direction);

    // The game-state file of a slot. Save returns false (the old file kept, a warning line) when the file
    // could not be written whole. Load throws a Vexa::CException naming the file, with the state
    // unchanged, when the file is missing or damaged.
    bool Save(int slot);
    void Load(int slot);
    // The record as the file holds it, and the state taken from such a record (the same checks as Load).
    std::vector<unsigned char> ToBytes() const;
    void FromBytes(const std::vector<unsigned char>& bytes, const Vexa::mstring& name);

    // IFieldContext
    CQuarterMap& GetHitMap() override { return m_HitMap; }
    Vexa::POINT2DI GetHeroPoint() override { return m_Hero.m_Info.GetPoint(); }
    ICharaObject* FindNpc(int charaId) override;
    // The script that talking to a character starts now, or -1 when it cannot be talked to.
    int GetTalkScript(int charaId) override;
    // Every script some talk rule can start, with the ids and the clock of its rule, in table order.
    struct TALKROW
    {
        static constexpr int EVERY_CLOCK = -1;
        int idLow, idHigh, clock, script;
    };
    static void AppendTalkRows(std::vector<TALKROW>& out);

    int m_IsStarted = 0;
    CQuarterMap m_HitMap;
    std::uint8_t m_HeroMoved = 0;
    std::list<CCharaNpc> m_NpcList;
    boost::shared_ptr<NextSceneInfo> m_NextScene;
    CSystemData* m_pSystemData = nullptr;
    int m_LastSceneId = 0;
    CCharaHero m_Hero;
    int m_MapIndex = 0;
    std::int32_t m_StoryVariables[STORY_VARIABLE_COUNT] = {};
    std::uint8_t m_PlayCounts[PLAY_COUNT_COUNT] = {};
    std::uint8_t m_ExitsEnabled = 0;
    std::vector<int> m_Cards;
    // The placement tables read on entering a map (the game's; tests and benchmarks give their own).
    const Placement::TABLE* m_pPlacement;

private:
    // The talk rows of every character id for the clock they were found at (a row depends only on the id
    // and the clock): found again only when the clock has changed.
    bool m_TalkRowsFound = false;
    int m_TalkClock = 0;
    short m_TalkRows[TALK_ID_LIMIT] = {};
    void FindTalkRows();

    // The hit maps read so far, by map index: each file is read once for this routine (the game keeps
    // one for its whole run), and every later entry of the map takes the same bytes. A file that fails
    // is not kept, so it fails again, with the same error, until it can be read.
    std::map<int, CQuarterMapFile> m_HitMapFiles;
    // The walkability map of a map index through the files read so far (CQuarterMap::Load's errors).
    void LoadHitMap(int mapIndex);

    void CopyState(const CGameRoutineImpl& other);
    bool DecideAfterEnded(const boost::shared_ptr<Vexa::ISceneOutput>& output, int& nextId,
                          boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    bool DecideFieldMapExit(int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    // Steps 2 to 4 of a map entry, on a walkability map already loaded.
    void PopulateMap(int mapIndex);
    // A new NPC at the end of the list, standing on its record's point; not yet counted on the map.
    CCharaNpc& AppendNpc(const NPCINFO& record);
    Placement::STORYVIEW View() const { return Placement::STORYVIEW{m_StoryVariables, m_PlayCounts}; }
};

class CGameRoutine : public IGameRoutine
{
public:
    CGameRoutine();

    CGameRoutineImpl& GetImpl() { return *m_pImpl; }
    const CGameRoutineImpl& GetImpl() const { return *m_pImpl; }
    std::vector<int> GetCards() const override { return m_pImpl->GetCards(); }
    void GetCharaList(std::vector<CHARAINFO*>& list) { m_pImpl->GetCharaList(list); }
    void WalkHeroTo(Vexa::POINT2DI drawPoint) { m_pImpl->WalkHeroTo(drawPoint); }

    void NewGame(CSystemData* systemData) override;
    bool DecideNextScene(const boost::shared_ptr<Vexa::ISceneOutput>& output, int& nextId,
                         boost::shared_ptr<Vexa::ISceneInput>& nextInput) override
    {
        return m_pImpl->DecideNextScene(output, nextId, nextInput);
    }
    void DecideFallbackScene(int& nextId, boost::shared_ptr<Vexa::ISceneInput>& nextInput) override
    {
        m_pImpl->DecideFallbackScene(nextId, nextInput);
    }
    int GetStoryClock() const override { return m_pImpl->m_StoryVariables[0]; }
    int GetStoryVariable(int n) const override
    {
        return n >= 0 && n < CGameRoutineImpl::STORY_VARIABLE_COUNT ? m_pImpl->m_StoryVariables[n] : 0;
    }
    int GetLastSceneId() const override { return m_pImpl->m_LastSceneId; }
    void SetLastSceneId(int id) override { m_pImpl->m_LastSceneId = id; }
    bool Save(int slot) override { return m_pImpl->Save(slot); }
    void Load(int slot) override { m_pImpl->Load(slot); }
    boost::shared_ptr<IGameRoutine> Clone() const override;
    void Assign(const IGameRoutine& other) override;

private:
    boost::shared_ptr<CGameRoutineImpl> m_pImpl;
};

// The application's game routine: set by the scene manager at a new game and by the title screen for its
// backdrop, each time just before NewGame.
extern CGameRoutine* g_pGameRoutine;
