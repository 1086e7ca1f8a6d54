#pragma once
// An application for scene-manager tests: the real front ends without a device (drawing is recorded
// nowhere), a keyboard the test presses, a story state that chooses what the test says, and scenes
// that log every call the manager makes on them.

#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/scene/CSceneBase.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameRoutine.h"
#include "game/app/scene/SceneRecords.h"

#include "fixtures/GameAppFixture.h"
#include "support/FakeInputDrivers.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <memory>
#include <string>
#include <vector>

namespace scenetest
{

// Every call on a test scene, as "id:Call".
using Log = std::vector<std::string>;

class TestScene : public CSceneBase
{
public:
    TestScene(int id, Log& log) : m_Id(id), m_Log(log) {}

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override
    {
        m_Input = input;
        Note("Initialize");
    }
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override
    {
        output = m_Output;
        Note("Finalize");
    }
    void Update() override
    {
        ++m_Updates;
        Note("Update");
    }
    void Draw(Vexa::CGraphic&) override { ++m_Draws; }
    void Resume() override { Note("Resume"); }
    void Suspend() override { Note("Suspend"); }
    void LoadState(const std::vector<unsigned char>& data) override
    {
        m_Loaded = data;
        Note("LoadState");
        if (m_FailLoad)
            throw Vexa::CException(".\\test", Vexa::String::FromASCII("damaged"), 0);
    }
    void SaveState(std::vector<unsigned char>& data) override { data = m_State; }
    bool IsSystemKeyEnabled() override { return m_KeysEnabled; }
    void OnSaveCompleted() override { Note("OnSaveCompleted"); }
    Vexa::mstring GetCaption() override { return m_Caption; }

    void Note(const char* call) { m_Log.push_back(std::to_string(m_Id) + ":" + call); }

    int m_Id;
    Log& m_Log;
    boost::shared_ptr<Vexa::ISceneInput> m_Input;
    boost::shared_ptr<Vexa::ISceneOutput> m_Output;
    std::vector<unsigned char> m_State;
    std::vector<unsigned char> m_Loaded;
    Vexa::mstring m_Caption;
    bool m_KeysEnabled = true;
    bool m_FailLoad = false;
    int m_Updates = 0;
    int m_Draws = 0;
};

// The story state: the next scene is what the test sets; a load takes the story clock and the scene
// id from the first eight bytes of the game file.
class TestRoutine : public IGameRoutine
{
public:
    void NewGame(CSystemData* data) override
    {
        ++newGames;
        systemData = data;
        clock = 0;
    }
    bool DecideNextScene(const boost::shared_ptr<Vexa::ISceneOutput>& output, int& id,
                         boost::shared_ptr<Vexa::ISceneInput>& input) override
    {
        lastOutput = output;
        ++decisions;
        if (setsFlagA && systemData)
            systemData->m_Record.storyFlagA = 1;
        if (!chooses)
            return false;
        id = nextId;
        input = nextInput;
        return true;
    }
    void DecideFallbackScene(int& id, boost::shared_ptr<Vexa::ISceneInput>& input) override
    {
        ++fallbacks;
        id = fallbackId;
        input.reset();
    }
    int GetStoryClock() const override { return clock; }
    int GetStoryVariable(int n) const override { return n == 0 ? clock : 0; }
    std::vector<int> GetCards() const override { return {}; }
    int GetLastSceneId() const override { return lastSceneId; }
    void SetLastSceneId(int id) override { lastSceneId = id; }
    bool Save(int slot) override;
    void Load(int slot) override;
    boost::shared_ptr<IGameRoutine> Clone() const override { return boost::make_shared<TestRoutine>(*this); }
    void Assign(const IGameRoutine& other) override { *this = dynamic_cast<const TestRoutine&>(other); }

    int nextId = SCENE_TITTLE;
    bool chooses = true; // false: every decision chooses nothing
    int fallbackId = SCENE_TITTLE;
    int fallbacks = 0;
    boost::shared_ptr<Vexa::ISceneInput> nextInput;
    boost::shared_ptr<Vexa::ISceneOutput> lastOutput;
    int decisions = 0;
    int newGames = 0;
    int clock = 0;
    int lastSceneId = 0;
    CSystemData* systemData = nullptr;
    bool setsFlagA = false; // a decision sets story progress flag A in systemData, as script 805's end does
};

class TestApp : public vexatest::HeadlessGameApp
{
public:
    TestApp();

    IGameRoutine& GetGameRoutine() override { return m_Routine; }

    // Holds the keys down for the next manager update, then lets them go.
    void Press(std::initializer_list<int> keys);
    // One running frame: keyboard, then the manager.
    void Frame();
    // Pushes scenes of these ids on an empty stack and forgets the calls that made them.
    void Start(std::initializer_list<int> ids);
    std::vector<int> StackIds() const;
    TestScene& Scene(int position); // 0 = bottom; -1 = back
    TestScene& Top();

    Log m_Log;
    boost::shared_ptr<vexatest::FakeKeybordDriver> m_KeyDriver;
    TestRoutine m_Routine;
};

} // namespace scenetest
