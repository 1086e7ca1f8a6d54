#include "tools/vexa-content/StoryScriptContent.h"

#include "game/story/HandedOverScripts.h"
#include "tools/vexa-content/AdvScript.h"
#include "vexa/Auxiliary/Literal.h"

#include <cstdio>

namespace content
{

std::string PlaceholderScript(int number)
{
    char page[128];
    std::snprintf(page, sizeof page, "<Text これは台本%04d番の仮のページです。>\r\n", number);
    return Vexa::Sjis(std::string("; a placeholder until the story's own script is written\r\n"
                                  "<TEXTWINDOW 1>\r\n<Name 仮の台本>\r\n") +
                      page + "<PW>\r\n");
}

std::vector<ContentFile> PlaceholderScriptFiles()
{
    std::vector<ContentFile> files;
    for (const int number : HandedOverScripts())
        files.push_back({ScriptPath(number), Kind::Script, PlaceholderScript(number)});
    return files;
}

} // namespace content
