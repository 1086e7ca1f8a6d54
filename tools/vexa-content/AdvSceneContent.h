#pragma once
// The adventure scene's demo script ("script\script9020.txt"): it passes through every wait of the
// engine with two sub-tasks and a nested If running, for saving and loading by hand and in the tests.

#include "tools/vexa-content/AdvEngineContent.h"

#include <vector>

namespace content
{

inline constexpr int ADV_SCENE_DEMO = 9020;

const ScriptDemo& AdvSceneScriptDemo();
std::vector<ContentFile> AdvSceneDemoFiles();

} // namespace content
