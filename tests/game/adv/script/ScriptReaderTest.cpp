/*
 * Follows a script from its bytes to a command being carried out. ScriptText::Decode turns
 * Shift-JIS bytes into units and appends an exit tag, ReadTag takes out one tag per call and moves
 * the reader on, MakeCommand splits a tag into code and arguments, and Execute checks the argument
 * count before it calls a handler. A double-byte character is one unit, so a trail byte that
 * equals a bracket or backslash has no effect as markup. The tests compare strings mostly as
 * Shift-JIS hex, which keeps such bytes visible.
 */
#include "game/adv/script/CAdventureEngine.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <gtest/gtest.h>

using vexatest::Hex;
using vexatest::ToHex;

namespace
{
// Every tag the reader finds in a script of these bytes, as Shift-JIS hex.
std::vector<std::string> TagsOf(const std::string& bytes)
{
    CScriptReader reader;
    reader.text = ScriptText::Decode(bytes);
    std::vector<std::string> tags;
    // An empty string ends the loop, which works because an empty tag comes back as "<>" and not
    // as an empty string.
    for (Vexa::mstring tag = ScriptText::ReadTag(reader); !tag.empty(); tag = ScriptText::ReadTag(reader))
        tags.push_back(ToHex(Vexa::String::ToSJIS(tag)));
    // Running out of tags must also mean that the text is used up, trailing characters included.
    EXPECT_TRUE(reader.IsAtEnd());
    return tags;
}

std::string HexOf(const std::string& ascii)
{
    return ToHex(ascii);
}

// The arguments in order as Shift-JIS hex, without the command's name, which MakeCommand keeps out
// of args.
std::vector<std::string> Tokens(const CScriptCommand& command)
{
    std::vector<std::string> out;
    for (const Vexa::mstring& arg : command.args)
        out.push_back(ToHex(Vexa::String::ToSJIS(arg)));
    return out;
}

// Katakana and kanji whose trail byte is '[' (5B), '\' (5C), '{' (7B) or '}' (7D).
const std::string CHOON = Hex("81 5B");  // ー
const std::string SO = Hex("83 5C");     // ソ
const std::string HYOU = Hex("95 5C");   // 表
const std::string BO = Hex("83 7B");     // ボ
const std::string MA = Hex("83 7D");     // マ
// An ordinary double-byte character: its trail byte A0 is no markup character.
const std::string HIRA_A = Hex("82 A0"); // あ
} // namespace

TEST(ScriptReaderTest, TagsFoundOutsideCommentary)
{
    // Decode puts a line break and this tag after the script, so even an empty script yields one
    // tag. A tag left open at the end swallows both, which is why "<PW" is read as
    // "<PW\r\n<exit>".
    const std::string EXIT = HexOf("<exit>");
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::string> tags;
    };
    // Outside a tag, a double-byte character acts like ';' and drops the rest of its line, while
    // ASCII and half-width katakana are stepped over one by one. The bytes 81 3C form one such
    // character, so the '<' is lost and with it the LW tag. Inside a tag neither ';' nor a line
    // break has any effect, and just a real '>' ends it.
    const Case cases[] = {
        {"plain tags and ASCII between them", "ab <LW>c\r\n<PW>", {HexOf("<LW>"), HexOf("<PW>"), EXIT}},
        {"an empty script still ends with exit", "", {EXIT}},
        {"Japanese before a tag loses the rest of the line", HIRA_A + "<LW>\r\n<PW>", {HexOf("<PW>"), EXIT}},
        {"Japanese after a tag keeps the tag",
         "<LW>" + HIRA_A + "<PW>\n<Text>",
         {HexOf("<LW>"), HexOf("<Text>"), EXIT}},
        {"';' comments out a tag on its line", ";<LW>\r\n<PW>", {HexOf("<PW>"), EXIT}},
        {"a tag on a later line than ';' is read", "; note\r\n\r\n<LW>", {HexOf("<LW>"), EXIT}},
        {"a tag runs across lines", "<Text a\r\n;b>", {HexOf("<Text a\r\n;b>"), EXIT}},
        {"an empty tag", "<>", {HexOf("<>"), EXIT}},
        {"a tag cut off in the file runs into the appended exit",
         "<LW><PW",
         {HexOf("<LW>"), HexOf("<PW\r\n<exit>")}},
        {"a lone lead byte at the end is one unit", "<LW>" + Hex("81"), {HexOf("<LW>"), EXIT}},
        {"a lead byte takes the '<' after it", Hex("81") + "<LW>\n<PW>", {HexOf("<PW>"), EXIT}},
        {"half-width katakana is passed by itself", Hex("B1 B2") + "<LW>", {HexOf("<LW>"), EXIT}},
        {"trail bytes inside a tag are no brackets",
         "<Name " + CHOON + SO + ">",
         {ToHex("<Name " + CHOON + SO + ">"), EXIT}},
        {"a trail byte '>' does not end a tag",
         "<Text " + Hex("83 3E") + "x>",
         {ToHex("<Text " + Hex("83 3E") + "x>"), EXIT}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagsOf(c.bytes), c.tags) << c.what;
}

