#pragma once
// The writer behind "warning.txt": one line "<text> <line>行目 <source>" appended per call, in Shift-JIS
// with CR LF line ends. Each line is one append write under one process-wide lock, so lines of
// different threads or programs never interleave. A file that cannot be written drops the line; after
// a line was cut short (a full disk), the next one begins on a fresh line.

#include <cstdint>
#include <string>

namespace Vexa::WarningLog
{

void AppendLine(const std::string& text, int line, const std::string& source);

// The file written to ("warning.txt" in the current folder unless changed, for tests).
void SetPath(const std::string& path);
std::string GetPath();

// Lines the calling thread has asked to write so far (dropped ones too): a caller compares it before and
// after a piece of work to learn whether that work warned.
std::uint64_t LinesOnThisThread();

} // namespace Vexa::WarningLog
