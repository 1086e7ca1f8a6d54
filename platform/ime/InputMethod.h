#pragma once
// The input method's state as SDL reports it: the composition being typed (SDL_TEXTEDITING), its
// cursor and first clause, the string confirmed last (SDL_TEXTINPUT), the open flag, and the
// candidate list. SDL2 reports no candidate list, so it stays empty (the input method shows its own
// window) unless a test injects one. Texts are Shift-JIS; positions are byte offsets into them, as the
// Windows input method reports them. The window thread writes; any thread reads a copy.

#include <string>
#include <vector>

namespace platform::ime
{

struct Composition
{
    bool composing = false;
    std::string text;       // Shift-JIS
    int cursorBytes = 0;    // byte offset of the cursor in text
    int clauseEndBytes = 0; // byte offset where the first clause ends; 0 when none is known
};

struct Candidates
{
    std::vector<std::string> strings; // Shift-JIS
    int selection = 0;
};

Composition GetComposition();
bool IsComposing();
// Window thread (event translation). Text and the character positions are UTF-8 as SDL gives them.
void SetCompositionUtf8(const std::string& utf8, int cursorChars, int selectionChars);
void EndComposition();

void SetResult(const std::string& sjis);
std::string GetResult();

bool IsOpen();
void SetOpen(bool open);

Candidates GetCandidates();

// Test hooks: a composition and a candidate list as an input method would report them.
void InjectComposition(const std::string& utf8, int cursorChars, int selectionChars);
void InjectCandidates(const Candidates& candidates);
// Back to the state at start (tests).
void Reset();

// Where the input method should show its own windows (client coordinates); applied by the window
// thread at its next pump.
void SetInputRect(int x, int y, int w, int h);
bool TakeInputRect(int& x, int& y, int& w, int& h);

} // namespace platform::ime
