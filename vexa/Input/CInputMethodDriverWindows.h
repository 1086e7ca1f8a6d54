#pragma once
// Input-method driver of the main window. The composition, its cursor and clause, the open flag and
// the candidates live in platform::ime (filled from SDL's text-editing events on the window thread);
// the queries copy them there under its lock, so the game thread may call them. Confirmed strings go
// to the result function on the window thread.

#include "vexa/FrameWork/Windows/IMessageHook.h"
#include "vexa/Input/IInputMethodDriver.h"

#include <mutex>
#include <string>
#include <vector>

namespace Vexa
{

class CInputMethodDriverWindows : public IInputMethodDriver, public IMessageHook
{
public:
    void Attach(HWND window);

    void Open() override;
    void Close() override;
    bool IsOpen() override;
    bool IsComposing() override;
    int GetClauseEnd() override;
    int GetCursorPos() override;
    int GetCandidateCount() override;
    int GetCandidateSelect() override;
    mstring GetCandidateString(int index) override;
    mstring GetCompositionString() override;
    void SetResultFunction(const boost::function<void(const mstring&)>& function) override;
    void SetInputRect(int x, int y, int w, int h) override;

    bool OnMessage(CWindowsMessage& message) override;

    // The cursor position in characters of a byte offset into a composition.
    static int CursorFromByteOffset(const mstring& composition, int byteOffset);

private:
    void UpdateCandidateList();

    HWND m_Window = 0;
    boost::function<void(const mstring&)> m_Result;
    // The last list read stays readable after the candidate window closes.
    std::mutex m_Lock;
    bool m_HasList = false;
    std::vector<std::string> m_Candidates;
    int m_Selection = 0;
};

} // namespace Vexa
