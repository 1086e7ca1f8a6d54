/*
 * Checks the text record format, from its tokens up to saved and packed files. Text enters as
 * Shift-JIS, the parser hands its records out one at a time, and Records flattens them into
 * strings that can be compared in one go. The file tests go through Save and Load in a temporary
 * folder. DfpFile builds packed files by hand, so that the size in the header and the stream
 * behind it can be made to disagree.
 */
#include "vexa/Auxiliary/CDataFileParser.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/CCompressZlib.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace Vexa;
using vexatest::Hex;
using vexatest::ToHex;

namespace
{
mstring A(const std::string& text)
{
    return String::FromSJIS(text);
}

// Each record as "name:" followed by its values, "n<text>" for numbers and "s<text>" for strings.
std::vector<std::string> Records(CDataFileParser& parser)
{
    std::vector<std::string> out;
    // GetNextTag moves through the records in order and gives a null pointer after the last one,
    // which ends the loop. Calling this twice on one parser would therefore not give the records
    // twice.
    while (boost::shared_ptr<CDataTag> tag = parser.GetNextTag())
    {
        std::string line = String::ToSJIS(tag->GetName()) + ":";
        for (const CData& value : tag->GetData())
            line += std::string(" ") + (value.number ? "n" : "s") + String::ToSJIS(value.text);
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> ParseText(const std::string& sjis)
{
    CDataFileParser parser;
    parser.Parse(A(sjis));
    return Records(parser);
}

// level 0 stores the text in the stream as it is, so a cut stream still holds a known part of it.
std::string DfpFile(const std::string& text, std::uint32_t claimedSize,
                    std::size_t streamCut = std::string::npos, int level = 6)
{
    // compressBound is zlib's worst case for this length, so the output always fits. size goes in
    // as the room available and comes back as the bytes written.
    std::string packed(compressBound(text.size()), '\0');
    uLongf size = packed.size();
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), level);
    // The default cut is npos, the largest value, so min keeps the whole stream unless a test asks
    // for less.
    packed.resize(std::min<std::size_t>(size, streamCut));
    // The length 8 takes in the literal's closing zero, so the header is 8 bytes of mark and 120
    // more, 128 in all.
    std::string file = std::string("DFPFile", 8) + std::string(120, '\0');
    // The claimed size goes in low byte first at offsets 8 to 11, whatever the real length is: 300
    // is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        file[8 + i] = static_cast<char>(claimedSize >> (8 * i));
    return file + packed;
}
} // namespace

