/*
 * Turns pointer, key and command events on the launch settings into check marks, a focus, a hint
 * text and at last a changed options record. Mouse releases and the space bar meet in Click, which
 * sets a mark or passes a push button on to OnCommand, while Enter and Escape go to OnCommand
 * directly. The marks live in m_Checked and reach m_Options only on a start, so quitting leaves
 * the record as it was. Once m_Ended is set, the event handlers do nothing more than drop the
 * pressed control. The fixed template decides which controls exist and in what order Tab visits
 * them.
 */
#include "game/app/launch/CLaunchDialog.h"

#include "vexa/Auxiliary/Literal.h"

#include <algorithm>

namespace
{
// These are the Windows virtual-key codes, so OnKey can compare a key code with them directly.
constexpr int VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;

// The index in this array is the screenMode value and also the order in which the arrow keys step.
// OnCommand writes the same numbers back, so a reordering has to be made in both places.
const int RADIOS[3] = {CLaunchDialog::ID_FULLSCREEN_SPEED, CLaunchDialog::ID_FULLSCREEN_QUALITY,
                       CLaunchDialog::ID_WINDOW};
} // namespace

const std::vector<CLaunchDialog::CONTROL>& CLaunchDialog::GetTemplate()
{
    using Vexa::Sjis;
    // Built on the first call and then shared, so the pointers Find returns stay valid while the
    // program runs. The order matters: MoveTab takes it as the Tab order, and the view walks it to
    // draw and to hit-test.
    static const std::vector<CONTROL> controls = {
        {ID_START, KIND_PUSHBUTTON, Sjis("この設定で起動"), {113, 15, 122, 40}, true},
        {ID_QUIT, KIND_PUSHBUTTON, Sjis("Windowsに戻る"), {113, 60, 122, 20}, true},
        {ID_FULLSCREEN_SPEED, KIND_RADIO, Sjis("フルスクリーン（速度重視）"), {9, 17, 104, 12}, false},
        {ID_FULLSCREEN_QUALITY, KIND_RADIO, Sjis("フルスクリーン（画質重視）"), {9, 29, 104, 12}, false},
        {ID_WINDOW, KIND_RADIO, Sjis("ウィンドウモード"), {9, 41, 104, 12}, false},
        {ID_VSYNC, KIND_CHECKBOX, Sjis("V-Sync同期を行う"), {9, 85, 75, 10}, true},
        {ID_SOFTWARE_TL, KIND_CHECKBOX, Sjis("SoftwareT&&Lを使用する"), {9, 72, 93, 10}, true},
        {ID_NONE, KIND_GROUPBOX, Sjis("画面解像度"), {5, 5, 104, 52}, false},
        {ID_NONE, KIND_GROUPBOX, Sjis("オプション設定"), {5, 62, 104, 50}, false},
        {ID_HINT, KIND_STATIC, std::string(), {5, 116, 230, 50}, false},
        {ID_SUPPORT, KIND_CHECKBOX, Sjis("サポートに必要な情報を作成する"), {118, 99, 112, 13}, true},
        {ID_ASPECT, KIND_CHECKBOX, Sjis("アスペクト比を維持する"), {9, 98, 87, 10}, true},
    };
    return controls;
}

const std::string& CLaunchDialog::GetCaption()
{
    return Vexa::Sjis("起動設定");
}

const std::string& CLaunchDialog::GetFontFace()
{
    return Vexa::Sjis("ＭＳ Ｐゴシック");
}

std::string CLaunchDialog::GetHintTemplate(int id)
{
    // The table holds hints for six controls the template lacks (1006, 1008, 1011, 1014, 1016, 1017); a
    // hint is only attached to a control that exists, so those are never shown and are left out here.
    switch (id)
    {
    case ID_FULLSCREEN_SPEED:
        return Vexa::Sjis("画面解像度を下げることにより描画処理を軽減させます。");
    case ID_FULLSCREEN_QUALITY:
        return Vexa::Sjis("高解像度で描画することによりきれいな画面でプレイできます。");
    case ID_WINDOW:
        return Vexa::Sjis("解像度を変更せずにプレイします。");
    case ID_SOFTWARE_TL:
        return Vexa::Sjis(
            "一部の描画処理をＣＰＵで行います\n動作が安定しない場合はチェックすることを推奨します。");
    case ID_VSYNC:
        return Vexa::Sjis("画面のちらつきを抑えます\nウィンドウモードでは反映されません。");
    case ID_START:
        return Vexa::Sjis("この設定で起動します。");
    case ID_QUIT:
        return Vexa::Sjis("終了します。");
    // OnHover replaces the %s and relies on finding it, so a reworded text has to keep it.
    case ID_SUPPORT:
        return Vexa::Sjis(
            "ゲームを起動した直後に現在のPC情報を保存します。\n作成されたファイルはサポートの際に必要に"
            "なります。\n保存先：%s");
    case ID_ASPECT:
        return Vexa::Sjis(
            "現在使用しているディスプレイが液晶であり\nモニタの縦横比が4:3でない時(1280x1024等)に"
            "チェックすることを推奨します。\nウィンドウモードでは反映されません。");
    default:
        return std::string();
    }
}

