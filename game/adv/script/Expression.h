#pragma once
// The two readings of a command argument: as an integer expression (operators, comparisons,
// variables in square brackets, task arguments in braces) and as a text with variables and task
// arguments put in.

#include "vexa/Auxiliary/CData.h"

#include <map>
#include <vector>

using ScriptVariables = std::map<int, Vexa::CData>;

namespace ScriptExpression
{

// The integer value of an expression; malformed input gives 0 where a value is missing, never a fault.
int Evaluate(const Vexa::mstring& text, const ScriptVariables& variables,
             const std::vector<Vexa::mstring>& args);

// The text with "[N]" replaced by variable N and, when args is given (a sub-task), "{N}" by argument N.
Vexa::mstring Expand(const Vexa::mstring& text, const ScriptVariables& variables,
                     const std::vector<Vexa::mstring>* args);

// The decimal reading of a text: leading blanks, a sign, then digits; 0 without digits. Saturates at
// the int range.
int ReadInt(const Vexa::mchar* begin, const Vexa::mchar* end);
int ReadInt(const Vexa::mstring& text);

// A number value: its decimal text and the number flag.
Vexa::CData MakeInt(int value);
// A variable's value read as an integer: the decimal reading of its text.
inline int ToInt(const Vexa::CData& data)
{
    return ReadInt(data.text);
}

} // namespace ScriptExpression
