#pragma once
// The looks of the save and load screens, shared by the other system screens with a slot grid: the
// round radio button, the slot thumbnail with its protect and checked frames, and the one-line
// comment box with its caret and the input method's composition.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIRadioButton.h"
#include "vexa/GUI/CGUITextBox.h"
#include "vexa/Graphic/CTextureFile.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace Vexa
{
class IFont;
}

// The pixel width of the first n units of a text in the 8 x 16 system font: 8 for a unit of at most
// 255, 16 for a double-byte unit. n beyond the text counts the whole text.
int TextPrefixWidth(const Vexa::mstring& text, int n);

// A radio button drawn as one of two rectangles (unchecked, checked) of a picture, enlarged 1.1 times
// while focused; its hit area is a circle of radius 18 about its position.
class SaveRadioButtonListener : public Vexa::GUIToggleListener<Vexa::CGUIRadioButton>
{
public:
    SaveRadioButtonListener(Vexa::CTexture* texture, const Vexa::RECT2DI& unchecked,
                            const Vexa::RECT2DI& checked)
        : m_pTexture(texture), m_Unchecked(unchecked), m_Checked(checked)
    {
    }

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsFocused = true; }
    void OnFocusOut() override { m_IsFocused = false; }

    Vexa::CTexture* m_pTexture;
    Vexa::RECT2DI m_Unchecked;
    Vexa::RECT2DI m_Checked;
    bool m_IsFocused = false;
};

// One save slot: its 96 x 72 thumbnail centred on the button, the protect frame over it, a white veil
// while focused and the checked frame while it is the selected slot. The frames always come from the
// save screen's parts picture.
class SaveRadioButtonListener2 : public Vexa::GUIToggleListener<Vexa::CGUIRadioButton>
{
public:
    SaveRadioButtonListener2();
    ~SaveRadioButtonListener2() override;

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_IsFocused = true; }
    void OnFocusOut() override { m_IsFocused = false; }

    // Starts loading the thumbnail file; an empty name leaves the slot without a picture.
    void ShowThumbnail(const Vexa::mstring& fileName);
    void ReleaseThumbnail();
    bool HasThumbnail() const { return m_HasThumbnail; }
    bool IsLoading();

    Vexa::CTextureFile m_Thumbnail;
    Vexa::CTextureFile m_Frames;
    bool m_IsFocused = false;
    int m_Protected = 0;

private:
    bool m_HasThumbnail = false;
};

// The comment box: white text (green while focused), the caret blinking half of every second, and
// while the input method is open its composition on a white panel with a bar at the IME cursor.
class SaveFepListener : public Vexa::CGUITextBox::Listener
{
public:
    SaveFepListener();

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void UpdateFrame() override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic,
              const Vexa::CGUITextBox::DRAWINFO& info) override;
    void OnMouseIn() override { m_IsMouseOver = true; }
    void OnMouseOut() override { m_IsMouseOver = false; }
    void OnFocusIn() override
    {
        m_IsFocused = true;
        m_Caret.nowstep = 0;
    }
    void OnFocusOut() override { m_IsFocused = false; }

    // The caret shows on frames 0 to 29 of every 60.
    bool IsCaretShown() const { return m_Caret.GetValue() == 0; }

    Vexa::CLinearCounter<int> m_Caret;
    int m_PeriodCount = 0;
    bool m_IsFocused = false;
    bool m_IsMouseOver = false;
    boost::shared_ptr<Vexa::IFont> m_Font;
};

using LoadRadioButtonListener = SaveRadioButtonListener;
using LoadRadioButtonListener2 = SaveRadioButtonListener2;
using LoadFepListener = SaveFepListener;