TEST(ScriptReaderTest, MarkupBytesInsideDoubleByteCharactersNeverAct)
{
    // Outside a tag each of them skips its line like any double-byte character.
    for (const std::string& ch : {CHOON, SO, HYOU, BO, MA})
    {
        EXPECT_EQ(TagsOf(ch + "<LW>\n<PW>"), (std::vector<std::string>{HexOf("<PW>"), HexOf("<exit>")}))
            << ToHex(ch);
    }
    // In a text argument they are neither a variable nor a task argument, in any task.
    CAdventureEngine engine;
    // Set so that a wrong reading would show: if the trail byte 5B opened a variable, "91" would
    // be replaced by 7.
    engine.SetVariable(91, ScriptExpression::MakeInt(7));
    CScriptTask sub;
    sub.name = Vexa::String::FromASCII("sub");
    sub.args = {Vexa::String::FromASCII("A")};
    // Taken by trail bytes alone, this would read "[91]{0}" and two backslashes. The task has an
    // argument 0, so a wrong match of the braces would change the text as well.
    const std::string text = CHOON + "91" + Hex("81 5D") + BO + "0" + MA + SO + HYOU;
    EXPECT_EQ(ToHex(Vexa::String::ToSJIS(engine.ExpandText(sub, Vexa::String::FromSJIS(text)))), ToHex(text));
    // The double-byte characters drop out of the expression and leave 91+1, which is 92. Reading
    // them as brackets would give 7+1, which is 8.
    EXPECT_EQ(engine.EvalInt(sub, Vexa::String::FromSJIS(CHOON + "91" + Hex("81 5D") + "+1")), 92);
}

TEST(ScriptReaderTest, ReadTagWithoutClosingBracketDropsTheTag)
{
    CScriptReader reader;
    // The text is set directly and not through Decode, so no exit tag follows that could close the
    // second tag.
    reader.text = std::make_shared<const Vexa::mstring>(Vexa::String::FromASCII("<LW> <Text never"));
    int start = -1;
    EXPECT_EQ(ScriptText::ReadTag(reader, &start), Vexa::String::FromASCII("<LW>"));
    EXPECT_EQ(start, 0);
    // The position is just past the '>' of the four-unit tag, where the next call goes on.
    EXPECT_EQ(reader.position, 4);
    EXPECT_TRUE(ScriptText::ReadTag(reader).empty());
    // The open tag is given up and the reader moves to the end, so a caller that loops until it
    // gets an empty string stops here.
    EXPECT_EQ(reader.position, reader.GetEnd());
}

TEST(ScriptReaderTest, MakeCommandSplitsTokensAndLooksUpNames)
{
    CAdventureEngine engine;
    struct Case
    {
        std::string tag;
        int code;
        std::vector<std::string> args;
    };
    // Spaces, tabs, commas and line breaks separate arguments, and a run of them counts as one, so
    // no empty arguments arise. The full-width comma 81 43 and space 81 40 are characters like
    // others and stay inside an argument. Quotes do not group: "a b" in quotes gives two
    // arguments. Names match in either case, and an unknown name gets code 0 but keeps its
    // arguments.
    const Case cases[] = {
        {"<LoadBG bg,12>", 8, {HexOf("bg"), HexOf("12")}},
        {"<LoadBG bg 12>", 8, {HexOf("bg"), HexOf("12")}},
        {"<LoadBG\tbg,,\r\n 12 ,>", 8, {HexOf("bg"), HexOf("12")}},
        {"<wait 10>", 82, {HexOf("10")}},
        {"<WAIT 10>", 82, {HexOf("10")}},
        {"<textwindow 1>", 1, {HexOf("1")}},
        {"<Name " + Hex("93 63 92 86 81 43 89 D4 8E 71") + ">",
         6,
         {ToHex(Hex("93 63 92 86 81 43 89 D4 8E 71"))}},
        {"<Name a" + Hex("81 40") + "b>", 6, {ToHex("a" + Hex("81 40") + "b")}},
        {"<Text \"a b\">", 5, {HexOf("\"a"), HexOf("b\"")}},
        {"<>", 0, {}},
        {"< , >", 0, {}},
        {"<NoSuchCommand 1 2>", 0, {HexOf("1"), HexOf("2")}},
    };
    for (const Case& c : cases)
    {
        const CScriptCommand command = engine.MakeCommand(Vexa::String::FromSJIS(c.tag));
        EXPECT_EQ(command.code, c.code) << c.tag;
        EXPECT_EQ(Tokens(command), c.args) << c.tag;
        // The tag is also kept unsplit, with its brackets, separators and letter case as written.
        EXPECT_EQ(command.raw, Vexa::String::FromSJIS(c.tag));
    }
    EXPECT_EQ(engine.MakeCommand(Vexa::mstring()).code, 0);
}

