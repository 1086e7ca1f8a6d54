// The scenario scripts of the story's handed-over numbers: one file each under the script's own name,
// none shared with a demo, each read by the adventure engine's reader as a speaker name, one page, what
// the script sets, its choice and the end.

#include "tools/vexa-content/StoryScriptContent.h"
#include "game/adv/script/ScriptReader.h"
#include "game/story/HandedOverScripts.h"
#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/AdvScript.h"

#include "vexa/Auxiliary/String.h"

#include <algorithm>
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
    const std::vector<content::ContentFile> files = content::StoryScriptFiles();
    ASSERT_EQ(files.size(), numbers.size());
    std::set<std::string> demos;
    for (const auto* list : {&content::ScriptDemos(), &content::EngineScriptDemos()})
        for (const content::ScriptDemo& demo : *list)
            demos.insert(content::ScriptPath(demo.number));
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(files[i].path, content::ScriptPath(numbers[i]));
        EXPECT_EQ(files[i].kind, content::Kind::Script);
        EXPECT_EQ(files[i].bytes, content::StoryScript(numbers[i]));
        EXPECT_EQ(demos.count(files[i].path), 0u) << files[i].path;
    }
    EXPECT_EQ(content::ScriptPath(100), "script\\script0100.txt");
}

std::vector<std::string> TagNames(const std::string& bytes)
{
    CScriptReader reader;
    reader.text = ScriptText::Decode(bytes);
    std::vector<std::string> names;
    for (Vexa::mstring tag = ScriptText::ReadTag(reader); !tag.empty(); tag = ScriptText::ReadTag(reader))
    {
        const std::vector<Vexa::mstring> tokens = ScriptText::SplitTag(tag);
        std::string line;
        for (const Vexa::mstring& t : tokens)
        {
            // Piece by piece: in Release GCC 12 warns falsely (-Wrestrict) on a literal plus a string.
            if (!line.empty())
                line += ' ';
            line += Vexa::String::ToSJIS(t);
        }
        names.push_back(line);
    }
    return names;
}

TEST(StoryScriptContent, AScriptIsANameAPageNamingItsNumberAndSpeakerAndTheEnd)
{
    // Script 101 is character 1's talk at clock 101: "台本0101番です。人物1が話します。" and the
    // name "人物1" in Shift-JIS.
    const std::string bytes = content::StoryScript(101);
    EXPECT_NE(Hex(bytes).find("3c54657874" // "<Text"
                              "2091e4967b3031303194d482c582b78142906c95a83182aa"
                              "986282b582dc82b781423e"),
              std::string::npos)
        << Hex(bytes);
    EXPECT_NE(Hex(bytes).find("3c4e616d6520906c95a8313e"), std::string::npos) << Hex(bytes);
    std::vector<std::string> names;
    for (const std::string& line : TagNames(bytes))
        names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, (std::vector<std::string>{"TEXTWINDOW", "Name", "Text", "PW", "exit"}));
    // A script nobody's talk starts is the narrator's ("語り手").
    EXPECT_NE(Hex(content::StoryScript(100)).find("3c4e616d65208cea82e88ee83e"), std::string::npos);
    EXPECT_NE(content::StoryScript(2108).find("2108"), std::string::npos);
}

TEST(StoryScriptContent, WhatEachScriptSetsAndOffers)
{
    const struct
    {
        int number;
        std::vector<std::string> tags; // after the page wait, up to the end
    } cases[] = {
        // A plain variable, and companion states through the roster's commands (200 is member 1, 207
        // member 22, 218 member 33).
        {110, {"Calc 222 1", "exit"}},
        {244, {"NakamaAdd 33", "NakamaAdd 1", "NakamaAdd 22", "exit"}},
        // The cards that clock 350's entries take back.
        {311, {"CardAdd 21", "CardAdd 22", "exit"}},
        // An entry that tests the script result offers both results; the choice's text names its effect.
        {105,
         {"Text", "MenuAdd 1 V221=1", "MenuAdd 2 V221=0", "MenuStart", "If [2]==1", "Calc 221 1",
          "elseIf [2]==2", "EndIf", "exit"}},
        // The branch choice: four values of variable 240.
        {387,
         {"Text", "MenuAdd 1 V240=28", "MenuAdd 2 V240=29", "MenuAdd 3 V240=27", "MenuAdd 4 V240=26",
          "MenuStart", "If [2]==1", "Calc 240 28", "elseIf [2]==2", "Calc 240 29", "elseIf [2]==3",
          "Calc 240 27", "elseIf [2]==4", "Calc 240 26", "EndIf", "exit"}},
        // Several variables in one choice.
        {1025,
         {"Text", "MenuAdd 1 V221=1+V252=1+V253=1", "MenuAdd 2 V221=0", "MenuStart", "If [2]==1",
          "Calc 221 1", "Calc 252 1", "Calc 253 1", "elseIf [2]==2", "EndIf", "exit"}},
        // An entry that reads nothing of the script: a page alone.
        {100, {"exit"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.number);
        const std::vector<std::string> all = TagNames(content::StoryScript(c.number));
        const auto pw = std::find(all.begin(), all.end(), "PW");
        ASSERT_NE(pw, all.end());
        std::vector<std::string> tail(pw + 1, all.end());
        for (std::string& t : tail)
            if (t.rfind("Text", 0) == 0)
                t = "Text";
        EXPECT_EQ(tail, c.tags);
    }
}

} // namespace
