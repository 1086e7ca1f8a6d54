#include "platform/text/FileName.h"

#include "fixtures/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using platform::text::FileNameToSjis;
using platform::text::SjisToFileName;

TEST(FileName, NamesShiftJisCanSpellConvertPlainly)
{
    EXPECT_EQ(vexatest::Hex("2F 68 6F 6D 65 2F 95 BD 96 EC"), FileNameToSjis("/home/平野"));
    EXPECT_EQ("/home/平野", SjisToFileName(vexatest::Hex("2F 68 6F 6D 65 2F 95 BD 96 EC")));
}

TEST(FileName, EveryOtherNameTravelsWithoutLoss)
{
    const char* names[] = {
        "/home/josé/.local/share", // é is not in CP932
        "/home/😀/x",               // four-byte UTF-8
        "/tmp/\xFF\xFE broken",    // not UTF-8 at all
        "/tmp/\xEE\x80\x80 pua",   // U+E000, which CP932 keeps in the escape row itself
        "/tmp/平野 and é mixed",
    };
    for (const char* name : names)
    {
        const std::string sjis = FileNameToSjis(name);
        EXPECT_EQ(name, SjisToFileName(sjis)) << vexatest::ToHex(sjis);
    }
    // An escaped byte is one double-byte character of the escape row.
    EXPECT_EQ(vexatest::Hex("F0 84 F0 69"), FileNameToSjis("é"));
}

} // namespace