TEST(ScriptReaderTest, RawTagCodesAsSkippingSeesThem)
{
    CAdventureEngine engine;
    // Here the code is found from the raw tag without making a command. The name runs from after
    // the first '<' to a separator or '>', and must match as a whole: "Texts" is not "Text", and a
    // second '<' spoils the name.
    const std::pair<const char*, int> cases[] = {
        {"<Text a>", 5},   {"<Text>", 5},      {"<ENDIF>", 71}, {"<Label,x>", 80},
        {"<If\r\n1>", 68}, {"<elseif 1>", 70}, {"<<Text>", 0},  {"<", 0},
        {"", 0},           {"<>", 0},          {"<Texts>", 0},  {"<endcomment>", 87},
    };
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(engine.GetCommandCodeOfTag(Vexa::String::FromASCII(tag)), code) << tag;
}

TEST(ScriptReaderTest, CommandTableHoldsEveryCodeOnceInFillOrder)
{
    const auto table = GetCommandTable();
    ASSERT_EQ(table.size(), 98u);
    // One slot more than there are codes, so that a code is its own index; slot 0 stays at zero.
    std::vector<int> seen(99, 0);
    for (const CommandEntry& entry : table)
    {
        // These bounds are asserted, not just expected, because the code is used as an index into
        // seen right after.
        ASSERT_GE(entry.code, 1);
        ASSERT_LE(entry.code, 98);
        ++seen[static_cast<std::size_t>(entry.code)];
    }
    for (int code = 1; code <= 98; ++code)
        EXPECT_EQ(seen[static_cast<std::size_t>(code)], 1) << code;
    // The script core carries out the flow, task and Calc commands; the others wait for their handlers.
    std::vector<int> carried;
    for (const CommandEntry& entry : table)
    {
        if (entry.function)
            carried.push_back(entry.code);
    }
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(carried, (std::vector<int>{67, 68, 69, 70, 71, 79, 81, 86, 92, 93, 94, 95, 97, 98}));
    // These numbers are positions in the table, counted from 0, and not command codes. Moving an
    // entry fails here even when each code still occurs once.
    EXPECT_STREQ(table[0].name, "DrawPriority");
    EXPECT_STREQ(table[16].name, "SetBGMask");
    EXPECT_STREQ(table[27].name, "EraseDivision");
    EXPECT_STREQ(table[28].name, "Offset");
    EXPECT_STREQ(table[71].name, "MenuStart");
    EXPECT_STREQ(table[86].name, "LoadWait");
    EXPECT_STREQ(table[97].name, "TaskRestart");
    CAdventureEngine engine;
    EXPECT_EQ(engine.m_CommandMap.size(), 98u);
    // The name is lowered before the lookup, so both spellings reach the single lower-case key.
    EXPECT_EQ(engine.GetCommandCode(Vexa::String::FromASCII("elseif")), 70);
    EXPECT_EQ(engine.GetCommandCode(Vexa::String::FromASCII("ElseIf")), 70);
    EXPECT_EQ(engine.m_CommandMap.count(Vexa::String::FromASCII("elseif")), 1u);
    EXPECT_EQ(engine.m_CommandMap.count(Vexa::String::FromASCII("ElseIf")), 0u)
        << "the map holds lower-case names";
    // A name of forty letters gets 0 like any other unknown one.
    EXPECT_EQ(engine.GetCommandCode(Vexa::mstring(40, 'a')), 0);
}

