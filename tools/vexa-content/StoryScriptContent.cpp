/*
 * Writes a short demo scenario for each handed-over story script. StoryScriptRow gathers what a
 * script needs from three sources: the speaker from the talk rows, the fixed sets, choices and
 * cards from ROWS, and a default menu when the flow table later tests the script's result.
 * StoryScript turns that row into command text and converts it to Shift-JIS, and StoryScriptFiles
 * does so for every number in the handed-over list.
 */
#include "tools/vexa-content/StoryScriptContent.h"

#include "game/story/CGameRoutine.h"
#include "game/story/FlowTable.h"
#include "game/story/HandedOverScripts.h"
#include "tools/vexa-content/AdvScript.h"
#include "vexa/Auxiliary/Literal.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace content
{

namespace
{
// The rows the story needs beyond a page: what a script sets whatever is chosen, and its choices, each
// written as the route files write an ended script's variables ("-" for a choice that sets nothing).
struct ROW
{
    int number;
    const char* sets;
    std::vector<const char*> menu;
    std::vector<int> cards;
};
// Keep each number unique: StoryScriptRow does not stop at the first match, so a second row would
// replace the sets and cards but add its choices to the menu. A number outside the handed-over
// list produces no file.
const ROW ROWS[] = {
    {110, "V222=1", {}, {}},
    {111, "V223=1", {}, {}},
    {112, "V224=1", {}, {}},
    {113, "V225=1", {}, {}},
    {122, "V226=1", {}, {}},
    {244, "V218=2 V200=2 V207=2", {}, {}},
    {248, "V205=2", {}, {}},
    // The cards of clock 350, taken back after 319 and 321.
    {311, "", {}, {21, 22}},
    {319, "V202=2 V203=2 V211=2", {}, {}},
    // The branch choice.
    {387, "", {"V240=28", "V240=29", "V240=27", "V240=26"}, {}},
    {515, "V212=2", {}, {}},
    {600, "", {"V221=1", "V260=1", "-"}, {}},
    {1003, "V247=1 V248=1 V249=1", {}, {}},
    {1025, "", {"V221=1 V252=1 V253=1", "-"}, {}},
    {1123, "V216=2", {}, {}},
    {1318, "", {"V221=1", "V221=1 V255=1", "-"}, {}},
    {1707, "V206=2", {}, {}},
};

std::vector<STORYSET> Parse(const std::string& text)
{
    std::vector<STORYSET> sets;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
    {
        const auto equals = word.find('=');
        // The shortest valid word is four characters, such as "V1=2". Shorter ones, including "-",
        // are skipped, so a choice of "-" becomes an empty set. A word that passes this test
        // without digits where a number belongs makes std::stoi throw.
        if (word.size() < 4 || word[0] != 'V' || equals == std::string::npos)
            continue;
        sets.push_back({std::stoi(word.substr(1, equals - 1)), std::stoi(word.substr(equals + 1))});
    }
    return sets;
}

// Whether the after-script entry of a number tests the script result.
bool TestsResult(int number)
{
    // A number with no branch, or with no after-script rule in its branch, counts as not testing
    // the result.
    const Flow::CBranch* branch = Flow::BranchOf(number);
    if (!branch)
        return false;
    const Flow::RULE* rule = branch->FindAfter(number);
    if (!rule)
        return false;
    for (std::uint32_t i = rule->first; i < rule->first + rule->count; ++i)
    {
        const Flow::OP& op = branch->Ops()[i];
        // The five kinds named here are passed over even when their first operand happens to equal
        // the result variable's number.
        if (Flow::IsCondition(op.kind) && op.kind != Flow::Op::Test && op.kind != Flow::Op::AtPlace &&
            op.kind != Flow::Op::Unplayed && op.kind != Flow::Op::Played && op.kind != Flow::Op::PlayedOnce &&
            op.a == CGameRoutineImpl::VAR_SCRIPT_RESULT)
            return true;
    }
    return false;
}

// Who speaks: the character whose talk starts the script, else the narrator.
const std::map<int, int>& TalkSpeakers()
{
    // Built once, on the first call. emplace keeps the first row when several talks start the same
    // script, so the earliest one decides the speaker.
    static const std::map<int, int> speakers = []
    {
        std::vector<CGameRoutineImpl::TALKROW> rows;
        CGameRoutineImpl::AppendTalkRows(rows);
        std::map<int, int> m;
        for (const auto& row : rows)
            m.emplace(row.script, row.idLow);
        return m;
    }();
    return speakers;
}

// The command that sets one story variable: the companion states through the roster's commands.
std::string SetCommand(const STORYSET& s)
{
    int member = 0;
    // Variables 200 to 205 map to members 1 to 6, and 206 to 219 to members 21 to 34; V218=2
    // therefore becomes "<NakamaAdd 33>". Values other than 1 and 2, and all other variables, fall
    // through to a plain Calc.
    if (s.variable >= 200 && s.variable <= 205)
        member = s.variable - 200 + 1;
    else if (s.variable >= 206 && s.variable <= 219)
        member = s.variable - 206 + 21;
    if (member != 0 && (s.value == 1 || s.value == 2))
        return std::string(s.value == 1 ? "<NakamaOn " : "<NakamaAdd ") + std::to_string(member) + ">\r\n";
    return "<Calc " + std::to_string(s.variable) + "," + std::to_string(s.value) + ">\r\n";
}
} // namespace

std::string ChoiceText(const std::vector<STORYSET>& sets)
{
    // An empty choice still needs a text for its MenuAdd command. Otherwise the sets are joined
    // with plus signs, as in "V221=1+V252=1+V253=1".
    if (sets.empty())
        return "V221=0";
    std::string text;
    for (const STORYSET& s : sets)
    {
        if (!text.empty())
            text += '+';
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "V" + std::to_string(...).
        text += 'V';
        text += std::to_string(s.variable);
        text += '=';
        text += std::to_string(s.value);
    }
    return text;
}

STORYSCRIPT StoryScriptRow(int number)
{
    STORYSCRIPT row;
    row.number = number;
    const auto speaker = TalkSpeakers().find(number);
    row.speaker = speaker == TalkSpeakers().end() ? "語り手" : "人物" + std::to_string(speaker->second);
    for (const ROW& r : ROWS)
        if (r.number == number)
        {
            row.sets = Parse(r.sets);
            for (const char* choice : r.menu)
                row.menu.push_back(Parse(choice));
            row.cards.assign(r.cards.begin(), r.cards.end());
        }
    // Choices from the table take precedence. Otherwise a script whose result is tested gets two:
    // the first sets V221 to 1 and the second sets nothing, so a player can reach either outcome.
    if (row.menu.empty() && TestsResult(number))
        row.menu = {Parse("V221=1"), {}};
    return row;
}

std::string StoryScript(int number)
{
    const STORYSCRIPT row = StoryScriptRow(number);
    char page[256];
    // snprintf cuts the line at 255 bytes, which would lose the closing bracket, so speaker names
    // must stay short.
    std::snprintf(page, sizeof page, "<Text 台本%04d番です。%sが話します。>\r\n", number,
                  row.speaker.c_str());
    std::string text = "; the demo scenario of script " + std::to_string(number) +
                       "\r\n<TEXTWINDOW 1>\r\n<Name " + row.speaker + ">\r\n" + page + "<PW>\r\n";
    // The fixed sets and cards come before the menu, so they apply whatever is chosen.
    for (const STORYSET& s : row.sets)
        text += SetCommand(s);
    for (const int card : row.cards)
        text += "<CardAdd " + std::to_string(card) + ">\r\n";
    if (!row.menu.empty())
    {
        text += "<Text どうしますか。>\r\n";
        // Choices are numbered from 1, and the If chain below compares with the same numbers, so
        // both loops must keep the same order. Script 600 gets three branches, the last of them
        // empty.
        for (std::size_t i = 0; i < row.menu.size(); ++i)
            text += "<MenuAdd " + std::to_string(i + 1) + "," + ChoiceText(row.menu[i]) + ">\r\n";
        text += "<MenuStart>\r\n";
        for (std::size_t i = 0; i < row.menu.size(); ++i)
        {
            text += std::string(i == 0 ? "<If" : "<elseIf") + " [2]==" + std::to_string(i + 1) + ">\r\n";
            for (const STORYSET& s : row.menu[i])
                text += "  " + SetCommand(s);
        }
        text += "<EndIf>\r\n";
    }
    // Converted once at the end, so everything above works on a single encoding.
    return Vexa::Sjis(text);
}

std::vector<ContentFile> StoryScriptFiles()
{
    std::vector<ContentFile> files;
    for (const int number : HandedOverScripts())
        files.push_back({ScriptPath(number), Kind::Script, StoryScript(number)});
    return files;
}

} // namespace content
