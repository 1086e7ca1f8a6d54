#pragma once
// The story state owner. This is a stand-in until the story flow is written: it keeps the state a
// save holds in the layout of the game-state file ("game%03d.dat", 5,944 bytes), so saves made now
// stay valid, and chooses the next scene by a fixed rule (the adventure placeholder after a new game,
// the title after any game scene).

#include "game/app/scene/IGameRoutine.h"

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

class CSystemData;

class CGameRoutineImpl
{
public:
    static constexpr int SAVEDATA_SIZE = 5944;
    static constexpr int STORY_VARIABLE_COUNT = 400;
    static constexpr int PLAY_COUNT_COUNT = 3000;
    static constexpr int CARD_SLOTS = 10;

    CGameRoutineImpl() { NewGame(); }

    void NewGame();
    void DecideNextScene(const boost::shared_ptr<Vexa::ISceneOutput>& output, int& nextId,
                         boost::shared_ptr<Vexa::ISceneInput>& nextInput);
    // False (and a warning line) when the file could not be written whole.
    bool Save(int slot);
    // CException when the file is missing or shorter than the record; the state is then unchanged.
    void Load(int slot);
    void RemoveCard(int card);
    // Field steps of the story: nothing until the field exists.
    void PlaceHero(int map, int x, int y, int direction) { (void)map, (void)x, (void)y, (void)direction; }
    void UpdateField() {}

    // The record as the file holds it, and the state taken from such a record.
    std::vector<unsigned char> ToBytes() const;
    void FromBytes(const std::vector<unsigned char>& bytes);

    int m_LastSceneId = 0;
    int m_MapIndex = 0;
    std::int32_t m_StoryVariables[STORY_VARIABLE_COUNT] = {};
    std::uint8_t m_PlayCounts[PLAY_COUNT_COUNT] = {};
    std::vector<int> m_Cards;
    std::uint8_t m_ExitsEnabled = 0;
    bool m_IsStarted = false;
    CSystemData* m_pSystemData = nullptr;
    // The hero's place (bytes 8 to 19) and trail and party (bytes 4,664 on), kept as they were read.
    std::array<unsigned char, 12> m_HeroBytes{};
    std::array<unsigned char, SAVEDATA_SIZE - 4664> m_TrailPartyBytes{};
};

class CGameRoutine : public IGameRoutine
{
public:
    CGameRoutine();

    CGameRoutineImpl& GetImpl() { return *m_pImpl; }
    std::vector<int> GetCards() const { return m_pImpl->m_Cards; }
    // The characters of the title backdrop: none until the field exists.
    std::vector<const void*> GetCharaList() const { return {}; }

    void NewGame(CSystemData* systemData) override;
    void DecideNextScene(const boost::shared_ptr<Vexa::ISceneOutput>& output, int& nextId,
                         boost::shared_ptr<Vexa::ISceneInput>& nextInput) override;
    int GetStoryClock() const override { return m_pImpl->m_StoryVariables[0]; }
    int GetLastSceneId() const override { return m_pImpl->m_LastSceneId; }
    void SetLastSceneId(int id) override { m_pImpl->m_LastSceneId = id; }
    bool Save(int slot) override { return m_pImpl->Save(slot); }
    void Load(int slot) override { m_pImpl->Load(slot); }
    boost::shared_ptr<IGameRoutine> Clone() const override;
    void Assign(const IGameRoutine& other) override;

private:
    boost::shared_ptr<CGameRoutineImpl> m_pImpl;
};

// The application's story state, set at a new game.
extern CGameRoutine* g_pGameRoutine;
