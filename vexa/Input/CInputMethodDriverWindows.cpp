/*
 * Answers queries about the input method from platform::ime and handles the window's IME messages.
 * Composition queries take a fresh copy each time. Candidate queries first run
 * UpdateCandidateList, which stores a non-empty platform list under m_Lock and otherwise leaves
 * the previous one in place. Confirmed text takes the other path: OnMessage fetches it and calls
 * the result function. Platform text is converted by String::FromSJIS before it leaves the class.
 */
#include "vexa/Input/CInputMethodDriverWindows.h"

#include "vexa/Auxiliary/String.h"

#include "platform/ime/InputMethod.h"

namespace Vexa
{

void CInputMethodDriverWindows::Attach(HWND window)
{
    m_Window = window;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_HasList = false;
        m_Candidates.clear();
        m_Selection = 0;
    }
    // Dropping the earlier registration first lets Attach be called again for another window.
    UnregisterHook();
    RegisterHook(window);
}

void CInputMethodDriverWindows::Open()
{
    if (!IsOpen())
        platform::ime::SetOpen(true);
}

void CInputMethodDriverWindows::Close()
{
    // Text input stays started, so plain typing still arrives; the flag only tells the game.
    if (IsOpen())
        platform::ime::SetOpen(false);
}

bool CInputMethodDriverWindows::IsOpen()
{
    return platform::ime::IsOpen();
}

bool CInputMethodDriverWindows::IsComposing()
{
    return platform::ime::IsComposing();
}

int CInputMethodDriverWindows::GetClauseEnd()
{
    return platform::ime::GetComposition().clauseEndBytes;
}

mstring CInputMethodDriverWindows::GetCompositionString()
{
    const platform::ime::Composition c = platform::ime::GetComposition();
    // Without a running composition any leftover text is ignored.
    if (!c.composing || c.text.empty())
        return mstring();
    return String::FromSJIS(c.text);
}

// Walks the string and spends one byte on a character up to 0xFF and two on any other. For one
// ASCII letter followed by two kanji, offset 3 gives 1 + 2 bytes and so position 2. An offset past
// the end gives the string's length, and zero or less gives 0.
int CInputMethodDriverWindows::CursorFromByteOffset(const mstring& composition, int byteOffset)
{
    int count = 0;
    for (std::size_t i = 0; byteOffset > 0 && i < composition.size(); ++i)
    {
        byteOffset -= composition[i] <= 0xFF ? 1 : 2;
        ++count;
    }
    return count;
}

void CInputMethodDriverWindows::SetInputRect(int x, int y, int w, int h)
{
    platform::ime::SetInputRect(x, y, w, h);
}

int CInputMethodDriverWindows::GetCursorPos()
{
    const platform::ime::Composition c = platform::ime::GetComposition();
    return CursorFromByteOffset(String::FromSJIS(c.text), c.cursorBytes);
}

int CInputMethodDriverWindows::GetCandidateCount()
{
    // A list the platform holds (injected by tests; SDL reports none) is taken as a notification would.
    UpdateCandidateList();
    // Taken only after UpdateCandidateList, which locks m_Lock itself; std::mutex is not
    // recursive.
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_HasList ? static_cast<int>(m_Candidates.size()) : 0;
}

int CInputMethodDriverWindows::GetCandidateSelect()
{
    // A list the platform holds (injected by tests; SDL reports none) is taken as a notification would.
    UpdateCandidateList();
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_HasList ? m_Selection : 0;
}

mstring CInputMethodDriverWindows::GetCandidateString(int index)
{
    // A list the platform holds (injected by tests; SDL reports none) is taken as a notification would.
    UpdateCandidateList();
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_HasList || index < 0 || index >= static_cast<int>(m_Candidates.size()))
        return mstring();
    return String::FromSJIS(m_Candidates[static_cast<std::size_t>(index)]);
}

void CInputMethodDriverWindows::SetResultFunction(const boost::function<void(const mstring&)>& function)
{
    m_Result = function;
}

void CInputMethodDriverWindows::UpdateCandidateList()
{
    // Fetched before locking, so m_Lock is held just for the copy into the members.
    const platform::ime::Candidates list = platform::ime::GetCandidates();
    if (list.strings.empty())
        return;
    std::lock_guard<std::mutex> guard(m_Lock);
    m_HasList = true;
    m_Candidates = list.strings;
    m_Selection = list.selection;
}

bool CInputMethodDriverWindows::OnMessage(CWindowsMessage& message)
{
    switch (message.message)
    {
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        return false;
    case WM_IME_COMPOSITION:
        if (message.lParam & GCS_RESULTSTR)
        {
            const std::string result = platform::ime::GetResult();
            // An empty result calls nothing and returns true, unlike the other composition
            // messages.
            if (result.empty())
                return true;
            if (m_Result)
                m_Result(String::FromSJIS(result));
        }
        return false;
    case WM_IME_SETCONTEXT:
        // Changes the caller's message in place; the cleared flags ask the system not to draw its
        // own composition, guideline and candidate windows.
        message.lParam &= ~(ISC_SHOWUICOMPOSITIONWINDOW | ISC_SHOWUIGUIDELINE | ISC_SHOWUIALLCANDIDATEWINDOW);
        return true;
    case WM_IME_NOTIFY:
        switch (message.wParam)
        {
        case IMN_OPENSTATUSWINDOW:
        case IMN_CLOSESTATUSWINDOW:
            return false;
        case IMN_OPENCANDIDATE:
        case IMN_CHANGECANDIDATE:
        case IMN_CLOSECANDIDATE:
            // Closing is handled like opening: if the platform's list is empty by then, the stored
            // one stays.
            UpdateCandidateList();
            return false;
        default:
            return true;
        }
    default:
        return true;
    }
}

} // namespace Vexa
