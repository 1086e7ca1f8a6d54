#pragma once
// The demo scripts of the adventure engine's frame and of its text, wait, choice, card, story, music
// and sound-effect commands ("script\script9010.txt" on), with the voices they speak (short Ogg files
// of voice groups A and B under "voice\").

#include "tools/vexa-content/AdvScript.h"
#include "tools/vexa-content/Content.h"

#include <string>
#include <vector>

namespace content
{

const std::vector<ScriptDemo>& EngineScriptDemos();

// The voice numbers the demos speak and their files ("voice\<folder>\v%09d.ogg", UTF-8 as every game
// path of the generator).
const std::vector<int>& EngineDemoVoices();
std::string VoicePath(int voice);

struct ContentFile
{
    std::string path;
    Kind kind;
    std::string bytes;
};
// The demo scripts and their voices.
std::vector<ContentFile> EngineDemoFiles();

} // namespace content
