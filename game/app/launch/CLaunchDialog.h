#pragma once
// The launch dialog "起動設定" as a model: its template (controls, texts, rectangles in dialog units, tab
// stops), the check and radio states, the focused control, the hint box and the result, with operations
// that follow the dialog procedure and the Windows dialog manager's keys. It draws nothing (see
// CLaunchDialogView).

#include "game/app/launch/LAUNCHOPTIONS.h"

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

#include <map>
#include <string>
#include <vector>

class CLaunchDialog
{
public:
    enum ID
    {
        ID_NONE = 0,
        ID_OK = 1,
        ID_CANCEL = 2,
        ID_FULLSCREEN_SPEED = 1000,
        ID_FULLSCREEN_QUALITY = 1001,
        ID_WINDOW = 1002,
        ID_SOFTWARE_TL = 1003,
        ID_START = 1004,
        ID_QUIT = 1005,
        ID_VSYNC = 1007,
        ID_TEXTURE16 = 1011,
        ID_HINT = 1013,
        ID_SUPPORT = 1015,
        ID_PIXELFIX = 1017,
        ID_ASPECT = 1020,
    };
    enum KIND
    {
        KIND_PUSHBUTTON,
        KIND_RADIO,
        KIND_CHECKBOX,
        KIND_GROUPBOX,
        KIND_STATIC,
    };
    struct CONTROL
    {
        int id; // ID_NONE for the group boxes
        int kind;
        std::string text;   // Shift-JIS, as the template holds it ("&&" for one ampersand)
        Vexa::RECT2DI rect; // dialog units
        bool tabStop;
    };
    enum RESULT
    {
        RESULT_START = 0,
        RESULT_QUIT = 1,
    };

    static const std::vector<CONTROL>& GetTemplate();
    static Vexa::SIZE2DI GetDialogSize() { return Vexa::SIZE2DI{239, 173}; }
    // "起動設定", and the face and point size of the dialog's font, Shift-JIS.
    static const std::string& GetCaption();
    static const std::string& GetFontFace();
    static constexpr int FONT_POINTS = 9;
    // The hint of a control, Shift-JIS; empty for none. 1015's holds "%s" for the support file's path.
    static std::string GetHintTemplate(int id);

    // WM_INITDIALOG: checks from the record, the mode's radio (1000 for a mode outside 0 to 2), the focus
    // on 1004. supportFile is the path of the support report as the hint shows it (Shift-JIS).
    CLaunchDialog(const LAUNCHOPTIONS& options, std::string supportFile);

    // The pointer moved over a control (ID_NONE: over the dialog itself or a control that is not hit, as
    // group boxes and the hint box are not).
    void OnHover(int id);
    // WM_COMMAND: 1 or 1004 reads every control and ends with RESULT_START; 2 or 1005 closes.
    void OnCommand(int id);
    // WM_CLOSE and the close box: ends with RESULT_QUIT, the record as it came in.
    void OnClose();
    // A key as the dialog manager takes it: Tab and Shift-Tab through the tab stops, the arrows among the
    // radios, Space presses the focused control, Enter the focused push button or ID_OK, Esc ID_CANCEL.
    void OnKey(int virtualKey, bool shift);
    // The left button went down on a control (ID_NONE: elsewhere) and came up on one: a control pressed
    // and released on itself is clicked.
    void OnButtonDown(int id);
    void OnButtonUp(int id);

    bool IsEnded() const { return m_Ended; }
    int GetResult() const { return m_Result; }
    const LAUNCHOPTIONS& GetOptions() const { return m_Options; }
    int GetFocus() const { return m_Focus; }
    int GetPressed() const { return m_Pressed; }
    bool IsChecked(int id) const;
    // The hint box's text (Shift-JIS) and the control it belongs to (ID_NONE when empty).
    const std::string& GetHintText() const { return m_HintText; }
    int GetHinted() const { return m_Hinted; }

private:
    static const CONTROL* Find(int id);
    void Click(int id);
    void CheckRadio(int id);
    void MoveTab(bool backwards);

    LAUNCHOPTIONS m_Options;
    std::string m_SupportFile;
    std::map<int, bool> m_Checked; // check boxes and radios of the template
    int m_Focus = ID_START;
    int m_Pressed = ID_NONE;
    int m_Hinted = ID_NONE;
    std::string m_HintText;
    bool m_Ended = false;
    int m_Result = RESULT_QUIT;
};
