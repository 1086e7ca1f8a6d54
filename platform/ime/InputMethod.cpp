/*
 * Keeps one process-wide copy of the input method's state behind a single mutex. Compose turns
 * UTF-8 text and character positions into Shift-JIS text and byte offsets, and both
 * SetCompositionUtf8 and InjectComposition go through it, so injected text takes the same path as
 * typed text. The getters return copies, which stay usable while the state changes. SetInputRect
 * and TakeInputRect pass a rectangle on through a pending flag.
 */
#include "platform/ime/InputMethod.h"

#include "platform/text/ShiftJis.h"

#include <mutex>

namespace platform::ime
{

namespace
{
std::mutex g_Lock;
Composition g_Composition;
Candidates g_Candidates;
std::string g_Result;
bool g_Open = true;
bool g_RectPending = false;
int g_Rect[4] = {0, 0, 0, 0};

// Byte offset in the Shift-JIS form of the first chars characters of utf8.
int SjisOffset(const std::string& utf8, int chars)
{
    // Walks whole UTF-8 sequences, then converts that prefix and measures it. For "aあb" and 2
    // characters, i goes 1, then 4, and the prefix "aあ" is 3 bytes in Shift-JIS.
    std::size_t i = 0;
    int counted = 0;
    while (i < utf8.size() && counted < chars)
    {
        i += text::Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        ++counted;
    }
    // A sequence cut short at the end can carry i past the text.
    if (i > utf8.size())
        i = utf8.size();
    return static_cast<int>(text::Utf8ToSjis(utf8.substr(0, i)).size());
}

void Compose(const std::string& utf8, int cursorChars, int selectionChars)
{
    // Built in a local before the lock is taken, so readers see the old composition or the new
    // one, not a mixture, and don't wait for the conversion.
    Composition c;
    c.composing = true;
    c.text = text::Utf8ToSjis(utf8);
    c.cursorBytes = SjisOffset(utf8, cursorChars < 0 ? 0 : cursorChars);
    c.clauseEndBytes = selectionChars > 0 ? SjisOffset(utf8, cursorChars + selectionChars) : 0;
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Composition = c;
}
} // namespace

Composition GetComposition()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    return g_Composition;
}

bool IsComposing()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    return g_Composition.composing;
}

void SetCompositionUtf8(const std::string& utf8, int cursorChars, int selectionChars)
{
    Compose(utf8, cursorChars, selectionChars);
}

void EndComposition()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Composition = Composition();
}

void SetResult(const std::string& sjis)
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Result = sjis;
}

std::string GetResult()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    return g_Result;
}

bool IsOpen()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    return g_Open;
}

void SetOpen(bool open)
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Open = open;
}

Candidates GetCandidates()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    return g_Candidates;
}

void InjectComposition(const std::string& utf8, int cursorChars, int selectionChars)
{
    Compose(utf8, cursorChars, selectionChars);
}

void InjectCandidates(const Candidates& candidates)
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Candidates = candidates;
}

void Reset()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Composition = Composition();
    g_Candidates = Candidates();
    g_Result.clear();
    g_Open = true;
    // g_Rect keeps its old numbers; with the flag down TakeInputRect doesn't hand them out.
    g_RectPending = false;
}

void SetInputRect(int x, int y, int w, int h)
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Rect[0] = x;
    g_Rect[1] = y;
    g_Rect[2] = w;
    g_Rect[3] = h;
    g_RectPending = true;
}

bool TakeInputRect(int& x, int& y, int& w, int& h)
{
    std::lock_guard<std::mutex> guard(g_Lock);
    // Each request is handed out once, and several made between two takes collapse into the last.
    // With none pending the arguments stay untouched.
    if (!g_RectPending)
        return false;
    x = g_Rect[0];
    y = g_Rect[1];
    w = g_Rect[2];
    h = g_Rect[3];
    g_RectPending = false;
    return true;
}

} // namespace platform::ime
