// The placeholder scripts of the story's handed-over numbers: one file each under the script's own
// name, none shared with a demo, and each read by the adventure engine's reader as a speaker name, one
// page and the end.

#include "tools/vexa-content/StoryScriptContent.h"
#include "game/adv/script/ScriptReader.h"
#include "game/story/HandedOverScripts.h"
#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/AdvScript.h"

#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(StoryScriptContent, OneFileForEveryHandedOverNumberAndNoneOverADemo)
{
    const std::vector<int> numbers = HandedOverScripts();
    const std::vector<content::ContentFile> files = content::PlaceholderScriptFiles();
    ASSERT_EQ(files.size(), numbers.size());
    std::set<std::string> demos;
    for (const auto* list : {&content::ScriptDemos(), &content::EngineScriptDemos()})
        for (const content::ScriptDemo& demo : *list)
            demos.insert(content::ScriptPath(demo.number));
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(files[i].path, content::ScriptPath(numbers[i]));
        EXPECT_EQ(files[i].kind, content::Kind::Script);
        EXPECT_EQ(files[i].bytes, content::PlaceholderScript(numbers[i]));
        EXPECT_EQ(demos.count(files[i].path), 0u) << files[i].path;
    }
    EXPECT_EQ(content::ScriptPath(100), "script\\script0100.txt");
}

TEST(StoryScriptContent, APlaceholderIsANameAPageNamingItsNumberAndTheEnd)
{
    const std::string bytes = content::PlaceholderScript(100);
    // "これは台本0100番の仮のページです。" and the name "仮の台本" in Shift-JIS.
    EXPECT_NE(Hex(bytes).find("3c54657874" // "<Text"
                              "2082b182ea82cd91e4967b3031303094d482cc89bc82cc8379815b835782c582b781423e"),
              std::string::npos)
        << Hex(bytes);
    EXPECT_NE(Hex(bytes).find("3c4e616d652089bc82cc91e4967b3e"), std::string::npos) << Hex(bytes);

    CScriptReader reader;
    reader.text = ScriptText::Decode(bytes);
    std::vector<std::string> names;
    for (Vexa::mstring tag = ScriptText::ReadTag(reader); !tag.empty(); tag = ScriptText::ReadTag(reader))
    {
        const std::vector<Vexa::mstring> tokens = ScriptText::SplitTag(tag);
        names.push_back(tokens.empty() ? std::string() : Vexa::String::ToSJIS(tokens[0]));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TEXTWINDOW", "Name", "Text", "PW", "exit"}));
    // Another number names itself.
    EXPECT_NE(content::PlaceholderScript(2108).find("2108"), std::string::npos);
}

} // namespace
