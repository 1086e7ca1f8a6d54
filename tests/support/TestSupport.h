#pragma once
// Helpers shared by the test programs.

#include "vexa/Auxiliary/mstring.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vexatest
{

// A fresh folder below the system temporary folder, removed again with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }

private:
    std::filesystem::path m_Path;
};

// Sends "warning.txt" lines to a file of a fresh temporary folder for the lifetime of the object.
class CapturedWarnings
{
public:
    CapturedWarnings();
    ~CapturedWarnings();

    // The raw bytes written so far.
    std::string Bytes() const;
    // The lines written so far, each without its CR LF.
    std::vector<std::string> Lines() const;

private:
    TempDir m_Dir;
    std::string m_OldPath;
};

// Bytes from a hex text such as "8D 73 96 DA" (blanks ignored).
std::string Hex(const std::string& hex);
// Hex text of bytes, as "8D 73 96 DA", for readable failures.
std::string ToHex(const std::string& bytes);

// Engine string of the given units.
Vexa::mstring Units(std::initializer_list<Vexa::mchar> units);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace vexatest
