/*
 * Checks the parsers that turn the text of Linux system files into version, memory and processor
 * figures. Each test hands a parser a literal string, so the results do not depend on the machine
 * running them. Malformed or missing input is covered beside the good input: it must give empty
 * strings, zeros or a false return.
 */
#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform::system;

TEST(SystemInfo, OsReleaseValuesLoseTheirQuotes)
{
    const std::string text =
        "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
    EXPECT_EQ("Debian GNU/Linux 12 (bookworm)", ParseOsRelease(text, "PRETTY_NAME"));
    EXPECT_EQ("debian", ParseOsRelease(text, "ID"));
    // A key that is absent and a text that is empty give the same empty string.
    EXPECT_EQ("", ParseOsRelease(text, "VERSION"));
    EXPECT_EQ("", ParseOsRelease("", "PRETTY_NAME"));
}

TEST(SystemInfo, MemoryFiguresComeFromMemInfo)
{
    SystemInfo info;
    ASSERT_TRUE(ParseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 400 kB\nSwapTotal: 50 kB\n"
                             "SwapFree: 20 kB\n",
                             info));
    EXPECT_EQ(1000u * 1024, info.physicalMemory);
    // Used is total less available, for RAM and swap together: (1000 - 400) + (50 - 20) kB.
    // MemFree, 100 here, plays no part.
    EXPECT_EQ((600u + 30u) * 1024, info.usedPageFile);
    EXPECT_EQ((400u + 20u) * 1024, info.availPageFile);
    SystemInfo broken;
    EXPECT_FALSE(ParseMemInfo("garbage\n", broken));
    EXPECT_FALSE(broken.memoryKnown);
    // Values that contradict each other never wrap around.
    SystemInfo odd;
    // Available exceeds total in both pairs, so a plain unsigned subtraction would give a huge
    // number instead of 0.
    ASSERT_TRUE(ParseMemInfo("MemTotal: 10 kB\nMemAvailable: 50 kB\nSwapTotal: 1 kB\nSwapFree: 9 kB\n", odd));
    EXPECT_EQ(0u, odd.usedPageFile);
}

TEST(SystemInfo, ProcessorAndKernelRelease)
{
    EXPECT_EQ(
        "Fast CPU (2 CPUs)",
        ParseCpuInfo("processor\t: 0\nmodel name\t: Fast CPU\n\nprocessor\t: 1\nmodel name\t: Fast CPU\n"));
    EXPECT_EQ("", ParseCpuInfo("processor\t: 0\n"));
    struct Case
    {
        const char* release;
        int major, minor, build;
    };
    // Parts that are missing or not numeric become 0, and an overlong number stops at 1000000000
    // instead of overflowing.
    const Case cases[] = {{"6.1.0-13-amd64", 6, 1, 0},
                          {"5.15.153.1-microsoft", 5, 15, 153},
                          {"4.9", 4, 9, 0},
                          {"", 0, 0, 0},
                          {"abc", 0, 0, 0},
                          {"99999999999999.1.1", 1000000000, 1, 1}};
    for (const Case& c : cases)
    {
        // Starting from -1 shows that the parser writes all three outputs, even for an empty
        // release.
        int major = -1, minor = -1, build = -1;
        ParseKernelRelease(c.release, major, minor, build);
        EXPECT_EQ(c.major, major) << c.release;
        EXPECT_EQ(c.minor, minor) << c.release;
        EXPECT_EQ(c.build, build) << c.release;
    }
}

} // namespace
