#pragma once
// The adventure scene's message window: the speaker's name and the page's text, revealed character by
// character, small ruby text over annotated words, the whole block centred on the window, the window
// picture with its row of eight buttons, and the "textwindow" element of the engine state.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

namespace Vexa
{
class CGraphic;
class CKeybord;
class CMouse;
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

class CTextWindow
{
public:
    // One piece of text drawn with one font; a piece whose text is one line feed is a line break.
    struct TEXTDATA
    {
        boost::shared_ptr<Vexa::IFont> textFont;
        boost::shared_ptr<Vexa::IFont> rubyFont;
        Vexa::mstring text;
        Vexa::mstring ruby;
        int drawWidth = 0;
        int drawHeight = 0;
    };

    // One text drawing call of the page: DrawString of text from position, count characters
    // (negative for all).
    struct TEXTDRAW
    {
        Vexa::POINT2DF position;
        boost::shared_ptr<Vexa::IFont> font;
        Vexa::mstring text;
        int count = -1;
    };

    // A save holding more line heights or pieces than this is damaged.
    static constexpr int MAX_SAVED_ENTRIES = 1000;
    static constexpr int BUTTON_COUNT = 8;

    CTextWindow() = default;
    CTextWindow(const CTextWindow&) = delete;
    CTextWindow& operator=(const CTextWindow&) = delete;

    void Initialize(Vexa::CGraphic* graphic, Vexa::CMouse* mouse, Vexa::CKeybord* keybord);

    // 1 and 2 name the window pictures; any other type has none.
    void SetWindowType(int type);
    void SetTextFont(int w, int h);
    void SetNameFont(int w, int h);
    void SetFontFace(const Vexa::mstring& face);

    // The fonts the window would make for a cell size (the page look-ahead measures with them).
    void CreateTextFonts(int w, int h, boost::shared_ptr<Vexa::IFont>& text,
                         boost::shared_ptr<Vexa::IFont>& ruby) const;
    boost::shared_ptr<Vexa::IFont> CreateNameFont(int w, int h) const;

    void SetText(const Vexa::mstring& text);
    void Clear();
    void CalcLayout(const boost::shared_ptr<Vexa::IFont>& nameFont, const Vexa::mstring& name,
                    const std::vector<TEXTDATA>& runs);

    void Update();
    void Draw(Vexa::CGraphic& graphic);
    // The text drawing calls Draw makes, in order: the name, then each piece's text and ruby.
    std::vector<TEXTDRAW> MakeTextDraws() const;
    // Characters shown now: the reveal counter's value, less 1 once it has ended.
    int GetVisibleCount() const;

    bool IsMouseOver() const { return m_IsButtonActive && m_IsMouseOver; }
    Vexa::mstring GetName() const { return m_Name; }
    Vexa::mstring GetText() const;
    Vexa::mstring GetCaptionText() const;
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);

    // The reader stands on the first child of "textwindow"; the writer is inside it.
    void Load(Vexa::CXMLReader& reader);
    void Save(Vexa::CXMLWriter& writer);

    const std::vector<TEXTDATA>& GetPieces() const { return m_Pieces; }
    const std::vector<int>& GetLineHeights() const { return m_LineHeights; }
    int GetTextX() const { return m_TextX; }
    int GetTextY() const { return m_TextY; }
    int GetWindowType() const { return m_WindowType; }
    const Vexa::mstring& GetFontFace() const { return m_Face; }
    const boost::shared_ptr<Vexa::IFont>& GetTextFont() const { return m_TextFont; }
    const boost::shared_ptr<Vexa::IFont>& GetRubyFont() const { return m_RubyFont; }
    const boost::shared_ptr<Vexa::IFont>& GetNameFont() const { return m_NameFont; }
    Vexa::CTextureFile& GetWindowPicture() { return m_WindowPicture; }
    Vexa::CGUIManager& GetGUIManager() { return m_GUIManager; }

    // Read and written by the engine directly.
    Vexa::CLinearCounter<int> m_TextLength;
    Vexa::mstring m_Name;
    int m_AutoWait = 0;
    int m_Speed = 10;
    int m_AutoWaitPerChar = 0;
    int m_CenterX = 0;
    int m_CenterY = 0;
    std::uint8_t m_Opacity = 153;
    int m_Command = 0;
    bool m_IsButtonActive = true;

private:
    TEXTDATA MakeTextData(const Vexa::mstring& text, const Vexa::mstring& ruby) const;
    int LineHeight(std::size_t line) const;
    // Calls draw(position, font, text, count, is ruby) for each text drawing call, in order.
    template <class F> void VisitTextDraws(F&& draw) const;

    Vexa::CGraphic* m_Graphic = nullptr;
    Vexa::CMouse* m_Mouse = nullptr;
    Vexa::CKeybord* m_Keybord = nullptr;
    Vexa::CTextureFile m_WindowPicture;
    Vexa::CGUIManager m_GUIManager;
    std::vector<Vexa::CGUIButton> m_Buttons;
    Vexa::mstring m_Face;
    boost::shared_ptr<Vexa::IFont> m_TextFont;
    boost::shared_ptr<Vexa::IFont> m_RubyFont;
    boost::shared_ptr<Vexa::IFont> m_NameFont;
    std::vector<TEXTDATA> m_Pieces;
    int m_TextX = 0;
    int m_TextY = 0;
    std::vector<int> m_LineHeights;
    int m_WindowType = 1;
    bool m_IsMouseOver = false;
    // Kept between draws so that drawing allocates nothing once they have grown.
    struct DEFERREDRUBY
    {
        Vexa::POINT2DF at;
        const boost::shared_ptr<Vexa::IFont>* font;
        const Vexa::mstring* text;
        int count;
    };
    Vexa::mstring m_DrawBuffer;
    std::vector<DEFERREDRUBY> m_DeferredRubies;
};
