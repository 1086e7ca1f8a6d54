/*
 * Checks how the script engine works out integer expressions, puts variables and task arguments
 * into text, and writes its variables to a gameflag XML document and reads them back. The case
 * tables run against one engine per test, so the variables set at its top feed the cases below.
 * Inputs are Shift-JIS byte strings that A converts for the engine. Expanded text and saved
 * documents are compared as hex, so a failure shows the exact bytes.
 */
#include "game/adv/script/CAdventureEngine.h"

#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <climits>
#include <gtest/gtest.h>

using vexatest::Hex;
using vexatest::ToHex;

namespace
{
Vexa::mstring A(const std::string& sjis)
{
    return Vexa::String::FromSJIS(sjis);
}

// The order of args is kept, so args[0] is what {0} stands for in an expression or a text.
CScriptTask Task(const char* name, std::vector<std::string> args = {})
{
    CScriptTask task;
    task.name = A(name);
    for (const std::string& arg : args)
        task.args.push_back(A(arg));
    return task;
}

// The number 0 marks the value as text; integers made by MakeInt carry 1 there, whatever their
// value.
Vexa::CData Str(const std::string& sjis)
{
    return Vexa::CData{A(sjis), 0};
}

// SaveVariables adds flag elements to the element that is open, so the root has to be opened
// before the call and closed before the bytes are taken.
std::string SaveFlags(const CAdventureEngine& engine)
{
    Vexa::CXMLWriter writer;
    writer.BeginChild(A("gameflag"));
    engine.SaveVariables(writer);
    writer.EndChild();
    std::vector<unsigned char> bytes;
    writer.SaveToMemory(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The reader must stand inside the root element before LoadVariables is called. Nothing is cleared
// first: variables that the document doesn't name keep their values.
void LoadFlags(CAdventureEngine& engine, const std::string& document)
{
    Vexa::CXMLReader reader;
    reader.LoadFromMemory(std::vector<unsigned char>(document.begin(), document.end()));
    reader.EnterChild();
    Vexa::CXMLReader::ChildScope scope(&reader);
    engine.LoadVariables(reader);
}
} // namespace

// Reading digits saturates while arithmetic wraps at 32 bits. So 99999999999 reads as INT_MAX, but
// 2147483647+1 gives INT_MIN and 65536*65536 gives 0. For [9], the text is first read as INT_MIN
// and put back as -2147483648; its digits then stop at 2147483647, and the minus sign makes
// INT_MIN + 1.
TEST(ExpressionTest, EvalIntRulesAndFaults)
{
    CAdventureEngine engine;
    // The values cover a negative integer, text without digits, digits held as text, and digit
    // runs beyond either end of int.
    engine.SetVariable(5, ScriptExpression::MakeInt(-4));
    engine.SetVariable(6, Str("abc"));
    engine.SetVariable(7, Str("12"));
    engine.SetVariable(8, Str("99999999999"));
    engine.SetVariable(9, Str("-99999999999"));
    engine.SetVariable(10, ScriptExpression::MakeInt(5));
    const CScriptTask main = Task("main");
    struct Case
    {
        const char* expression;
        int value;
    };
    // A comparison takes just the operand next to it on the left but the whole sum on its right.
    // So 1+2==2 is 1+(2==2), which is 2, and 2*3==6 is 2*(3==6), which is 0, while [10]==2+3 is
    // 5==5, which is 1. Brackets are needed to compare a product or sum on the left. Division
    // rounds toward zero, so -7/2 is -3.
    const Case cases[] = {
        {"10ge3", 1},
        {"10 ge 3", 1},
        {"2lt1", 0},
        {"3gt3", 0},
        {"3le3", 1},
        {"2*3+4", 10},
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"(1)-2", -2},
        {"3=3", 1},
        {"3==3", 1},
        {"5!3", 1},
        {"5!=5", 0},
        {"!0", 1},
        {"!7", 0},
        {"5-[5]", 9},
        {"[6]", 0},
        {"[6]+1", 1},
        {"[7]*2", 24},
        {"[404]", 0},
        {"[10]==2+3", 1},
        {"1+2==2", 2},
        {"2*3==6", 0},
        {"(2*3)==6", 1},
        {"7/2", 3},
        {"-7/2", -3},
        {"10-2-3", 5},
        {"12/2/3", 2},
        // Faults: missing operands are 0, never a crash.
        {"*5", 0},
        {")", 0},
        {"5)", 5},
        {"(", 0},
        {"", 0},
        {"abc", 0},
        {"+", 0},
        {"1/0", 0},
        {"5/(3-3)", 0},
        {"(0-2147483647-1)/(0-1)", INT_MIN},
        {"99999999999", INT_MAX},
        {"[8]", INT_MAX},
        // A saturated reading comes back as "-2147483648", whose digit run saturates in turn.
        {"[9]", INT_MIN + 1},
        {"2147483647+1", INT_MIN},
        {"0-2147483647-2", INT_MAX},
        {"65536*65536", 0},
        {"-[5]", 4},
        {"--4", 4},
        {"3+--4", 7},
        {"-(0-2147483647-1)", INT_MIN},
        // A bracket without its closer drops the rest.
        {"5+[5", 5},
        {"[5", 0},
        {"2+{0", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.EvalInt(main, A(c.expression)), c.value) << c.expression;
}

TEST(ExpressionTest, TaskArgumentsInExpressions)
{
    CAdventureEngine engine;
    engine.SetVariable(3, ScriptExpression::MakeInt(40));
    // Each argument shows one rule. {2} inserts "[3]", whose brackets are then filtered out, so
    // the result is 3 and not the 40 held by variable 3. {3} inserts "{0}", which counts as 0 and
    // not as argument 0, so adding 1 gives 1. {4}{0} joins "-" and "2" into -2. An index outside
    // the list, such as 6 or -1, counts as 0.
    const CScriptTask sub = Task("sub", {"2", "3ge2", "[3]", "{0}", "-", "x7y"});
    const CScriptTask main = Task("main", {"6"});
    const std::pair<const char*, int> cases[] = {
        {"{0}+1", 3},
        // Inserted text is filtered as an expression but never substituted again.
        {"{1}", 1},
        {"{2}", 3},
        {"{3}+1", 1},
        {"{4}{0}", -2},
        {"{5}", 7},
        {"{6}+1", 1},
        {"{-1}+1", 1},
        {"[3]+{0}", 42},
    };
    for (const auto& [expression, value] : cases)
        EXPECT_EQ(engine.EvalInt(sub, A(expression)), value) << expression;
    // Braces count in every task, the main task's argument list included.
    EXPECT_EQ(engine.EvalInt(main, A("{0}*2")), 12);
}

TEST(ExpressionTest, ExpandTextRules)
{
    CAdventureEngine engine;
    engine.SetVariable(7, ScriptExpression::MakeInt(1));
    engine.SetVariable(8, Str("abc"));
    // Marked as an integer, so its text is put out as a number: "0012" expands to "12".
    engine.SetVariable(9, Vexa::CData{A("0012"), 1});
    engine.SetVariable(10, Str("[8]"));
    const CScriptTask main = Task("main");
    const CScriptTask sub = Task("sub", {"x", "{0}"});
    const std::string DAY = Hex("93 FA 96 DA"); // 日目
    struct Case
    {
        const CScriptTask* task;
        std::string text;
        std::string expanded;
    };
    // Inserted text is not expanded again: variable 10 gives "[8]" and not "abc", and argument 1
    // gives "{0}" and not "x". The main task, which has no arguments here, keeps {0} as written,
    // but in sub an index past the list gives nothing. An opening bracket without its closer stays
    // in the text.
    const Case cases[] = {
        {&main, "[7]" + DAY, "1" + DAY},
        {&main, "<[8]>", "<abc>"},
        {&main, "[9]", "12"},
        {&main, "[404]", ""},
        {&main, "[10]", "[8]"},
        {&main, "{0}", "{0}"},
        {&main, "a[12", "a[12"},
        {&sub, "{0}-{1}-{2}", "x-{0}-"},
        {&sub, "{1", "{1"},
        {&sub, "[7]{0}[8]", "1xabc"},
        {&sub, "[ 7]", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToHex(Vexa::String::ToSJIS(engine.ExpandText(*c.task, A(c.text)))), ToHex(c.expanded))
            << c.text;
}

TEST(ExpressionTest, VariablesStoreTextAndKind)
{
    CAdventureEngine engine;
    // Reading a variable that was never set is allowed and gives empty text with the kind of a
    // string.
    const Vexa::CData unset = engine.GetVariable(1);
    EXPECT_TRUE(unset.text.empty());
    EXPECT_EQ(unset.number, 0);
    engine.SetVariable(1, ScriptExpression::MakeInt(-12));
    EXPECT_EQ(engine.GetVariable(1).text, A("-12"));
    EXPECT_EQ(engine.GetVariable(1).number, 1);
    engine.SetVariable(1, Str("abc"));
    EXPECT_EQ(engine.GetVariable(1).text, A("abc"));
    EXPECT_EQ(engine.GetVariable(1).number, 0);
}

TEST(ExpressionTest, GameflagIsByteExactAndRoundTrips)
{
    CAdventureEngine engine;
    engine.SetVariable(250, ScriptExpression::MakeInt(8));
    engine.SetVariable(-3, ScriptExpression::MakeInt(-7));
    engine.SetVariable(2, Str(Hex("93 FA 96 DA") + " a&b"));
    engine.SetVariable(4, Str(""));
    const std::string saved = SaveFlags(engine);
    // Flags come out in ascending number, negative ones first, not in the order they were set. An
    // empty string still gets its element, and the ampersand is escaped. There is a line break
    // after each flag but none after the opening gameflag tag.
    EXPECT_EQ(ToHex(saved), ToHex("<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n<gameflag>"
                                  "<flag no=\"-3\" valuetype=\"integer\">-7</flag>\n"
                                  "<flag no=\"2\" valuetype=\"string\">" +
                                  Hex("93 FA 96 DA") +
                                  " a&amp;b</flag>\n"
                                  "<flag no=\"4\" valuetype=\"string\"></flag>\n"
                                  "<flag no=\"250\" valuetype=\"integer\">8</flag>\n</gameflag>\n"));
    CAdventureEngine loaded;
    LoadFlags(loaded, saved);
    EXPECT_EQ(loaded.m_Variables.size(), 4u);
    for (const auto& [number, value] : engine.m_Variables)
    {
        EXPECT_EQ(loaded.GetVariable(number).text, value.text) << number;
        EXPECT_EQ(loaded.GetVariable(number).number, value.number) << number;
    }
    EXPECT_EQ(SaveFlags(loaded), saved);
}

TEST(ExpressionTest, GameflagReadingIgnoresUnknownKindsAndKeepsOtherVariables)
{
    CAdventureEngine engine;
    engine.SetVariable(1, Str("kept"));
    engine.SetVariable(2, Str("replaced"));
    // The valuetype decides, not the element's name: "any" is read, while "float", "String" with a
    // capital and a flag without the attribute are passed over. Integers are stored in normal
    // form, so " 42" becomes "42" and "abc" becomes "0". With variable 1 left alone, that leaves
    // numbers 1, 2, 3 and 7.
    LoadFlags(engine, "<gameflag>"
                      "<flag no=\"2\" valuetype=\"integer\"> 42</flag>"
                      "<any no=\"3\" valuetype=\"string\">x</any>"
                      "<flag no=\"4\" valuetype=\"float\">1.5</flag>"
                      "<flag no=\"5\" valuetype=\"String\">y</flag>"
                      "<flag no=\"6\">z</flag>"
                      "<flag no=\"7\" valuetype=\"integer\">abc</flag>"
                      "text between"
                      "</gameflag>");
    EXPECT_EQ(engine.GetVariable(1).text, A("kept"));
    EXPECT_EQ(engine.GetVariable(2).text, A("42"));
    EXPECT_EQ(engine.GetVariable(2).number, 1);
    EXPECT_EQ(engine.GetVariable(3).text, A("x"));
    EXPECT_EQ(engine.GetVariable(7).text, A("0"));
    EXPECT_EQ(engine.m_Variables.count(4), 0u);
    EXPECT_EQ(engine.m_Variables.count(5), 0u);
    EXPECT_EQ(engine.m_Variables.count(6), 0u);
    EXPECT_EQ(engine.m_Variables.size(), 4u);
}
