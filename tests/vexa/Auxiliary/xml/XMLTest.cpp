/*
 * Checks the XML writer and reader through memory, parsed text and a file, comparing against exact
 * text. The helpers turn Shift-JIS bytes into the library's string type and back, so expected
 * values can be plain std::string. Writer tests build a document and compare its bytes; reader
 * tests parse text, hand-written or produced by the writer, and move a cursor over the tree with
 * EnterChild, Next and LeaveChild. That cursor is state kept in the reader, so an enter needs its
 * leave before the root can be read again. Failures are compared as message text followed by a
 * line number.
 */
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"

#include <gtest/gtest.h>

using namespace Vexa;
using vexatest::ToHex;

namespace
{
mstring A(const std::string& text)
{
    return String::FromSJIS(text);
}

// The writer puts this line, newline included, ahead of the root, so expected outputs start with
// it.
const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n";

// Saving also closes elements that are still open, so call this only when the document is
// complete.
std::string Save(CXMLWriter& writer)
{
    std::vector<unsigned char> bytes;
    writer.SaveToMemory(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Two levels are enough to test moving down and up: data holds x and layer, and layer holds y.
std::string DataLayerDocument()
{
    CXMLWriter writer;
    writer.BeginChild(A("data"));
    writer.WriteInt(A("x"), 5);
    writer.Next();
    writer.BeginChild(A("layer"));
    {
        CXMLWriter::ChildScope scope(&writer);
        writer.WriteInt(A("y"), 1);
        writer.Next();
    }
    writer.EndChild();
    return Save(writer);
}

// The children of the root as "name/type/text" lines.
std::vector<std::string> Walk(CXMLReader& reader)
{
    std::vector<std::string> out;
    reader.EnterChild();
    // The scope leaves the child level when Walk returns, so the reader stands on the root again
    // and a caller can enter the same children a second time.
    CXMLReader::ChildScope scope(&reader);
    for (; !reader.IsEnd(); reader.Next())
    {
        // In the expected lists the type is 0 for an empty element, 1 for one holding only text
        // and 2 for one with elements inside. Text and comment nodes have no name and show as
        // "/0/".
        out.push_back(String::ToSJIS(reader.GetName()) + "/" + std::to_string(reader.GetContentType()) + "/" +
                      String::ToSJIS(reader.GetText()));
    }
    return out;
}

void ParseText(CXMLReader& reader, const std::string& sjis)
{
    reader.Parse(A(sjis));
}

// Parses in a reader of its own and gives "parsed", or the message, a space and the exception's
// line number. The message comes first, so a caller can compare just the beginning.
std::string FailureOf(const std::string& sjis)
{
    CXMLReader reader;
    try
    {
        ParseText(reader, sjis);
    }
    catch (const CException& e)
    {
        return String::ToSJIS(e.GetMessage()) + " " + std::to_string(e.GetLine());
    }
    return "parsed";
}
} // namespace

TEST(XMLTest, WriterOutputIsByteExact)
{
    EXPECT_EQ(DataLayerDocument(), DECLARATION + "<data><x>5</x>\n<layer><y>1</y>\n</layer>\n</data>\n");

    CXMLWriter writer;
    // Attributes belong to the current node: the root's are set before it opens.
    writer.SetAttribute(A("b"), A("2"));
    // Set after b but expected before it: the output does not keep the order of the calls.
    writer.SetAttributeInt(A("a"), -1);
    writer.BeginChild(A("root"));
    // Floats are written with six decimals, so 1.5 becomes 1.500000.
    writer.WriteFloat(A("f"), 1.5f);
    writer.Next();
    writer.WriteText(A("t"), Mstr("日本語"));
    writer.Next();
    // Closed by SaveToMemory.
    EXPECT_EQ(ToHex(Save(writer)), ToHex(DECLARATION + "<root a=\"-1\" b=\"2\"><f>1.500000</f>\n<t>" +
                                         Sjis("日本語") + "</t>\n</root>\n"));
}

TEST(XMLTest, ReaderWalksTheWrittenDocument)
{
    CXMLReader reader;
    const std::string text = DataLayerDocument();
    reader.LoadFromMemory(std::vector<unsigned char>(text.begin(), text.end()));
    EXPECT_EQ(reader.GetName(), A("data"));
    // The newline the writer puts after a closing tag is parsed as a text node, so data has four
    // children: x, newline, layer, newline. The text of layer is a lone newline for the same
    // reason: it follows y inside layer.
    EXPECT_EQ(Walk(reader), (std::vector<std::string>{"x/1/5", "/0/", "layer/2/\n", "/0/"}));
    reader.EnterChild();
    // Two steps are needed, since a newline node lies between x and layer.
    reader.Next();
    reader.Next();
    EXPECT_EQ(reader.GetName(), A("layer"));
    reader.EnterChild();
    EXPECT_EQ(reader.GetName(), A("y"));
    EXPECT_EQ(reader.GetInt(), 1);
    reader.LeaveChild();
    EXPECT_EQ(reader.GetName(), A("layer"));
    reader.LeaveChild();
    // One leave more than there were enters; on the root it changes nothing.
    reader.LeaveChild();
    EXPECT_EQ(reader.GetName(), A("data"));
}

TEST(XMLTest, ElementsAttributesCommentsAndTexts)
{
    CXMLReader reader;
    ParseText(reader, "<?xml version=\"1.0\"?>\n<Root Mode=\"on\">"
                      "<a x = \"1\" y=\"two words\"/><!-- note --><Empty></Empty><n>3.25</n>"
                      "<two>a<b/>c</two>tail</Root>trailing");
    ASSERT_TRUE(reader.GetRoot());
    // The node keeps the name as written, while the reader's GetName gives lower case: Empty shows
    // as "empty" in the walk below.
    EXPECT_EQ(reader.GetRoot()->GetName(), A("Root"));
    EXPECT_EQ(reader.GetAttribute(A("Mode")), A("on"));
    EXPECT_EQ(reader.GetAttribute(A("mode")), A("")) << "attribute names keep their case";
    // The element two holds a, an element and c, yet its text is only "a", the first piece. Text
    // after the root's closing tag adds no entry.
    EXPECT_EQ(Walk(reader),
              (std::vector<std::string>{"a/0/", "/0/", "empty/0/", "n/1/3.25", "two/2/a", "/0/"}));
    reader.EnterChild();
    CXMLReader::ChildScope scope(&reader);
    EXPECT_EQ(reader.GetAttribute(A("x")), A("1"));
    EXPECT_EQ(reader.GetAttribute(A("y")), A("two words"));
    EXPECT_EQ(reader.GetRoot()->GetChildren()[0]->GetChildCount(), 0);
    reader.Next();
    // The comment is kept as a node with its text, spaces included, though the walk showed an
    // empty text for it.
    EXPECT_EQ(reader.GetRoot()->GetChildren()[1]->GetType(), CXMLNode::TYPE_COMMENT);
    EXPECT_EQ(reader.GetRoot()->GetChildren()[1]->GetText(), A(" note "));
    reader.Next();
    EXPECT_EQ(reader.GetText(), A(""));
    EXPECT_EQ(reader.GetInt(), 0);
    reader.Next();
    EXPECT_FLOAT_EQ(reader.GetFloat(), 3.25f);
    // Past the end every getter is safe and Next stays at the end.
    for (int i = 0; i < 5; ++i)
        reader.Next();
    // From n, three steps pass two and the tail text and reach the end; the other two must not
    // move further.
    EXPECT_TRUE(reader.IsEnd());
    EXPECT_EQ(reader.GetName(), A(""));
    EXPECT_EQ(reader.GetText(), A(""));
    EXPECT_EQ(reader.GetInt(), 0);
    reader.EnterChild();
    EXPECT_TRUE(reader.IsEnd());
    reader.LeaveChild();
}

TEST(XMLTest, EntitiesRoundTripAndPlainOutputIsUnchanged)
{
    CXMLWriter writer;
    writer.SetAttribute(A("name"), A("a\"<b>&c"));
    writer.BeginChild(A("save"));
    writer.WriteText(A("line"), A("if (a < b && c > d) say \"hi\""));
    writer.Next();
    const std::string text = Save(writer);
    // Quotes are escaped in element text as well as in attributes.
    EXPECT_EQ(text, DECLARATION +
                        "<save name=\"a&quot;&lt;b&gt;&amp;c\"><line>if (a &lt; b &amp;&amp; c &gt; d) say "
                        "&quot;hi&quot;</line>\n</save>\n");
    CXMLReader reader;
    ParseText(reader, text);
    EXPECT_EQ(reader.GetAttribute(A("name")), A("a\"<b>&c"));
    reader.EnterChild();
    EXPECT_EQ(reader.GetText(), A("if (a < b && c > d) say \"hi\""));
    reader.LeaveChild();
    // Unknown references stay as they are.
    ParseText(reader, "<r>&nbsp;&amp;amp;&</r>");
    // References are replaced in a single pass: the middle one becomes an ampersand, and the
    // "amp;" after it stays plain text instead of being decoded again.
    EXPECT_EQ(reader.GetText(), A("&nbsp;&amp;&"));
}

TEST(XMLTest, DeclarationByteOrderMarkAndRootForms)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* root;
    };
    const Case cases[] = {
        {"no declaration", "<root><a>1</a></root>", "root"},
        {"white space first", "\r\n  <root/>", "root"},
        {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><root></root>", "root"},
        {"declaration with white space", "<?xml version=\"1.0\"?>\n\n<root></root>", "root"},
        // A self-closed root is a whole, empty document.
        {"self-closed root", "<?xml?><root a=\"1\"/>", "root"},
    };
    for (const Case& c : cases)
    {
        CXMLReader reader;
        // FailureOf parses in a separate reader, so a failure shows its message beside the case
        // name; the second parse gives the tree to check.
        EXPECT_EQ(FailureOf(c.text), "parsed") << c.name;
        ParseText(reader, c.text);
        ASSERT_TRUE(reader.GetRoot()) << c.name;
        EXPECT_EQ(reader.GetName(), A(c.root)) << c.name;
    }
}

TEST(XMLTest, MalformedTextsFailCleanly)
{
    // The 253 is the line number carried by the exception, not a position in the document: it is
    // the same for all these texts.
    const std::string unclosed = Sjis("閉じタグの個数が合ってない") + " 253";
    struct Case
    {
        std::string text;
        std::string result;
    };
    // In the first case the closing root tag closes a, because names are not compared, and root
    // itself is left open.
    const Case cases[] = {
        {"<?xml?><root><a></root>", unclosed},
        {"<?xml?><root><a>", unclosed},
        {"<root", unclosed},
        {"<root><a x=\"1", unclosed},
        {"<?xml?>", Sjis("ルート要素がありません")},
        {"", Sjis("ルート要素がありません")},
        {"just text", Sjis("ルート要素がありません")},
        // Closing names are not compared; extra closings end the document early.
        {"<root><a></b></root></x></y>", "parsed"},
        {"<r><a b c=\"\" = \"x\" d=></a></r>", "parsed"},
        {"<r><!-></r>", "parsed"},
        {"<r><!----></r>", "parsed"},
        {"<r></>", "parsed"},
        // A tag of no name is an element too, and is left open here.
        {"<r>< ></r>", unclosed},
    };
    for (const Case& c : cases)
    {
        const std::string result = FailureOf(c.text);
        // Only the expected length is compared, so cases that give no line number accept any.
        EXPECT_EQ(result.substr(0, c.result.size()), c.result) << c.text;
    }
    // Nesting stops at 1024 elements, the root counted, before a hostile document can exhaust the stack;
    // the closed documents show that it is the depth, not a missing closing tag, that fails.
    const std::string tooDeep = Sjis("要素の階層が深すぎます");
    // With closed false the second loop never runs: nested(2, false) gives two opening tags, and
    // nested(2, true) adds two closing ones.
    auto nested = [](int depth, bool closed)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; closed && i < depth; ++i)
            text += "</a>";
        return text;
    };
    // The deepest accepted document; 1025 below is the first refused, so moving the limit either
    // way fails a check.
    EXPECT_EQ(FailureOf(nested(1024, true)), "parsed");
    for (const int depth : {1025, 200000})
    {
        for (const bool closed : {true, false})
            EXPECT_EQ(FailureOf(nested(depth, closed)).substr(0, tooDeep.size()), tooDeep) << depth;
    }

    // The root of a failed parse is the partly built new tree.
    CXMLReader reader;
    // Unlike in FailureOf, the reader outlives the exception, so its tree can be looked at
    // afterwards.
    EXPECT_THROW(ParseText(reader, "<new><child>"), CException);
    ASSERT_TRUE(reader.GetRoot());
    EXPECT_EQ(reader.GetName(), A("new"));
}

TEST(XMLTest, LoadReadsShiftJisFiles)
{
    // Load gets a bare file name below, which is found because dir is the working directory while
    // it is in scope.
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / "mouse.xml", DECLARATION + "<sprite name=\"" + Sjis("矢印") + "\"></sprite>\n");
    CXMLReader reader;
    reader.Load(A("mouse.xml"));
    EXPECT_EQ(reader.GetAttribute(A("name")), Mstr("矢印"));
    vexatest::CapturedWarnings log;
    // No such file was written in the directory, and a missing file must throw.
    EXPECT_THROW(reader.Load(A("system\\none.xml")), CException);
}
