/*
 * Joins the launch dialog's state and its drawn picture to the engine's modal window. Window
 * events become calls on the dialog, with mouse positions first resolved to a control by the view,
 * and the picture is drawn from the dialog's current state when the window asks for it. The
 * caller's options are assigned only when the dialog ends with a start.
 */
#include "game/app/launch/LaunchDialogRun.h"

#include "game/app/launch/CLaunchDialog.h"
#include "game/app/launch/CLaunchDialogView.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/CModalWindow.h"

namespace
{
constexpr const char* SOURCE = ".\\app\\LaunchDialog";

class DialogContent : public Vexa::IModalWindowContent
{
public:
    DialogContent(CLaunchDialog& dialog, CLaunchDialogView& view) : m_Dialog(dialog), m_View(view) {}

    void OnEvent(const Vexa::MODALEVENT& event) override
    {
        switch (event.kind)
        {
        case Vexa::MODALEVENT::KIND_MOUSEMOVE:
            m_Dialog.OnHover(CLaunchDialogView::HitTest(event.x, event.y));
            break;
        case Vexa::MODALEVENT::KIND_BUTTONDOWN:
            m_Dialog.OnButtonDown(CLaunchDialogView::HitTest(event.x, event.y));
            break;
        // A release passes the control under the pointer at that moment, which need not be the one
        // pressed; off the controls it passes ID_NONE.
        case Vexa::MODALEVENT::KIND_BUTTONUP:
            m_Dialog.OnButtonUp(CLaunchDialogView::HitTest(event.x, event.y));
            break;
        case Vexa::MODALEVENT::KIND_KEYDOWN:
            m_Dialog.OnKey(event.key, event.shift);
            break;
        case Vexa::MODALEVENT::KIND_CLOSE:
            m_Dialog.OnClose();
            break;
        default:
            break;
        }
    }
    bool IsFinished() const override { return m_Dialog.IsEnded(); }
    // The pointer leads into the vector that Draw returns by reference, so the view must outlive
    // the window's use of it.
    const std::uint32_t* GetPicture() override { return m_View.Draw(m_Dialog).data(); }

private:
    CLaunchDialog& m_Dialog;
    CLaunchDialogView& m_View;
};
} // namespace

int RunLaunchDialog(LAUNCHOPTIONS& options, const std::string& supportFile,
                    const boost::shared_ptr<Vexa::IFontDriver>& fonts)
{
    CLaunchDialog dialog(options, supportFile);
    CLaunchDialogView view(fonts);
    // content holds only references to dialog and view, so both are declared before it and
    // destroyed after it.
    DialogContent content(dialog, view);
    std::string error;
    if (!Vexa::RunModalWindow(Vexa::String::FromSJIS(CLaunchDialog::GetCaption()),
                              CLaunchDialogView::GetSize(), content, error))
    {
        Vexa::CWarning(SOURCE, __LINE__)
            << "the launch dialog cannot be shown (" << error << "); starting with the stored options";
        return CLaunchDialog::RESULT_START;
    }
    if (dialog.GetResult() == CLaunchDialog::RESULT_START)
        options = dialog.GetOptions();
    return dialog.GetResult();
}
