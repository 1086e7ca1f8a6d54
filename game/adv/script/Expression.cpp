/*
 * Reads a script argument in two ways. Evaluate takes it as an integer expression in three passes:
 * Filter reduces the text to digits and operator characters and puts in variables and arguments,
 * ToPostfix reorders that into operand and operator tokens, and Run works them off on a stack.
 * Expand takes it as text and only puts the values in. Both find the number inside a bracket with
 * ReadInt. Nothing is kept between calls, and the variables and arguments passed in are only read.
 */
#include "game/adv/script/Expression.h"

#include "vexa/Auxiliary/String.h"

#include <climits>
#include <cstdint>
#include <string>

namespace ScriptExpression
{

namespace
{
using Vexa::mchar;
using Vexa::mstring;

// Tokens of the postfix form.
enum TOKEN
{
    // The numeric order matters: ToPostfix tells binary arithmetic from signs with token <
    // TOKEN_PLUS, and Run picks out the one-operand tokens as the range TOKEN_PLUS to TOKEN_NOT.
    TOKEN_OPERAND = 100,
    TOKEN_START = 101,
    TOKEN_OPEN = 103,
    TOKEN_ADD = 105,
    TOKEN_SUB = 106,
    TOKEN_MUL = 107,
    TOKEN_DIV = 108,
    TOKEN_PLUS = 109,
    TOKEN_MINUS = 110,
    TOKEN_NOT = 111,
    TOKEN_EQ = 112,
    TOKEN_NE = 113,
    TOKEN_GE = 114,
    TOKEN_LE = 115,
    TOKEN_GT = 116,
    TOKEN_LT = 117,
};

// Comparisons, '(' and the start token all get 0, below the arithmetic operators, so popWhile
// stops at them. In "3=1+2" the '+' therefore stays above the '=' and is worked out first, giving
// 1.
int Precedence(int token)
{
    switch (token)
    {
    case TOKEN_ADD:
    case TOKEN_SUB:
        return 1;
    case TOKEN_MUL:
    case TOKEN_DIV:
        return 2;
    case TOKEN_PLUS:
    case TOKEN_MINUS:
    case TOKEN_NOT:
        return 3;
    default:
        return 0;
    }
}

bool IsDigit(mchar c)
{
    return c >= '0' && c <= '9';
}

// Blanks are not kept, so the digits on either side of one join: "1 2" is read as 12.
bool IsKept(mchar c)
{
    switch (c)
    {
    case '!':
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
        return true;
    default:
        return IsDigit(c);
    }
}

// A negative value brings its '-' along, which ToPostfix then reads as a sign: "5-[1]" with
// variable 1 at -3 becomes "5--3" and gives 8.
void AppendInt(std::string& out, int value)
{
    out += std::to_string(value);
}

// Step 1: the characters an expression is made of. Substitutions are made only in the argument's own
// text; what they put in is filtered but never substituted again.
void Filter(std::string& out, const mchar* p, const mchar* end, const ScriptVariables* variables,
            const std::vector<mstring>* args)
{
    while (p < end)
    {
        const mchar c = *p;
        if (IsKept(c))
        {
            out.push_back(static_cast<char>(c));
            ++p;
        }
        else if ((c == '[' || c == '{') && variables)
        {
            // The first closer ends the reference, so brackets do not nest.
            const mchar close = c == '[' ? ']' : '}';
            const mchar* q = p + 1;
            while (q < end && *q != close)
                ++q;
            // Without its closer the rest is dropped.
            if (q == end)
                return;
            // The number is read by ReadInt, not evaluated: "[1+2]" means variable 1 and "[]"
            // means variable 0.
            const int n = ReadInt(p + 1, q);
            if (c == '[')
            {
                // An unset variable counts as 0, while an argument number outside the list puts in
                // nothing at all.
                const auto it = variables->find(n);
                AppendInt(out, it == variables->end() ? 0 : ToInt(it->second));
            }
            else if (n >= 0 && static_cast<std::size_t>(n) < args->size())
            {
                const mstring& arg = (*args)[static_cast<std::size_t>(n)];
                // With both pointers null the brackets inside the argument are merely dropped, so
                // an argument "[5]" contributes the digit 5 and the recursion goes one level deep.
                // The null variables also keep the null args from being dereferenced.
                Filter(out, arg.data(), arg.data() + arg.size(), nullptr, nullptr);
            }
            p = q + 1;
        }
        else if ((c == 'g' || c == 'l') && p + 1 < end && (p[1] == 'e' || p[1] == 't'))
        {
            // ReadTag ends a tag at its first '>', so a tag's argument cannot hold that sign
            // itself; "ge" and "gt" stand for it, as "le" and "lt" do for the other direction.
            out.push_back(c == 'g' ? '>' : '<');
            if (p[1] == 'e')
                out.push_back('=');
            p += 2;
        }
        else
        {
            ++p;
        }
    }
}

struct Token
{
    int kind;
    int value;
};

// A run of digits, saturated at INT_MAX.
int ReadDigits(const std::string& text, std::size_t& i)
{
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        // Digits past the limit are still consumed but no longer added. The largest value reached
        // is INT_MAX * 10 + 9, well within 64 bits.
        if (value <= INT_MAX)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Step 2: postfix order. Comparisons are pushed without popping and ')' keeps its '(' on the stack;
// scripts depend on both.
void ToPostfix(const std::string& text, std::vector<Token>& output)
{
    std::vector<int> stack;
    stack.reserve(16);
    // Stays at the bottom until the final emptying: its precedence of 0 stops popWhile, and ')'
    // stops at it by name.
    stack.push_back(TOKEN_START);
    // Inclusive pops operators of equal precedence too: in "8-3-2" the first '-' goes out before
    // the second is pushed, giving (8-3)-2 = 3. Signs ask for a precedence above 3, which no token
    // has, so they pop nothing.
    auto popWhile = [&](int precedence, bool inclusive)
    {
        while (!stack.empty())
        {
            const int top = Precedence(stack.back());
            if (inclusive ? top < precedence : top <= precedence)
                break;
            output.push_back({stack.back(), 0});
            stack.pop_back();
        }
    };
    // Tells a binary '+', '-' or '!' from a unary one. A run of digits sets it, and its continue
    // skips the reset at the end of the loop.
    bool afterOperand = false;
    std::size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
        {
            output.push_back({TOKEN_OPERAND, ReadDigits(text, i)});
            afterOperand = true;
            continue;
        }
        ++i;
        int token = 0;
        switch (c)
        {
        case '(':
            stack.push_back(TOKEN_OPEN);
            break;
        case ')':
            // Down to the '(' or, without one, to the start token; both stay.
            while (!stack.empty() && stack.back() != TOKEN_OPEN && stack.back() != TOKEN_START)
            {
                output.push_back({stack.back(), 0});
                stack.pop_back();
            }
            break;
        case '+':
        case '-':
        case '*':
        case '/':
            if (c == '*' || c == '/')
                token = c == '*' ? TOKEN_MUL : TOKEN_DIV;
            else if (afterOperand)
                token = c == '+' ? TOKEN_ADD : TOKEN_SUB;
            else
                token = c == '+' ? TOKEN_PLUS : TOKEN_MINUS;
            // Binary operators are left-associative; unary ones are right-associative, so "--4" is 4.
            popWhile(Precedence(token), token < TOKEN_PLUS);
            stack.push_back(token);
            break;
        case '!':
            if (afterOperand)
            {
                if (i < text.size() && text[i] == '=')
                    ++i;
                // Pushed without popping, like the comparisons below: "1+2!=3" puts '!=' out ahead
                // of '+', so it is read as 1+(2!=3) and gives 2.
                stack.push_back(TOKEN_NE);
            }
            else
            {
                stack.push_back(TOKEN_NOT);
            }
            break;
        case '=':
        case '>':
        case '<':
        {
            // A second '=' is swallowed here, so "=" and "==" mean the same.
            const bool withEqual = i < text.size() && text[i] == '=';
            if (withEqual)
                ++i;
            if (c == '=')
                token = TOKEN_EQ;
            else if (c == '>')
                token = withEqual ? TOKEN_GE : TOKEN_GT;
            else
                token = withEqual ? TOKEN_LE : TOKEN_LT;
            stack.push_back(token);
            break;
        }
        default:
            break;
        }
        afterOperand = false;
    }
    // Bracket and start tokens go out with the rest; Run passes over them.
    while (!stack.empty())
    {
        output.push_back({stack.back(), 0});
        stack.pop_back();
    }
}

// Keeps the low 32 bits, so INT_MAX + 1 becomes INT_MIN. Callers compute in 64 bits, where a sum
// or product of two ints cannot overflow.
int Wrap(std::int64_t value)
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Step 3: evaluation; a missing operand is 0.
int Run(const std::vector<Token>& tokens)
{
    std::vector<int> stack;
    stack.reserve(tokens.size());
    auto pop = [&stack]
    {
        if (stack.empty())
            return 0;
        const int v = stack.back();
        stack.pop_back();
        return v;
    };
    for (const Token& t : tokens)
    {
        if (t.kind == TOKEN_OPERAND)
        {
            stack.push_back(t.value);
            continue;
        }
        if (t.kind == TOKEN_START || t.kind == TOKEN_OPEN)
            continue;
        if (t.kind >= TOKEN_PLUS && t.kind <= TOKEN_NOT)
        {
            const int v = pop();
            if (t.kind == TOKEN_PLUS)
                stack.push_back(v);
            else if (t.kind == TOKEN_MINUS)
                stack.push_back(Wrap(-static_cast<std::int64_t>(v)));
            else
                stack.push_back(v == 0 ? 1 : 0);
            continue;
        }
        // The right operand was pushed last and comes off first. A lone value therefore becomes
        // the right one: "5-" is worked out as 0 - 5 = -5.
        const std::int64_t right = pop();
        const std::int64_t left = pop();
        int result = 0;
        switch (t.kind)
        {
        case TOKEN_ADD:
            result = Wrap(left + right);
            break;
        case TOKEN_SUB:
            result = Wrap(left - right);
            break;
        case TOKEN_MUL:
            result = Wrap(left * right);
            break;
        case TOKEN_DIV:
            // Division by zero gives 0; INT_MIN / -1 wraps back to INT_MIN.
            result = right == 0 ? 0 : Wrap(left / right);
            break;
        case TOKEN_EQ:
            result = left == right;
            break;
        case TOKEN_NE:
            result = left != right;
            break;
        case TOKEN_GE:
            result = left >= right;
            break;
        case TOKEN_LE:
            result = left <= right;
            break;
        case TOKEN_GT:
            result = left > right;
            break;
        case TOKEN_LT:
            result = left < right;
            break;
        default:
            break;
        }
        stack.push_back(result);
    }
    // Where operands are left over, the last one is the result; an empty text gives 0.
    return stack.empty() ? 0 : stack.back();
}
} // namespace

// Reading stops at the first character that does not fit, without an error: "12ab" is 12 and "ab"
// is 0.
int ReadInt(const mchar* p, const mchar* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    std::int64_t value = 0;
    // Below zero one more is allowed, 2147483648, so that INT_MIN can be read. Clamping after each
    // digit keeps the next multiplication within 64 bits.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    while (p < end && IsDigit(*p))
    {
        value = value * 10 + static_cast<std::int64_t>(*p - '0');
        if (value > limit)
            value = limit;
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}

int ReadInt(const mstring& text)
{
    return ReadInt(text.data(), text.data() + text.size());
}

Vexa::CData MakeInt(int value)
{
    Vexa::CData data;
    data.text = Vexa::String::FromInt(value);
    data.number = 1;
    return data;
}

// For example, "2+[1]*4" with variable 1 at 3 is filtered to "2+3*4", ordered as 2 3 4 * + and
// worked out as 14.
int Evaluate(const mstring& text, const ScriptVariables& variables, const std::vector<mstring>& args)
{
    std::string filtered;
    filtered.reserve(text.size() + 8);
    Filter(filtered, text.data(), text.data() + text.size(), &variables, &args);
    std::vector<Token> tokens;
    tokens.reserve(filtered.size() + 2);
    ToPostfix(filtered, tokens);
    return Run(tokens);
}

// What is put in goes straight to the output and is not scanned again, so a bracket inside a value
// stays as text. With args null a '{' is an ordinary character.
mstring Expand(const mstring& text, const ScriptVariables& variables, const std::vector<mstring>* args)
{
    mstring out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n)
    {
        const mchar c = text[i];
        if (c == '[' || (c == '{' && args))
        {
            const std::size_t close = text.find(c == '[' ? mchar(']') : mchar('}'), i + 1);
            // Without its closer the rest is copied as it stands.
            if (close == mstring::npos)
            {
                out.append(text, i, mstring::npos);
                break;
            }
            const int number = ReadInt(text.data() + i + 1, text.data() + close);
            if (c == '[')
            {
                const auto it = variables.find(number);
                // An unset variable leaves nothing in the text, where Evaluate would count it as
                // 0.
                if (it != variables.end())
                    out += it->second.number ? Vexa::String::FromInt(ToInt(it->second)) : it->second.text;
            }
            else if (number >= 0 && static_cast<std::size_t>(number) < args->size())
            {
                out += (*args)[static_cast<std::size_t>(number)];
            }
            i = close + 1;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

} // namespace ScriptExpression