TEST(ScriptReaderTest, ExecuteAppliesTheSharedRules)
{
    CAdventureEngine engine;
    CScriptTask task;
    task.name = Vexa::String::FromASCII("main");
    int calls = 0;
    for (int code = 1; code <= 98; ++code)
    {
        // Every code gets this handler, including those the engine carries out itself, so the
        // results below show the shared checks and not the effects of the commands.
        engine.SetCommandHandler(code,
                                 [&calls](CAdventureEngine&, CScriptTask&, const CScriptCommand&)
                                 {
                                     ++calls;
                                     // The handler's result is passed on by Execute, and 1 can be
                                     // told apart from the 0 and 2 that come back when no handler
                                     // ran.
                                     return 1;
                                 });
    }
    auto run = [&](const char* tag)
    { return engine.Execute(task, engine.MakeCommand(Vexa::String::FromASCII(tag))); };
    struct Case
    {
        const char* tag;
        int result;
    };
    // A result of 2 means too few arguments, and 0 means that the command is passed over although
    // a handler is set. Create needs six arguments, so the name and four numbers give 2. Some
    // counts depend on the input: MenuAdd takes none or two but not one, CameraEffect needs five
    // when the first is 0 but is content with -1 alone, and FilterBegin needs a second argument
    // after 1 but not after 2.
    const Case cases[] = {
        {"<>", 0},
        {"<Unknown 1 2>", 0},
        {"<VoiceSet>", 0},
        {"<Voice 1 2 3>", 0},
        {"<Label>", 0},
        {"<endcomment>", 0},
        {"<TaskName x>", 0},
        {"<Calc 1>", 2},
        {"<Calc 1 2>", 1},
        {"<Create l 1 2 3 4>", 2},
        {"<Create l 1 2 3 4 5>", 1},
        {"<EraseDivision l 1 2 3>", 2},
        {"<EraseDivision l 1 2 3 4>", 1},
        {"<MenuAdd>", 1},
        {"<MenuAdd 1>", 2},
        {"<MenuAdd 1 text>", 1},
        {"<CameraEffect>", 2},
        {"<CameraEffect 0 1 2 3>", 2},
        {"<CameraEffect 0 1 2 3 4>", 1},
        {"<CameraEffect -1>", 1},
        {"<FilterBegin 1>", 2},
        {"<FilterBegin 1 90>", 1},
        {"<FilterBegin 2>", 1},
        {"<LW>", 1},
        {"<TaskStart a>", 2},
        {"<LoadWait>", 1},
    };
    for (const Case& c : cases)
    {
        // The counter is shared by all cases through the captured reference, so it starts again
        // for each.
        calls = 0;
        EXPECT_EQ(run(c.tag), c.result) << c.tag;
        EXPECT_EQ(calls, c.result == 1 ? 1 : 0) << c.tag << ": the handler runs only with enough arguments";
    }
    // Codes without a handler of their own do nothing yet.
    CAdventureEngine plain;
    // The argument check comes even without a handler: with two arguments LoadBG gives 0, with one
    // it gives 2.
    EXPECT_EQ(plain.Execute(task, plain.MakeCommand(Vexa::String::FromASCII("<LoadBG bg 1>"))), 0);
    EXPECT_EQ(plain.Execute(task, plain.MakeCommand(Vexa::String::FromASCII("<LoadBG bg>"))), 2);
    CScriptCommand outside;
    // The codes run from 1 to 98, so 99 and -1 lie outside the table on either side and must be
    // passed over, not used as an index.
    outside.code = 99;
    EXPECT_EQ(plain.Execute(task, outside), 0);
    outside.code = -1;
    EXPECT_EQ(plain.Execute(task, outside), 0);
}

TEST(ScriptReaderTest, LoadScriptReadsShiftJisAndFailsClearly)
{
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / "s.txt", "<Text " + Hex("93 FA 96 7B") + ">");
    CAdventureEngine engine;
    CScriptReader reader;
    engine.LoadScript(Vexa::String::FromASCII("s.txt"), reader);
    EXPECT_EQ(reader.fileName, Vexa::String::FromASCII("s.txt"));
    EXPECT_EQ(reader.position, 0);
    // Each kanji is one unit made of lead and trail byte, 93 FA becoming 0x93FA, and the file's
    // text is followed by the line break and exit tag that were not in it.
    EXPECT_EQ(*reader.text, vexatest::Units({'<', 'T', 'e', 'x', 't', ' ', 0x93FA, 0x967B, '>', '\r', '\n',
                                             '<', 'e', 'x', 'i', 't', '>'}));
    // A file that can't be found raises an exception; the caller does not get an empty script.
    EXPECT_THROW(engine.LoadScript(Vexa::String::FromASCII("missing.txt"), reader), Vexa::CException);
}