TEST(CDataFileParserTest, TokensAndRecords)
{
    using V = std::vector<std::string>;
    struct Case
    {
        std::string text;
        V records;
    };
    // Words before the first '#' belong to no record and are dropped, names come out in lower
    // case, and values may stand on later lines up to the next '#'. A ';' opens a comment after a
    // blank, but directly behind a digit it stays in the number's text, so "1;comment" gives the
    // number "1;" and the string "comment". A quote inside a comment opens no string. In the last
    // case the second byte of a character is 5C, the code of a backslash, and must stay part of
    // its character.
    const Case cases[] = {
        {"#entry 3,120,\"title text\"\n", {"entry: n3 n120 stitle text"}},
        {"", {}},
        {"; only a comment\n\n  \r\n;another", {}},
        {"value #a 1", {}},
        {"#Name 1", {"name: n1"}},
        {"#a 1,2 3", {"a: n1 n2 n3"}},
        {"#a 1 , 2 , 3", {"a: n1 n2 n3"}},
        {"#a \"x, y\"", {"a: sx, y"}},
        // An unclosed string runs to the end and loses its last character.
        {"#a \"abc", {"a: sab"}},
        {"#a \"", {"a: s"}},
        {"#a 1;comment", {"a: n1; scomment"}},
        {"#a 1 ;comment \"x\n#b 2", {"a: n1", "b: n2"}},
        {"#a -5 word", {"a: n-5 sword"}},
        {"#a\n1\n#b\n#", {"a: n1", "b:", ":"}},
        {"#a 1\nstray\n#b \"q\"", {"a: n1 sstray", "b: sq"}},
        {"#" + Hex("95 B6 8E 9A") + " " + Hex("83 5C"), {Hex("95 B6 8E 9A") + ": s" + Hex("83 5C")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseText(c.text), c.records) << c.text;
}

TEST(CDataFileParserTest, ValuesReadByKind)
{
    CDataFileParser parser;
    // Five values result: "12;", "3.5", "-", "word" and "-5". GetInt uses only the leading whole
    // number, so the first two read as 12 and 3, and a lone minus reads as 0.
    parser.Parse(A("#a 12; 3.5 - word -5"));
    const auto tag = parser.GetNextTag();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetCount(), 5);
    EXPECT_EQ(tag->GetInt(0), 12);
    EXPECT_EQ(tag->GetInt(1), 3);
    EXPECT_EQ(tag->GetInt(2), 0);
    EXPECT_EQ(tag->GetInt(3), 0) << "a string reads as 0";
    EXPECT_EQ(tag->GetString(3, A("d")), A("word"));
    EXPECT_EQ(tag->GetString(4, A("d")), A("d")) << "a number reads as the default";
    // Indexes past the end or below zero do not throw: they give 0 for a number and the caller's
    // default for a string.
    EXPECT_EQ(tag->GetInt(5), 0);
    EXPECT_EQ(tag->GetString(-1, A("d")), A("d"));
    EXPECT_FALSE(parser.GetNextTag());
}

TEST(CDataFileParserTest, SaveAndLoadRoundTripPlainAndPacked)
{
    vexatest::ScopedWorkingDir dir;
    {
        CDataFileParser parser;
        auto tag = boost::make_shared<CDataTag>();
        tag->SetName(A("Name"));
        tag->AddInt(7);
        tag->AddString(A("abc"));
        parser.AddTag(tag);
        // A record with neither name nor values is still written, as a line holding only the mark
        // and a blank.
        parser.AddTag(boost::make_shared<CDataTag>());
        parser.Save(A("small.dat"));
    }
    // Short text is saved plain, with no header, and the name is already in lower case in the
    // file.
    EXPECT_EQ(vexatest::ReadFile(dir / "small.dat"), "#name 7,\"abc\"\n# \n");

    CDataFileParser big;
    // 200 records make the text long enough to be saved packed, which the mark at the start of the
    // file confirms below.
    for (int i = 0; i < 200; ++i)
    {
        auto tag = boost::make_shared<CDataTag>();
        tag->SetName(A("bgm"));
        tag->AddInt(i);
        tag->AddString(Mstr("曲名") + String::FromInt(i));
        big.AddTag(tag);
    }
    big.Save(A("big.dat"));
    const std::string file = vexatest::ReadFile(dir / "big.dat");
    const std::string text = String::ToSJIS(big.MakeText());
    ASSERT_GT(file.size(), 128u);
    EXPECT_EQ(file.substr(0, 8), std::string("DFPFile", 8));
    // The header holds the length of the unpacked text, low byte first. The comparison spells out
    // two bytes of it, which is enough for a text below 65536 bytes.
    EXPECT_EQ(ToHex(file.substr(8, 8)),
              ToHex(std::string(1, static_cast<char>(text.size() & 0xFF)) +
                    std::string(1, static_cast<char>(text.size() >> 8)) + std::string(6, '\0')));
    EXPECT_EQ(file.substr(16, 112), std::string(112, '\0'));
    EXPECT_LT(file.size(), text.size());

    for (const char* name : {"small.dat", "big.dat"})
    {
        CDataFileParser loaded;
        loaded.Load(A(name));
        // The reference parses the same text directly, so a difference can only come from saving
        // or loading. Load is not told which of the two files is packed.
        CDataFileParser reference;
        reference.Parse(A(std::string(name) == "big.dat" ? text : "#name 7,\"abc\"\n# \n"));
        EXPECT_EQ(Records(loaded), Records(reference)) << name;
    }

    // No records: an empty file.
    CDataFileParser empty;
    // Old content is put there first, so the save has to cut the file to nothing and may not
    // simply skip writing.
    vexatest::WriteFile(dir / "empty.dat", "old");
    empty.Save(A("empty.dat"));
    EXPECT_EQ(std::filesystem::file_size(dir / "empty.dat"), 0u);
}

TEST(CDataFileParserTest, QuoteInsideAStringIsSavedAsAFullWidthQuote)
{
    vexatest::ScopedWorkingDir dir;
    CDataFileParser parser;
    auto tag = boost::make_shared<CDataTag>();
    tag->SetName(A("comment"));
    tag->AddString(A("say \"hi\""));
    tag->AddInt(5);
    parser.AddTag(tag);
    parser.Save(A("comm.dat"));
    // 81 68 is the Shift-JIS full-width closing quote, and it replaces opening and closing quotes
    // alike. A plain quote inside the text would end the string early, and the rest would be read
    // as further values.
    EXPECT_EQ(ToHex(vexatest::ReadFile(dir / "comm.dat")),
              ToHex("#comment \"say " + Hex("81 68") + "hi" + Hex("81 68") + "\",5\n"));
    CDataFileParser loaded;
    loaded.Load(A("comm.dat"));
    const auto back = loaded.GetNextTag();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetCount(), 2);
    EXPECT_EQ(back->GetInt(1), 5) << "the values after the comment must not shift";
}

