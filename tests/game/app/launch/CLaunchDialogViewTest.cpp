// The launch dialog's picture: the default record, and with the pointer over the support check box (its
// three-line hint), checked at the controls' pixels and against pictures looked at once.

#include "game/app/launch/CLaunchDialogView.h"
#include "game/app/launch/CLaunchDialog.h"
#include "support/GoldenFrame.h"

#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace
{

std::uint32_t At(const std::vector<std::uint32_t>& picture, int x, int y)
{
    return picture[static_cast<std::size_t>(y * CLaunchDialogView::GetSize().w + x)] & 0xFFFFFF;
}

Vexa::RECT2DI Rect(int id)
{
    for (const auto& control : CLaunchDialog::GetTemplate())
        if (control.id == id)
            return CLaunchDialogView::ToPixels(control.rect);
    return {};
}

TEST(CLaunchDialogViewTest, TheDefaultRecordAndTheSupportHint)
{
    const Vexa::SIZE2DI size = CLaunchDialogView::GetSize();
    EXPECT_EQ(size.w, 358);
    EXPECT_EQ(size.h, 259);
    CLaunchDialogView view(boost::make_shared<Vexa::CFontDriverWindows>());
    CLaunchDialog dialog(LAUNCHOPTIONS(), "/home/player/.local/share/SystemInfo.txt");

    const std::vector<std::uint32_t> plain = view.Draw(dialog);
    // The focused start button's black frame; the face around it; the first radio's dot; an empty hint box.
    const Vexa::RECT2DI start = Rect(CLaunchDialog::ID_START);
    EXPECT_EQ(At(plain, start.x, start.y + start.h / 2), 0x000000u);
    EXPECT_EQ(At(plain, start.x - 2, start.y + start.h / 2), 0xF0F0F0u);
    const Vexa::RECT2DI radio = Rect(CLaunchDialog::ID_FULLSCREEN_SPEED);
    EXPECT_EQ(At(plain, radio.x + 6, radio.y + radio.h / 2), 0x000000u);
    const Vexa::RECT2DI other = Rect(CLaunchDialog::ID_WINDOW);
    EXPECT_EQ(At(plain, other.x + 6, other.y + other.h / 2), 0xFFFFFFu);
    const Vexa::RECT2DI hint = Rect(CLaunchDialog::ID_HINT);
    for (int x = hint.x + 2; x < hint.x + hint.w - 2; ++x)
        ASSERT_EQ(At(plain, x, hint.y + 8), 0xF0F0F0u) << x;
    vexatest::ExpectFrame(vexatest::ImageFromXrgb(plain, size.w, size.h), 0xe952c179f24fa3bfull,
                          "launch_dialog_default");

    dialog.OnHover(CLaunchDialog::ID_SUPPORT);
    const std::vector<std::uint32_t> hinted = view.Draw(dialog);
    // Three lines of text in the hint box, 13 pixels apart.
    int inked = 0;
    for (int y = hint.y + 2; y < hint.y + hint.h - 2; ++y)
        for (int x = hint.x + 2; x < hint.x + hint.w - 2; ++x)
            inked += At(hinted, x, y) != 0xF0F0F0u;
    EXPECT_GT(inked, 300);
    vexatest::ExpectFrame(vexatest::ImageFromXrgb(hinted, size.w, size.h), 0x7f59e52ca4eaf69cull,
                          "launch_dialog_support_hint");
}

} // namespace
