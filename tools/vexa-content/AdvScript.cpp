/*
 * Builds the adventure engine's text content as Shift-JIS strings: the command demos, the sub-task
 * file and the image, sound and offset lists. Scripts are UTF-8 literals converted whole, while
 * the lists are collected row by row through AddRow and converted once the parser has made their
 * text. Demo 9005 and the sub-task bodies depend on each other by name and by variable, and sound
 * numbers come from the order of a list, so an edit in one place can upset a script elsewhere.
 */
#include "tools/vexa-content/AdvScript.h"

#include "game/app/ContentNames.h"
#include "tools/vexa-content/LayerDrawContent.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <cstdio>

namespace content
{

namespace
{
// The number becomes the file name through ScriptPath, so it must be unique. Texts quote the
// variables set above them: demo 9000 puts (2+3)*4, which is 20, into variable 1, and the loop of
// demo 9002 counts variable 11 up to 3 before it leaves.
const std::vector<ScriptDemo> DEMOS = {
    {9000, "Calc",
     "; Calc: a variable becomes the value of an integer expression\r\n"
     "<Calc 250,[250]+1>\r\n"
     "<Calc 1,(2+3)*4>\r\n"
     "<Calc 2,10ge3>\r\n"
     "<Calc 3,(1)-2>\r\n"
     "<Text 計算の結果は[1]と[2]と[3]です。>\r\n"
     "<PW>\r\n"},
    {9001, "If else elseIf EndIf",
     "; conditions, nested inside a branch that is passed over\r\n"
     "<Calc 10,2>\r\n"
     "<If [10]==1>\r\n"
     "  <Text 一です。>\r\n"
     "<elseIf [10]==2>\r\n"
     "  <If 0><Text 読まれません。><else><Text 二です。><EndIf>\r\n"
     "<else>\r\n"
     "  <Text その他です。>\r\n"
     "<EndIf>\r\n"
     "<PW>\r\n"},
    {9002, "Jump Label",
     "; a loop backwards, then a jump forwards over a text\r\n"
     "<Calc 11,0>\r\n"
     "<Label top>\r\n"
     "<Calc 11,[11]+1>\r\n"
     "<If [11]lt3>\r\n"
     "  <Jump top>\r\n"
     "<EndIf>\r\n"
     "<Jump end>\r\n"
     "<Text 飛ばされます。>\r\n"
     "<Label end>\r\n"
     "<Text [11]回まわりました。>\r\n"
     "<PW>\r\n"},
    {9003, "Exit",
     "<Text ここで終わります。>\r\n"
     "<PW>\r\n"
     "<Exit>\r\n"
     "<Text 届きません。>\r\n"},
    {9004, "comment endcomment",
     "<comment>\r\n"
     "<Text 注釈の中です。>\r\n"
     "<endcomment>\r\n"
     "<Text 注釈の外です。>\r\n"
     "<PW>\r\n"},
    {9005, "TaskStart TaskEnd TaskStop TaskResume TaskName TaskExit TaskRestart",
     "; sub-tasks from adv\\subtask.txt run beside this script\r\n"
     "<TaskStart clock,counter>\r\n"
     "<TaskStart pulse,spawner,7>\r\n"
     "<Wait 500>\r\n"
     "<TaskStop clock>\r\n"
     "<Wait 500>\r\n"
     "<TaskResume clock>\r\n"
     "<Wait 500>\r\n"
     "<TaskEnd clock>\r\n"
     "<TaskEnd pulse>\r\n"
     "<Text 時計は[300]まで進み、[301]を受け取りました。>\r\n"
     "<PW>\r\n"},
};

// The names after TaskName are what the scripts start, and variables 300 and 301 are what demo
// 9005 prints, so both must change together. The spawner hands 7 on to the single task, which
// stores its argument {0} in 301.
const char* const SUBTASKS = "; the sub-task bodies of the command demos\r\n"
                             "<TaskName counter>\r\n"
                             "<Calc 300,[300]+1>\r\n"
                             "<Wait 100>\r\n"
                             "<TaskRestart>\r\n"
                             "\r\n"
                             "<TaskName spawner>\r\n"
                             "<TaskStart once{0},single,7>\r\n"
                             "<Wait 200>\r\n"
                             "<TaskRestart>\r\n"
                             "\r\n"
                             "<TaskName single>\r\n"
                             "<Calc 301,{0}>\r\n"
                             "<TaskExit>\r\n";

Vexa::mstring A(const char* text)
{
    return Vexa::String::FromASCII(text);
}

// Makes one row whose values are told apart by position alone: the leading numbers, then the text,
// then the trailing numbers. {100100}, a path and {400, 300} give four values in that order.
void AddRow(Vexa::CDataFileParser& list, const char* name, std::vector<int> numbers, const char* text,
            std::vector<int> after)
{
    const auto tag = boost::make_shared<Vexa::CDataTag>();
    tag->SetName(A(name));
    for (const int n : numbers)
        tag->AddInt(n);
    // A null text adds no value at all, so the trailing numbers would move up one place.
    if (text) // UTF-8 (the standing pictures' folders are Japanese)
        tag->AddString(Vexa::Mstr(text));
    for (const int n : after)
        tag->AddInt(n);
    list.AddTag(tag);
}
} // namespace

const std::vector<ScriptDemo>& ScriptDemos()
{
    return DEMOS;
}

std::string ScriptPath(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "script\\script%04d.txt", number);
    return name;
}