const CLaunchDialog::CONTROL* CLaunchDialog::Find(int id)
{
    // The group boxes carry ID_NONE as well, so without this test a search for no control would
    // return the first of them.
    if (id == ID_NONE)
        return nullptr;
    for (const CONTROL& control : GetTemplate())
        if (control.id == id)
            return &control;
    return nullptr;
}

CLaunchDialog::CLaunchDialog(const LAUNCHOPTIONS& options, std::string supportFile)
    : m_Options(options), m_SupportFile(std::move(supportFile))
{
    for (const CONTROL& control : GetTemplate())
        if (control.kind == KIND_CHECKBOX || control.kind == KIND_RADIO)
            m_Checked[control.id] = false;
    m_Checked[ID_SOFTWARE_TL] = options.softwareVertexProcessing;
    m_Checked[ID_VSYNC] = options.vsync;
    m_Checked[ID_SUPPORT] = options.supportReport;
    m_Checked[ID_ASPECT] = options.keepAspect;
    // A mode outside 0 to 2 would index past RADIOS; 7, for example, becomes 0.
    const int mode = options.screenMode >= 0 && options.screenMode <= 2 ? options.screenMode : 0;
    CheckRadio(RADIOS[mode]);
    m_Focus = ID_START;
}

bool CLaunchDialog::IsChecked(int id) const
{
    // Searches without inserting, so an id that has no mark reads as false and leaves the map as
    // it is.
    const auto found = m_Checked.find(id);
    return found != m_Checked.end() && found->second;
}

void CLaunchDialog::CheckRadio(int id)
{
    // Writes all three marks at once, which keeps exactly one radio set as long as the id is one
    // of RADIOS.
    for (int radio : RADIOS)
        m_Checked[radio] = radio == id;
}

void CLaunchDialog::OnHover(int id)
{
    if (m_Ended)
        return;
    std::string hint = Find(id) != nullptr ? GetHintTemplate(id) : std::string();
    if (hint.empty())
    {
        m_HintText.clear();
        m_Hinted = ID_NONE;
        return;
    }
    // Moving about inside one control keeps the text already built for it.
    if (id == m_Hinted)
        return;
    if (id == ID_SUPPORT)
    {
        // A plain replacement rather than formatting, so a percent sign in the path stays an
        // ordinary character.
        const auto at = hint.find("%s");
        hint.replace(at, 2, m_SupportFile);
    }
    m_HintText = hint;
    m_Hinted = id;
}

void CLaunchDialog::OnCommand(int id)
{
    if (m_Ended)
        return;
    // ID_OK is no control of the template; it arrives when Enter is pressed while something other
    // than a push button has the focus.
    if (id == ID_OK || id == ID_START)
    {
        if (IsChecked(ID_FULLSCREEN_SPEED))
            m_Options.screenMode = 0;
        else if (IsChecked(ID_FULLSCREEN_QUALITY))
            m_Options.screenMode = 1;
        else if (IsChecked(ID_WINDOW))
            m_Options.screenMode = 2;
        // Controls the template lacks read as unchecked.
        m_Options.softwareVertexProcessing = IsChecked(ID_SOFTWARE_TL);
        m_Options.vsync = IsChecked(ID_VSYNC);
        // Neither this id nor ID_PIXELFIX has a mark, so a start stores false for both, whatever
        // the record held before.
        m_Options.texture16 = IsChecked(ID_TEXTURE16);
        m_Options.supportReport = IsChecked(ID_SUPPORT);
        m_Options.keepAspect = IsChecked(ID_ASPECT);
        m_Options.pixelFix = IsChecked(ID_PIXELFIX);
        m_Result = RESULT_START;
        m_Ended = true;
    }
    else if (id == ID_CANCEL || id == ID_QUIT)
        OnClose();
}

