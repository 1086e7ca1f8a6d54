#pragma once
// Draws the launch dialog's model into a picture in the familiar dialog look (light grey face, etched
// group boxes, round radio marks, check marks, raised push buttons with the focused one framed, the sunken
// hint box), its texts through the engine's font driver, and finds the control under a point. One dialog
// unit is 1.5 pixels.

#include "game/app/launch/CLaunchDialog.h"

#include "vexa/Graphic/Core/Driver/Windows/IFontDriver.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <vector>

class CLaunchDialogView
{
public:
    // Glyphs come from the driver (the installed fonts for the game; a test may give its own).
    explicit CLaunchDialogView(const boost::shared_ptr<Vexa::IFontDriver>& fonts);

    static Vexa::SIZE2DI GetSize();
    // The dialog's rectangle of a control in pixels.
    static Vexa::RECT2DI ToPixels(const Vexa::RECT2DI& units);

    // The push button, check box or radio under a point of the picture, or ID_NONE.
    static int HitTest(int x, int y);

    // The picture of the dialog's state: GetSize() pixels 0x00RRGGBB, rows top-down.
    const std::vector<std::uint32_t>& Draw(const CLaunchDialog& dialog);

private:
    void Fill(const Vexa::RECT2DI& rect, std::uint32_t colour);
    void Pixel(int x, int y, std::uint32_t colour);
    void HLine(int x0, int x1, int y, std::uint32_t colour);
    void VLine(int x, int y0, int y1, std::uint32_t colour);
    void Dotted(const Vexa::RECT2DI& rect);
    // Draws Shift-JIS text with its top-left corner at (x, y); line feeds start a new line. Returns the
    // width of the longest line.
    int Text(int x, int y, const std::string& sjis, std::uint32_t colour);
    int TextWidth(const std::string& sjis) const;
    void DrawPushButton(const CLaunchDialog::CONTROL& control, const CLaunchDialog& dialog);
    void DrawMarked(const CLaunchDialog::CONTROL& control, const CLaunchDialog& dialog);
    void DrawGroupBox(const CLaunchDialog::CONTROL& control);
    void DrawHintBox(const CLaunchDialog::CONTROL& control, const CLaunchDialog& dialog);

    boost::shared_ptr<Vexa::IFontDriver> m_Fonts;
    boost::shared_ptr<Vexa::IFont> m_Font;
    // Coverage (0 to 255) of each glyph by character code, cell width by cell height.
    std::map<unsigned, std::vector<std::uint8_t>> m_Glyphs;
    std::vector<std::uint32_t> m_Picture;
    Vexa::RECT2DI m_Clip{}; // text stays inside its control, as Windows clips it
};
