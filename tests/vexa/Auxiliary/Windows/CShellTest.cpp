#include "vexa/Auxiliary/Windows/CShell.h"
#include "vexa/Auxiliary/Windows/CDLLWrapper.h"
#include "vexa/Auxiliary/Windows/CRegistry.h"

#include "fixtures/TestSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include "platform/text/FileName.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
using Vexa::String::FromASCII;
using Vexa::String::FromSJIS;

// Turns a host path into an engine string by way of Shift-JIS, so that temporary folders and names
// such as "josé" can be passed to the engine and still lead back to the same file.
Vexa::mstring Engine(const std::filesystem::path& path)
{
    return FromSJIS(platform::text::FileNameToSjis(path.string()));
}

TEST(CShell, MakeDirectoryCreatesEveryMissingLevel)
{
    vexatest::TempDir dir;
    const Vexa::mstring base = Engine(dir.Path());
    // The first path creates both levels. The other two meet folders that already exist, so they
    // show that this is no error and that a trailing or forward slash is accepted.
    for (const char* tail : {"\\A\\B", "\\A\\B\\", "/A/B"})
    {
        Vexa::CShell::MakeDirectory(base + FromASCII(tail));
        EXPECT_TRUE(std::filesystem::is_directory(dir / "A" / "B")) << tail;
    }
    // Japanese names and names Shift-JIS cannot spell both land on disk as themselves.
    Vexa::CShell::MakeDirectory(base + Vexa::Mstr("\\セーブ\\") + Engine("josé"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "セーブ" / "josé"));
    // An empty path must return quietly; an exception here would fail the test.
    Vexa::CShell::MakeDirectory(Vexa::mstring());
}

TEST(CShell, MakeDirectoryReportsTheLevelItCouldNotCreate)
{
    vexatest::TempDir dir;
    vexatest::WriteFile(dir / "file", "x");
    const Vexa::mstring blocked = Engine(dir / "file") + FromASCII("\\sub");
    try
    {
        Vexa::CShell::MakeDirectory(blocked);
        FAIL() << "no exception";
    }
    catch (const Vexa::CException& e)
    {
        // "file" exists (as a file), so "file\sub" is the level that fails.
        EXPECT_EQ(Vexa::Mstr("ディレクトリ") + blocked + Vexa::Mstr("の作成に失敗"), e.GetMessage());
        // The number is a fixed part of the exception, not the position of the throw in the
        // current source, so it must not follow edits there.
        EXPECT_EQ(325, e.GetLine());
        EXPECT_EQ(FromASCII(".\\Auxiliary\\Windows\\CShell"), e.GetSourcePath());
    }
}

TEST(CShell, ModulePathAndDataFolder)
{
    // The module is the running test program, so renaming that executable means changing the name
    // expected here.
    const Vexa::mstring module = Vexa::CShell::GetModulePath();
    EXPECT_EQ(FromASCII("test_vexa_Auxiliary_Windows"), Vexa::String::GetFileName(module));

    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // old serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(FromASCII("/data/home"), Vexa::CShell::GetAppDataFolder());
    setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored
    const char* home = std::getenv("HOME");
    if (home != nullptr)
    {
        EXPECT_EQ(Engine(std::string(home) + "/.local/share"), Vexa::CShell::GetAppDataFolder());
    }
    // An unset variable is removed again rather than set to empty, so later tests see the
    // environment as it was.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(CShell, SystemReportHasEveryLabel)
{
    const std::string report = Vexa::String::ToSJIS(Vexa::CShell::GetWindowsCaps());
    // The leading CR LF ties a label to the start of a line, and spelling and padding must match
    // exactly. The first label has none because it opens the report.
    const char* labels[] = {
        "Windows  Caps-------------------------------------------------------------------\r\n",
        "\r\nBulid ",
        "\r\nDirectX Ver ",
        "\r\nPhysicalMemory ",
        "\r\nUsedPageFile   ",
        "\r\nAvailPageFile  ",
        "\r\nProcessorEnglish          ",
        "\r\nSystemManufacturerEnglish ",
        "\r\nSystemModelEnglish        ",
        "\r\nBIOSEnglish               ",
        "\r\nPhysicalMemoryEnglish     ",
        "\r\n   device    \r\n",
        "\r\nDescription            ",
        "\r\nManufacturer           ",
        "\r\nChipType               ",
        "\r\nDisplayMemoryLocalized ",
        "\r\nDisplayMemoryEnglish   ",
        "\r\nDriverVersion          ",
    };
    for (const char* label : labels)
        EXPECT_NE(std::string::npos, report.find(label)) << label;
    EXPECT_EQ(0u, report.find("Windows  Caps"));
    // Without two characters, size() - 2 would wrap to a huge position and substr would throw.
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ("\r\n", report.substr(report.size() - 2));
}

TEST(CRegistry, NoKeyOpensAndNothingIsRead)
{
    Vexa::CRegistry registry;
    try
    {
        registry.Open(FromASCII("SOFTWARE\\Microsoft\\DirectX"));
        FAIL() << "no exception";
    }
    catch (const Vexa::CException& e)
    {
        EXPECT_EQ(FromASCII("RegOpenKeyEx()"), e.GetMessage());
        EXPECT_EQ(70, e.GetLine());
    }
    // Reading after the failed Open leaves the caller's value alone, so a default placed there
    // beforehand survives.
    Vexa::mstring value = FromASCII("kept");
    registry.GetString(FromASCII("Version"), value);
    EXPECT_EQ(FromASCII("kept"), value);
}

TEST(CDLLWrapper, LoadsModulesAndNamesTheMissingOne)
{
    Vexa::CDLLWrapper module;
    // Before any module is loaded the lookup gives null instead of throwing.
    EXPECT_EQ(nullptr, module.GetProcAddress(FromASCII("cos")));
    try
    {
        module.Load(FromASCII("d.dll"));
        FAIL() << "no exception";
    }
    catch (const Vexa::CException& e)
    {
        EXPECT_EQ(FromASCII("d.dll") + Vexa::Mstr("が見つかりません"), e.GetMessage());
        EXPECT_EQ(51, e.GetLine());
    }
    // The same object loads a library after the failed attempt, so a failure does not make it
    // unusable. An unknown function name then gives null, as it did with no module.
    module.Load(FromASCII("libm.so.6"));
    EXPECT_NE(nullptr, module.GetProcAddress(FromASCII("cos")));
    EXPECT_EQ(nullptr, module.GetProcAddress(FromASCII("no_such_function_here")));
}

} // namespace
