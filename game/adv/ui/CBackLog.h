#pragma once
// The back-log: every finished page of the adventure scene (speaker, text, the voices played on it),
// shown as a scrollable list over the scene; clicking a page replays its voices. Never saved.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/GUI/CGUISliderVH.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/Color.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <deque>
#include <vector>

namespace Vexa
{
class CGraphic;
class CKeybord;
class CMouse;
} // namespace Vexa

// The look of one row: the speaker and the page text, yellow while focused.
class BackLogLabelButtonListener : public Vexa::CGUIButton::Listener
{
public:
    explicit BackLogLabelButtonListener(const boost::shared_ptr<Vexa::IFont>& font) : m_Font(font) {}

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsFocus = true; }
    void OnFocusOut() override { m_IsFocus = false; }

    // Yellow while focused and enabled, else white.
    Vexa::COLOR_A8R8G8B8 GetColour() const;
    void SetPage(const Vexa::mstring& name, const Vexa::mstring& text);
    const Vexa::mstring& GetName() const { return m_Name; }
    const Vexa::mstring& GetText() const { return m_Text; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetNameWidth() const { return m_NameWidth; }

private:
    boost::shared_ptr<Vexa::IFont> m_Font;
    Vexa::mstring m_Name;
    Vexa::mstring m_Text;
    int m_Width = 0;
    int m_Height = 0;
    int m_NameWidth = 0;
    bool m_IsFocus = false;
};

class CBackLog
{
public:
    struct LOGDATA
    {
        Vexa::mstring name;
        Vexa::mstring text;
        std::vector<Vexa::mstring> voices;
    };

    static constexpr int ROW_COUNT = 19;
    // The oldest pages go beyond this many.
    static constexpr std::size_t MAX_ENTRIES = 1000;

    CBackLog() = default;
    virtual ~CBackLog() = default;
    CBackLog(const CBackLog&) = delete;
    CBackLog& operator=(const CBackLog&) = delete;

    void Initialize(Vexa::CMouse* mouse, Vexa::CKeybord* keybord, Vexa::CGraphic* graphic);
    // Appends a finished page, dropping the oldest past MAX_ENTRIES.
    void AddEntry(const LOGDATA& entry);
    void Open();
    void Update();
    void Draw(Vexa::CGraphic& graphic);
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);
    void ScrollUp();
    void ScrollDown();
    void Refresh();
    // Ends a voice replay: the replay sound stops and lets go of its file.
    void EndReplay();

    bool IsClosing() const { return m_IsClosing; }
    const std::deque<LOGDATA>& GetEntries() const { return m_Entries; }
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    int GetReplayState() const { return m_ReplayState; }
    int GetReplayEntry() const { return m_ReplayEntry; }
    int GetReplayVoice() const { return m_ReplayVoice; }
    Vexa::CGUISliderVH& GetSlider() { return m_Slider[0]; }
    std::vector<Vexa::CGUIButton>& GetArrows() { return m_Arrows; }
    std::vector<Vexa::CGUIButton>& GetRows() { return m_Rows; }
    Vexa::CGUIManager& GetGUIManager() { return m_GUIManager; }

protected:
    // The replay voice; tests stand in here.
    virtual void LoadVoice(const Vexa::mstring& name);
    virtual bool IsVoiceLoading();
    virtual void PlayVoice();
    virtual bool IsVoicePlaying();

private:
    Vexa::CGUIManager m_GUIManager;
    std::vector<Vexa::CGUIButton> m_Arrows;
    std::vector<Vexa::CGUISliderVH> m_Slider;
    std::vector<Vexa::CGUIButton> m_Rows;
    Vexa::CTextureFile m_Picture;
    Vexa::CMouse* m_Mouse = nullptr;
    Vexa::CKeybord* m_Keybord = nullptr;
    bool m_IsClosing = false;
    std::deque<LOGDATA> m_Entries;
    int m_ReplayEntry = 0;
    int m_ReplayVoice = -1;
    int m_ReplayState = 0;
    Vexa::CSoundObject m_ReplaySound;
};
