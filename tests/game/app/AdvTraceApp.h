#pragma once
// The game with a trace of the adventure engine at the bottom of the stack after each pass (the line the
// test's function makes of it; empty while no adventure scene is there), and the capture set of a run of
// passes.

#include "GameRun.h"

#include "game/adv/scene/CSceneADV.h"

#include <functional>
#include <string>
#include <vector>

namespace gamerun
{

class AdvTraceApp : public CApp
{
public:
    using LINE = std::function<std::string(CAdventureEngine&)>;
    AdvTraceApp(std::vector<std::string>& passes, LINE line) : m_Passes(passes), m_Line(std::move(line)) {}

protected:
    void LocalUpdateFrame() override
    {
        CApp::LocalUpdateFrame();
        std::string line;
        const auto& stack = GetImpl().m_SceneManager.GetStack();
        if (!stack.empty())
            if (auto* scene = dynamic_cast<CSceneADV*>(stack.front().scene.get()))
                line = m_Line(scene->GetImpl().m_Engine);
        m_Passes.push_back(line);
    }

private:
    std::vector<std::string>& m_Passes;
    LINE m_Line;
};

// The captures of game passes from to to, both included.
inline std::set<int> PassRange(int from, int to)
{
    std::set<int> passes;
    for (int p = from; p <= to; ++p)
        passes.insert(p + CAPTURE_OF_PASS);
    return passes;
}

} // namespace gamerun
