/*
 * Drives the scene manager from a test. A frame reads the faked keyboard first and then updates
 * the manager, so keys set before the frame are seen in it. The manager's factory builds test
 * scenes that write into the app's one shared log, which Start empties after setup.
 */
#include "SceneTestApp.h"

#include "game/app/save/SavePaths.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/String.h"

#include <cstring>

namespace scenetest
{

bool TestRoutine::Save(int slot)
{
    std::int32_t bytes[2] = {lastSceneId, clock};
    return Vexa::WriteFileAll(GetGameSaveFilePath(slot), sizeof(bytes), bytes) == sizeof(bytes);
}

void TestRoutine::Load(int slot)
{
    std::vector<unsigned char> bytes;
    Vexa::ReadFileAll(bytes, GetGameSaveFilePath(slot));
    // Two 32-bit values take 8 bytes; a longer file is accepted. The check comes before either
    // member is changed.
    if (bytes.size() < 8)
        throw Vexa::CException(".\\test", Vexa::String::FromASCII("short game file"), 0);
    std::int32_t v[2];
    std::memcpy(v, bytes.data(), 8);
    lastSceneId = v[0];
    clock = v[1];
}

TestApp::TestApp() : m_KeyDriver(boost::make_shared<vexatest::FakeKeybordDriver>())
{
    m_Keybord.Initialize(m_KeyDriver, nullptr);
    m_Manager.SetFactory([this](int id) { return boost::make_shared<TestScene>(id, m_Log); });
}

void TestApp::Press(std::initializer_list<int> keys)
{
    for (const int k : keys)
        m_KeyDriver->keys.set(static_cast<std::size_t>(k));
    Frame();
    m_KeyDriver->keys.reset();
}

void TestApp::Frame()
{
    m_Keybord.UpdateFrame();
    m_Manager.Update();
}

void TestApp::Start(std::initializer_list<int> ids)
{
    for (const int id : ids)
    {
        // Only a scene going onto an empty stack uses ReplaceTopScene, so a second Start call
        // pushes onto what is there.
        if (m_Manager.GetStack().empty())
            m_Manager.ReplaceTopScene(id, nullptr);
        else
            m_Manager.PushScene(id, nullptr);
    }
    m_Log.clear();
    m_Sounds.clear();
}

std::vector<int> TestApp::StackIds() const
{
    std::vector<int> ids;
    for (const auto& entry : m_Manager.GetStack())
        ids.push_back(entry.id);
    return ids;
}

TestScene& TestApp::Scene(int position)
{
    const auto& stack = m_Manager.GetStack();
    // -1 steps back one from the end to the top scene, -2 to the one below it.
    auto it = position < 0 ? std::prev(stack.end(), -position) : std::next(stack.begin(), position);
    return dynamic_cast<TestScene&>(*it->scene);
}

TestScene& TestApp::Top()
{
    return dynamic_cast<TestScene&>(*m_Manager.GetTopScene().scene);
}

} // namespace scenetest
