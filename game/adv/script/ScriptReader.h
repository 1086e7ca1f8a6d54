#pragma once
// Script files and the tag reader. A script is Shift-JIS text decoded into one unit a character;
// everything outside "<...>" tags is commentary. Positions count units of the decoded text, which
// always ends with "\r\n<exit>".

#include "vexa/Auxiliary/mstring.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The read state of one task over one script file. The decoded text is shared: every task started
// from the same file reads the same text.
struct CScriptReader
{
    Vexa::mstring fileName;
    std::shared_ptr<const Vexa::mstring> text;
    // Index of the next unit to read.
    int position = 0;

    int GetEnd() const { return text ? static_cast<int>(text->size()) : 0; }
    bool IsAtEnd() const { return position >= GetEnd(); }
};

// One tag made into a command: code 0 for an empty tag or an unknown name.
struct CScriptCommand
{
    int code = 0;
    std::vector<Vexa::mstring> args;
    Vexa::mstring raw;
};

namespace ScriptText
{

// The units of a script file's bytes with "\r\n<exit>" appended, so that every script ends with Exit.
std::shared_ptr<const Vexa::mstring> Decode(const std::string& bytes);

// Reads the whole file (disk or archive) into the reader, at position 0. Throws Vexa::CException when
// the file cannot be read. The decoded text is refused past MAX_SCRIPT_BYTES.
void Load(const Vexa::mstring& fileName, CScriptReader& reader);
inline constexpr std::size_t MAX_SCRIPT_BYTES = 16u << 20;

// The next tag from the reader's position, brackets included, and the position after it; empty at the
// end of the text (a tag cut off by the end is dropped). tagStart, when given, receives the position
// of the tag's '<'.
Vexa::mstring ReadTag(CScriptReader& reader, int* tagStart = nullptr);

using mstring_view = std::basic_string_view<Vexa::mchar, Vexa::mchar_traits>;

// The tag's tokens without its brackets, split at TAB, LF, CR, blank and comma; empty tokens dropped.
std::vector<Vexa::mstring> SplitTag(const Vexa::mstring& tag);
// The first token of a tag (its command name) and the position after it, where SplitTag would go on.
mstring_view FirstToken(const Vexa::mstring& tag, std::size_t& after);
// The tokens from a position up to the closing bracket.
void SplitTokens(const Vexa::mstring& tag, std::size_t from, std::vector<Vexa::mstring>& tokens);

// The name of a raw tag as the skipping commands see it: from its second unit up to the first TAB,
// LF, CR, blank, comma or '>'; empty for a tag of one unit or less.
mstring_view RawTagName(const Vexa::mstring& tag);

} // namespace ScriptText