void CLaunchDialog::OnClose()
{
    if (m_Ended)
        return;
    m_Result = RESULT_QUIT;
    m_Ended = true;
}

void CLaunchDialog::Click(int id)
{
    // Does not look at m_Ended itself; OnKey and OnButtonUp do so before they call it.
    const CONTROL* control = Find(id);
    if (control == nullptr)
        return;
    switch (control->kind)
    {
    case KIND_PUSHBUTTON:
        OnCommand(id);
        break;
    case KIND_CHECKBOX:
        m_Checked[id] = !m_Checked[id];
        break;
    case KIND_RADIO:
        CheckRadio(id);
        break;
    default:
        break;
    }
}

void CLaunchDialog::MoveTab(bool backwards)
{
    std::vector<int> stops;
    for (const CONTROL& control : GetTemplate())
        if (control.tabStop)
            stops.push_back(control.id);
    // A focus that is no tab stop (a radio taken by the mouse) goes on from where it stands in the template.
    std::vector<int> order;
    // When the focus is a tab stop, this list equals stops. With the focus on ID_WINDOW it holds
    // seven ids, that radio third, between ID_QUIT and ID_VSYNC.
    for (const CONTROL& control : GetTemplate())
        if (control.tabStop || control.id == m_Focus)
            order.push_back(control.id);
    const auto at = std::find(order.begin(), order.end(), m_Focus);
    const int n = static_cast<int>(order.size());
    int i = at == order.end() ? 0 : static_cast<int>(at - order.begin());
    // Adding n - 1 steps back without going negative. From ID_WINDOW, index 2 of 7, Tab gives 3
    // (ID_VSYNC) and Shift-Tab (2 + 6) % 7 = 1 (ID_QUIT). The loop ends because the template has
    // tab stops.
    do
        i = (i + (backwards ? n - 1 : 1)) % n;
    while (std::find(stops.begin(), stops.end(), order[static_cast<std::size_t>(i)]) == stops.end());
    m_Focus = order[static_cast<std::size_t>(i)];
}

void CLaunchDialog::OnKey(int virtualKey, bool shift)
{
    if (m_Ended)
        return;
    const CONTROL* focused = Find(m_Focus);
    switch (virtualKey)
    {
    case VK_TAB:
        MoveTab(shift);
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (focused != nullptr && focused->kind == KIND_RADIO)
        {
            const int i = static_cast<int>(std::find(std::begin(RADIOS), std::end(RADIOS), m_Focus) - RADIOS);
            // Two steps forward among three radios is one step back: Left from index 0 gives (0 +
            // 2) % 3 = 2, the window mode. The mark moves along with the focus.
            const int step = virtualKey == VK_LEFT || virtualKey == VK_UP ? 2 : 1;
            m_Focus = RADIOS[(i + step) % 3];
            CheckRadio(m_Focus);
        }
        break;
    case VK_SPACE:
        Click(m_Focus);
        break;
    case VK_RETURN:
        // The dialog manager sends the focused push button's id, else the default IDOK.
        OnCommand(focused != nullptr && focused->kind == KIND_PUSHBUTTON ? m_Focus : static_cast<int>(ID_OK));
        break;
    case VK_ESCAPE:
        OnCommand(ID_CANCEL);
        break;
    default:
        break;
    }
}

void CLaunchDialog::OnButtonDown(int id)
{
    if (m_Ended)
        return;
    const CONTROL* control = Find(id);
    if (control == nullptr ||
        (control->kind != KIND_PUSHBUTTON && control->kind != KIND_CHECKBOX && control->kind != KIND_RADIO))
    {
        // A press on the bare dialog, a group box or the hint box leaves the focus where it was.
        m_Pressed = ID_NONE;
        return;
    }
    m_Pressed = id;
    // The focus moves on the press already, so it stays here even if the release elsewhere cancels
    // the click.
    m_Focus = id;
}

void CLaunchDialog::OnButtonUp(int id)
{
    const int pressed = m_Pressed;
    // Cleared before anything is decided, so a release ends the press even over another control or
    // after the dialog has ended.
    m_Pressed = ID_NONE;
    if (!m_Ended && pressed != ID_NONE && pressed == id)
        Click(id);
}