TEST(CDataFileParserTest, MalformedFilesFailCleanly)
{
    vexatest::ScopedWorkingDir dir;
    const std::string text = "#a 1,2,3\n#b \"text\"\n";
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> records;
    };
    // The 300 blanks leave room to cut between the second and third record. The first two records
    // take 19 bytes, so the stored stream is cut at 2 + 5 + 19 + 100 = 126 bytes and yields 119
    // bytes of text. The claimed size of 8 ends exactly after "#a 1,2,3", which keeps the first
    // record whole.
    const std::string longText = text + std::string(300, ' ') + "#c 9\n";
    const Case cases[] = {
        {"packed",
         DfpFile(longText, static_cast<std::uint32_t>(longText.size())),
         {"a: n1 n2 n3", "b: stext", "c: n9"}},
        // The header asks for far more than the stream holds: only the bytes produced count.
        {"huge size", DfpFile(longText, 0xFFFFFFF0u), {"a: n1 n2 n3", "b: stext", "c: n9"}},
        {"size too small", DfpFile(longText, 8), {"a: n1 n2 n3"}},
        // A cut stream yields the part that unpacked and nothing uninitialised.
        {"cut stream", DfpFile(longText, static_cast<std::uint32_t>(longText.size()), 12), {}},
        // Cut 100 spaces after the second record (2 bytes of zlib header, 5 of block header): exactly
        // the records in the part that unpacked.
        {"cut stored stream",
         DfpFile(longText, static_cast<std::uint32_t>(longText.size()), 2 + 5 + text.size() + 100, 0),
         {"a: n1 n2 n3", "b: stext"}},
        {"garbage stream", std::string("DFPFile", 8) + std::string(120, '\0') + std::string(50, 'x'), {}},
        {"header only is plain text", std::string("DFPFile", 8) + std::string(120, '\0'), {}},
        {"zero byte ends the text", std::string("#a 1\0#b 2", 9), {"a: n1"}},
        {"binary noise", Hex("FF FE 00 23 81"), {}},
        {"lone lead byte", "#a " + Hex("81"), {"a: s" + Hex("81 00")}},
    };
    for (const Case& c : cases)
    {
        vexatest::WriteFile(dir / "f.dat", c.bytes);
        CDataFileParser parser;
        parser.Load(A("f.dat"));
        const auto records = Records(parser);
        // How much text comes out of 12 compressed bytes is up to zlib, so only an upper limit is
        // checked: the third record must not appear.
        if (std::string(c.name) == "cut stream")
            EXPECT_LE(records.size(), 2u);
        else
            EXPECT_EQ(records, c.records) << c.name;
    }
    vexatest::CapturedWarnings log;
    CDataFileParser parser;
    // Damaged content loads as fewer records or none, but a file that cannot be opened throws.
    EXPECT_THROW(parser.Load(A("missing\\f.dat")), CException);
}
