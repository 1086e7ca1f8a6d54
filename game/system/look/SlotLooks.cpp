/*
 * Draws and hit-tests the radio buttons, save slots and comment box of the slot screens. Focus
 * callbacks set flags that the Draw methods read, and points given to IsCollision are relative to
 * the widget's position. A slot starts loading its frames when made and its thumbnail in
 * ShowThumbnail; Draw then polls both each time and leaves out what is not ready. The comment box
 * places its caret by TextPrefixWidth, which has to agree with the font that Draw creates.
 */
#include "game/system/look/SlotLooks.h"

#include "game/app/scene/LoadPoll.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Input/IInputMethodDriver.h"

using namespace Vexa;

namespace
{
constexpr RECT2DI PROTECT_FRAME{545, 540, 105, 85};
constexpr RECT2DI CHECKED_FRAME{650, 540, 105, 85};
constexpr POINT2DF FRAME_CENTRE{52, 42};
constexpr COLOR_A8R8G8B8 WHITE{255, 255, 255, 255};
constexpr COLOR_A8R8G8B8 BLACK{0, 0, 0, 255};
constexpr COLOR_A8R8G8B8 FOCUSED_TEXT{172, 254, 56, 255}; // R 56 G 254 B 172
constexpr int FONT_H = 16;

POINT2DF At(const POINT2DI& p)
{
    return POINT2DF{static_cast<float>(p.x), static_cast<float>(p.y)};
}
} // namespace

int TextPrefixWidth(const mstring& text, int n)
{
    int width = 0;
    // One unit of at most 255 followed by one above it gives 8 + 16 = 24 for n = 2. A negative n
    // gives 0.
    for (std::size_t i = 0; i < text.size() && static_cast<int>(i) < n; ++i)
        width += text[i] <= 255 ? 8 : 16;
    return width;
}

// ---- Radio ------------------------------------------------------------------------------------------

bool SaveRadioButtonListener::IsCollision(const POINT2DI& point)
{
    // Squares are compared to avoid a root: 18 * 18 = 324. The edge is outside, so (18, 0) misses
    // while (17, 5), with 314, hits.
    return point.x * point.x + point.y * point.y < 324;
}

void SaveRadioButtonListener::Draw(const POINT2DI& position, CGraphic& graphic)
{
    if (!m_pTexture)
        return;
    const CGUIRadioButton* button = GetWidget();
    // Without a widget the button is drawn as unchecked.
    const RECT2DI& rect = button && button->GetCheck() ? m_Checked : m_Unchecked;
    const float scale = m_IsFocused ? 1.1f : 1.0f;
    graphic.DrawTextureScaled(*m_pTexture, At(position), rect,
                              POINT2DF{static_cast<float>(rect.w / 2), static_cast<float>(rect.h / 2)}, 255,
                              SIZE2DF{scale, scale});
}

// ---- Slot -------------------------------------------------------------------------------------------

SaveRadioButtonListener2::SaveRadioButtonListener2()
{
    m_Frames.LoadFile(String::FromASCII("system\\save\\Parts01.png"));
}

SaveRadioButtonListener2::~SaveRadioButtonListener2()
{
    m_Thumbnail.Release();
    m_Frames.Release();
}

bool SaveRadioButtonListener2::IsCollision(const POINT2DI& point)
{
    // Both ends are included: -48 to 47 is 96 columns and -36 to 35 is 72 rows, the same area the
    // focus veil covers in Draw.
    return -48 <= point.x && point.x <= 47 && -36 <= point.y && point.y <= 35;
}

void SaveRadioButtonListener2::ShowThumbnail(const mstring& fileName)
{
    if (fileName.empty())
    {
        ReleaseThumbnail();
        return;
    }
    m_Thumbnail.LoadFile(fileName);
    // Set as soon as the load is started, so it means that a picture is wanted, not that it is
    // ready; IsLoading and Draw still poll the thumbnail.
    m_HasThumbnail = true;
}

void SaveRadioButtonListener2::ReleaseThumbnail()
{
    m_Thumbnail.Release();
    m_HasThumbnail = false;
}

bool SaveRadioButtonListener2::IsLoading()
{
    bool loading = IsStillLoading(m_Frames);
    if (m_HasThumbnail)
        loading = IsStillLoading(m_Thumbnail) || loading;
    return loading;
}