std::string ScriptBytes(const ScriptDemo& demo)
{
    // Converts afresh on each call; the table itself stays UTF-8.
    return Vexa::Sjis(demo.text);
}

std::string SubTaskScript()
{
    return Vexa::Sjis(SUBTASKS);
}

std::string AdvImageList()
{
    // Event pictures of the gallery under numbers of their own: one placed by its own offset, one at
    // its top-left pixel (a row of three values).
    Vexa::CDataFileParser list;
    AddRow(list, "image", {100100}, ContentNames::CG_BACKGROUND_0, {400, 300});
    // With nothing after the path the row has two values, number and path.
    AddRow(list, "image", {100200}, ContentNames::CG_PICTURE_1, {});
    AddRow(list, "image", {100300}, ContentNames::CG_WIDE_2, {0});
    // The layer drawables' demo pictures (UTF-8 names, standing folders in Japanese).
    for (const LayerDemoRow& row : LayerDrawImageRows())
        AddRow(list, "image", {row.number}, row.text.c_str(), {row.x, row.y});
    return Vexa::String::ToSJIS(list.MakeText());
}

std::string AdvSoundList()
{
    Vexa::CDataFileParser list;
    // Numbers follow the order of the stems, from 1 to 6. Demo scripts load 4 and 5, now se0146600
    // and se0717200, so new stems belong at the end.
    int number = 1;
    for (const char* stem : {"se0102000", "se0100300", "se0100400", "se0146600", "se0717200", "se0709200"})
    {
        const std::string path = std::string("se\\system\\") + stem + ".wav";
        AddRow(list, "sound", {number++}, path.c_str(), {});
    }
    return Vexa::String::ToSJIS(list.MakeText());
}

std::string AdvOffsetList()
{
    // The first character's first number group, its three variants standing a little apart.
    Vexa::CDataFileParser list;
    // Offset rows have no leading number: the name pattern comes first and the x and y follow. The
    // three variants share y 560 and stand 10 pixels apart.
    AddRow(list, "offset", {}, "s0100XXXX0", {200, 560});
    AddRow(list, "offset", {}, "s0100XXXX1", {210, 560});
    AddRow(list, "offset", {}, "s0100XXXX2", {220, 560});
    for (const LayerDemoRow& row : LayerDrawOffsetRows())
        AddRow(list, "offset", {}, row.text.c_str(), {row.x, row.y});
    return Vexa::String::ToSJIS(list.MakeText());
}

} // namespace content