void SaveRadioButtonListener2::Draw(const POINT2DI& position, CGraphic& graphic)
{
    // Until the frames are ready the whole slot stays blank, its thumbnail and focus veil
    // included.
    if (IsStillLoading(m_Frames))
        return;
    if (m_HasThumbnail)
    {
        if (!IsStillLoading(m_Thumbnail))
        {
            const SIZE2DI size = m_Thumbnail.GetSize();
            graphic.DrawTexture(m_Thumbnail, At(position), RECT2DI{0, 0, size.w, size.h},
                                POINT2DF{static_cast<float>(size.w / 2), static_cast<float>(size.h / 2)},
                                255);
        }
        // Tested outside the loading check: a protected slot shows its frame while the thumbnail
        // is still on its way, but a slot without a thumbnail never does.
        if (m_Protected)
            graphic.DrawTexture(m_Frames, At(position), PROTECT_FRAME, FRAME_CENTRE, 255);
    }
    if (m_IsFocused)
        graphic.FillRect(
            RECT2DF{static_cast<float>(position.x - 48), static_cast<float>(position.y - 36), 96, 72},
            COLOR_A8R8G8B8{255, 255, 255, 128});
    const CGUIRadioButton* button = GetWidget();
    if (button && button->GetCheck())
        graphic.DrawTexture(m_Frames, At(position), CHECKED_FRAME, FRAME_CENTRE, 255);
}

// ---- Comment ----------------------------------------------------------------------------------------

SaveFepListener::SaveFepListener()
{
    m_Caret.start = 0;
    // Two values spread over 60 steps: 0 for the first 30, when IsCaretShown is true, and 1 for
    // the rest.
    m_Caret.end = 2;
    m_Caret.step = 60;
    m_Caret.nowstep = 0;
}

bool SaveFepListener::IsCollision(const POINT2DI& point)
{
    return 0 <= point.x && point.x < 540 && 0 <= point.y && point.y < 16;
}

void SaveFepListener::UpdateFrame()
{
    ++m_Caret.nowstep;
    // The wrap keeps nowstep within 0 to 59. The count also runs without focus; OnFocusIn sets it
    // back to 0, so a newly focused box starts with its caret visible.
    if (m_Caret.nowstep >= m_Caret.step)
    {
        ++m_PeriodCount;
        m_Caret.nowstep = 0;
    }
}

void SaveFepListener::Draw(const POINT2DI& position, CGraphic& graphic, const CGUITextBox::DRAWINFO& info)
{
    // Created on the first draw, where a CGraphic is at hand, and then kept. The 8 x 16 size is
    // what TextPrefixWidth counts with; changing only one of them moves the caret off the text.
    if (!m_Font)
        m_Font = graphic.CreateDefaultFont(SIZE2DI{8, FONT_H}, true);
    graphic.DrawString(At(position), m_Font, m_IsFocused ? FOCUSED_TEXT : WHITE, info.text, -1,
                       CGraphic::STRINGLAYOUT_LEFT);
    if (!m_IsFocused)
        return;
    // With the box at x 100 and the cursor after three single-width units, caretX is 100 + 24 =
    // 124.
    const int caretX = position.x + TextPrefixWidth(info.text, info.cursor);
    IInputMethodDriver* ime = info.ime ? info.ime->driver.get() : nullptr;
    if (ime)
        ime->SetInputRect(caretX, position.y, 8, FONT_H); // the input method's own window beside the caret
    // An open input method replaces the blinking caret altogether, hence the return at the end of
    // this block.
    if (ime && ime->IsOpen())
    {
        const mstring composition = ime->GetCompositionString();
        if (!composition.empty())
        {
            const int width = TextPrefixWidth(composition, static_cast<int>(composition.size()));
            // The panel goes down before the composition, which is black and covers any text to
            // the right of the caret.
            graphic.FillRectAt(POINT2DF{static_cast<float>(caretX), static_cast<float>(position.y)},
                               SIZE2DF{static_cast<float>(width), static_cast<float>(FONT_H)}, WHITE);
            graphic.DrawString(POINT2DF{static_cast<float>(caretX), static_cast<float>(position.y)}, m_Font,
                               BLACK, composition, -1, CGraphic::STRINGLAYOUT_LEFT);
        }
        // The cursor position counts units within the composition. From caretX 124 with two
        // double-width units before it, the bar is drawn at 124 + 32 - 3 = 153. An empty
        // composition puts it at caretX - 3.
        const int bar = caretX + TextPrefixWidth(composition, ime->GetCursorPos()) - 3;
        graphic.DrawString(POINT2DF{static_cast<float>(bar), static_cast<float>(position.y)}, m_Font, BLACK,
                           String::FromASCII("|"), -1, CGraphic::STRINGLAYOUT_LEFT);
        return;
    }
    if (IsCaretShown())
        graphic.DrawString(POINT2DF{static_cast<float>(caretX - 4), static_cast<float>(position.y)}, m_Font,
                           WHITE, String::FromASCII("|"), -1, CGraphic::STRINGLAYOUT_LEFT);
}
