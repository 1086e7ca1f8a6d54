/*
 * Two scene classes share the helpers here: one turns a scene id into a list of boxes and the
 * picked box into an output record, the other runs a picture made of a counter and a colour. In
 * the first, the constructor fills the boxes, Update passes the answer of PickedBox to Pick, and
 * Finalize reads the picked value to build the record for that id. In the second, Draw and
 * CreateThumbnail share DrawPicture, while SaveState and LoadState must agree on one byte layout.
 * Both create their font at the first drawing and keep it.
 */
#include "game/system/placeholder/CScenePlaceholder.h"

#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/records/MinigameRecords.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CSurfaceRenderTarget.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <boost/make_shared.hpp>
#include <cstring>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\system\\placeholder\\CScenePlaceholder";

constexpr unsigned char VK_ESCAPE = 27;
constexpr unsigned char VK_0 = 48;
constexpr float BOX_X = 120, BOX_Y = 170, BOX_W = 270, BOX_H = 30, BOX_GAP = 6;

// Takes alpha first, but the colour struct is filled blue first and alpha last, so the arguments
// are reordered here.
COLOR_A8R8G8B8 Argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return COLOR_A8R8G8B8{b, g, r, a};
}

// PickedBox and Draw both use this rectangle, so the clickable area matches the drawn one. Box 13
// is column 1, row 2: x = 120 + 290 = 410, y = 170 + 2 * 36 = 242.
RECT2DF BoxRect(int i)
{
    // Two columns of up to eleven boxes.
    const int column = i / 11, row = i % 11;
    return RECT2DF{BOX_X + column * (BOX_W + 20), BOX_Y + row * (BOX_H + BOX_GAP), BOX_W, BOX_H};
}

mstring Numbered(int i, const mstring& text)
{
    return String::FromInt(i) + String::FromASCII(": ") + text;
}

// Returns the caller's own pointer, filled on the first call, so each scene creates its font once
// and only when a graphic object is at hand.
boost::shared_ptr<IFont>& FontOf(boost::shared_ptr<IFont>& font, CGraphic& graphic)
{
    if (!font)
        font = graphic.CreateDefaultFont(SIZE2DI{8, 16}, false);
    return font;
}
} // namespace

mstring GetSceneName(int id)
{
    switch (id)
    {
    case SCENE_ADV:
        return String::FromASCII("ADV");
    case SCENE_HAMMERTHROW:
        return String::FromASCII("HammerThrow");
    case SCENE_BATTING:
        return String::FromASCII("Batting");
    case SCENE_KAWARAWARI:
        return String::FromASCII("Kawarawari");
    case SCENE_YAMA:
        return String::FromASCII("Yama");
    case SCENE_FIELDMAP:
        return String::FromASCII("FieldMap");
    case SCENE_FIELDSELECT:
        return String::FromASCII("FieldSelect");
    case SCENE_MOVIE:
        return String::FromASCII("Movie");
    case SCENE_GETTHEAI:
        return String::FromASCII("GetTheAI");
    case SCENE_SASAKI:
        return String::FromASCII("Sasaki");
    case SCENE_BOMBER:
        return String::FromASCII("Bomber");
    case SCENE_SHOOTER:
        return String::FromASCII("Shooter");
    case SCENE_CLIMBER:
        return String::FromASCII("Climber");
    case SCENE_TITTLE:
        return String::FromASCII("Tittle");
    case SCENE_CONFIG:
        return String::FromASCII("Config");
    case SCENE_MENU:
        return String::FromASCII("Menu");
    case SCENE_SAVE:
        return String::FromASCII("Save");
    case SCENE_LOAD:
        return String::FromASCII("Load");
    case SCENE_MEIBO:
        return String::FromASCII("Meibo");
    case SCENE_EXITMENU:
        return String::FromASCII("ExitMenu");
    case SCENE_GOTOTITLE:
        return String::FromASCII("GotoTitle");
    case SCENE_WARNING:
        return String::FromASCII("Warning");
    case SCENE_KAISOU:
        return String::FromASCII("Kaisou");
    case SCENE_CG:
        return String::FromASCII("CG");
    case SCENE_BGMMODE:
        return String::FromASCII("BGMMode");
    default:
        return String::FromASCII("Scene");
    }
}

// ---- Screens ------------------------------------------------------------------------------------------

CScenePlaceholder::CScenePlaceholder(int id) : m_Id(id)
{
    // The value is what Finalize hands on, and it can differ from the box number: on the exit
    // screen box 0 carries 1 and box 1 carries 0.
    const auto add = [this](const mstring& label, int value) { m_Boxes.push_back(BOX{label, value}); };
    switch (id)
    {
    case SCENE_TITTLE:
        for (int i = 0; i < 4; ++i)
            add(Numbered(i, Mstr("選択")), i);
        // With -1 Esc picks nothing here, since PickedBox wants a cancel box of 0 or more.
        m_CancelBox = -1;
        break;
    case SCENE_MENU:
        for (int i = 0; i <= 6; ++i)
            add(Numbered(i, Mstr("選択")), i);
        m_CancelBox = 5;
        break;
    case SCENE_LOAD:
        add(Numbered(0, Mstr("スロット -1")), -1);
        add(Numbered(1, Mstr("スロット 999")), QUICKSAVE_SLOT);
        m_CancelBox = 0;
        break;
    case SCENE_EXITMENU:
    case SCENE_GOTOTITLE:
        add(Numbered(0, Mstr("はい")), 1);
        add(Numbered(1, Mstr("いいえ")), 0);
        m_CancelBox = 1;
        break;
    case SCENE_KAISOU:
        for (int i = 0; i <= 21; ++i)
            add(Numbered(i, Mstr("選択")), i);
        m_CancelBox = 21;
        break;
    default:
        add(Numbered(0, Mstr("戻る")), 0);
        m_CancelBox = 0;
        break;
    }
}

void CScenePlaceholder::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    m_Input = input;
}

// Digits are tried first, then Esc, then the mouse, and the first hit wins. Digits reach boxes 0
// to 9 only, so on the 22-box screen boxes 10 to 20 need a click, while box 21 also answers to
// Esc.
int CScenePlaceholder::PickedBox()
{
    const CKeybord& keys = m_pApp->GetKeybord();
    for (int i = 0; i < 10 && i < static_cast<int>(m_Boxes.size()); ++i)
    {
        if (keys.IsPushed(static_cast<unsigned char>(VK_0 + i)))
            return i;
    }
    if (keys.IsPushed(VK_ESCAPE) && m_CancelBox >= 0)
        return m_CancelBox;
    const CMouse& mouse = m_pApp->GetMouse();
    if (mouse.IsLeftPushed())
    {
        const float x = static_cast<float>(mouse.GetX()), y = static_cast<float>(mouse.GetY());
        for (int i = 0; i < static_cast<int>(m_Boxes.size()); ++i)
        {
            const RECT2DF r = BoxRect(i);
            // The right and bottom edges are outside the box: one starting at x = 120 with width
            // 270 takes 120 to 389.
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
                return i;
        }
    }
    return -1;
}

// The bounds check also swallows the -1 that PickedBox returns on frames without a pick, so Update
// can pass the answer on unchecked.
void CScenePlaceholder::Pick(int box)
{
    if (box < 0 || box >= static_cast<int>(m_Boxes.size()))
        return;
    m_Picked = box;
    m_pApp->PlaySystemSound(box == m_CancelBox ? 2 : 1);
    // Settings and save index are written before the exit is requested. The return leaves
    // m_IsFinished false, so this branch ends the program and not just the scene.
    if (m_Id == SCENE_EXITMENU && m_Boxes[box].value == 1)
    {
        m_pApp->GetSystemData().Write();
        WriteSaveIndex(m_pApp->GetSaveIndex());
        m_pApp->RequestExit();
        return;
    }
    m_IsFinished = true;
}

void CScenePlaceholder::Update()
{
    if (!m_IsFinished)
        Pick(PickedBox());
}

void CScenePlaceholder::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    // Without a pick the value is 0. The menu, load and 22-box cases replace that with 5, -1 and
    // 21, the values of their cancel boxes, so a scene ended from outside reads as cancelled.
    const int value = m_Picked >= 0 ? m_Boxes[m_Picked].value : 0;
    switch (m_Id)
    {
    case SCENE_TITTLE:
    {
        auto o = boost::make_shared<CSceneTittleOutput>();
        o->m_Choice = value;
        output = o;
        break;
    }
    case SCENE_MENU:
    {
        auto o = boost::make_shared<CSceneMenuOutput>();
        o->m_Choice = m_Picked >= 0 ? value : 5;
        output = o;
        break;
    }
    case SCENE_LOAD:
    {
        auto o = boost::make_shared<CSceneLoadOutput>();
        o->m_Slot = m_Picked >= 0 ? value : -1;
        output = o;
        break;
    }
    case SCENE_GOTOTITLE:
    {
        auto o = boost::make_shared<CSceneGotoTitleOutput>();
        o->m_IsYes = static_cast<std::uint8_t>(value);
        output = o;
        break;
    }
    case SCENE_KAISOU:
    {
        auto o = boost::make_shared<CSceneKaisouOutput>();
        o->m_Selection = m_Picked >= 0 ? value : 21;
        output = o;
        break;
    }
    // The remaining ids, the exit screen among them, hand back a null output.
    default:
        output.reset();
        break;
    }
}

void CScenePlaceholder::Draw(CGraphic& graphic)
{
    const boost::shared_ptr<IFont>& font = FontOf(m_Font, graphic);
    graphic.FillRect(RECT2DF{100, 100, 600, 440}, Argb(220, 24, 32, 64));
    graphic.DrawString(
        POINT2DF{120, 120}, font, Argb(255, 255, 255, 255),
        GetSceneName(m_Id) + String::FromASCII(" (") + String::FromInt(m_Id) + String::FromASCII(")"), -1, 0);
    for (int i = 0; i < static_cast<int>(m_Boxes.size()); ++i)
    {
        const RECT2DF r = BoxRect(i);
        graphic.FillRect(r, i == m_CancelBox ? Argb(255, 90, 50, 50) : Argb(255, 50, 70, 110));
        graphic.DrawString(POINT2DF{r.x + 8, r.y + 7}, font, Argb(255, 255, 255, 255), m_Boxes[i].label, -1,
                           0);
    }
}

// ---- Game scenes ----------------------------------------------------------------------------------------

CSceneGamePlaceholder::CSceneGamePlaceholder(int id) : m_Id(id) {}

// Failed covers x 110 to 380 and cleared 420 to 690, so the two never overlap and one click can
// hit only one.
RECT2DF CSceneGamePlaceholder::ResultBox(int cleared)
{
    return RECT2DF{cleared ? 420.0f : 110.0f, 260, BOX_W, 60};
}

void CSceneGamePlaceholder::Initialize(const boost::shared_ptr<ISceneInput>&)
{
    m_Counter = 0;
    m_Result = 0;
    // The product is taken before the mask, which limits each channel to 127 so that white text
    // stands out; the top byte is full alpha. Id 4 gives 0x7CE95C, masked to 0x7C695C, so the
    // colour is 0xFF7C695C.
    m_Colour = 0xFF000000u | static_cast<std::uint32_t>(m_Id * 0x1F3A57u & 0x7F7F7Fu);
    // Turns on cursor hiding for the adventure id from the start; Finalize calls Suspend to turn
    // it off again.
    Resume();
}

void CSceneGamePlaceholder::Resume()
{
    if (m_Id == SCENE_ADV)
        m_pApp->SetCursorAutoHide(true);
}

void CSceneGamePlaceholder::Suspend()
{
    if (m_Id == SCENE_ADV)
        m_pApp->SetCursorAutoHide(false);
}

void CSceneGamePlaceholder::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    Suspend();
    // Result 1 is passed on as cleared; a mini-game that ended without a pick still holds the 0
    // from Initialize and counts as failed.
    if (IsMinigameScene(m_Id))
    {
        output = MakeMinigameOutput(m_Id, m_Result == 1);
        return;
    }
    auto o = boost::make_shared<CSceneADVOutput>();
    o->m_ScriptNo = m_Id;
    output = o;
}

// The counter and the click colour advance before the finished check, so the picture goes on
// changing while the scene waits to be finalized.
void CSceneGamePlaceholder::Update()
{
    ++m_Counter;
    // The unsigned product wraps without harm; the mask keeps 24 bits and the OR restores full
    // alpha.
    if (m_pApp->GetMouse().IsLeftPushed())
        m_Colour = 0xFF000000u | ((m_Colour * 0x9E3779B1u + 0x404040u) & 0xFFFFFFu);
    if (m_IsFinished)
        return;
    // Ends any game scene; for a mini-game it also means failed, matching box 0.
    if (m_pApp->GetKeybord().IsPushed(VK_0))
    {
        m_Result = 0;
        m_IsFinished = true;
        return;
    }
    if (!IsMinigameScene(m_Id))
        return;
    if (m_pApp->GetKeybord().IsPushed(VK_0 + 1))
    {
        m_Result = 1;
        m_IsFinished = true;
        return;
    }
    const CMouse& mouse = m_pApp->GetMouse();
    if (!mouse.IsLeftPushed())
        return;
    const float x = static_cast<float>(mouse.GetX()), y = static_cast<float>(mouse.GetY());
    for (int cleared = 0; cleared < 2; ++cleared)
    {
        const RECT2DF r = ResultBox(cleared);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
        {
            m_Result = cleared;
            m_IsFinished = true;
        }
    }
}

// Initialize ignores its input, so null is fine for a fresh state. The size is checked before
// anything is copied, so a damaged block throws and leaves the counter and colour as they were.
void CSceneGamePlaceholder::LoadState(const std::vector<unsigned char>& data)
{
    if (data.empty())
    {
        Initialize(nullptr);
        return;
    }
    if (data.size() != 8)
        throw CException(SOURCE, Mstr("再開データが壊れています"), __LINE__);
    std::memcpy(&m_Counter, data.data(), 4);
    std::memcpy(&m_Colour, data.data() + 4, 4);
}

// Bytes 0 to 3 hold the counter and 4 to 7 the colour, in the machine's own byte order. LoadState
// reads the same offsets, so a change to one needs the same change to the other.
void CSceneGamePlaceholder::SaveState(std::vector<unsigned char>& data)
{
    data.resize(8);
    std::memcpy(data.data(), &m_Counter, 4);
    std::memcpy(data.data() + 4, &m_Colour, 4);
}

// Draws with DrawPicture instead of Draw, which keeps the result boxes out of the thumbnail. The
// render target must be reset after the drawing, or later drawing would still go to this surface.
boost::shared_ptr<CSurfaceRenderTarget> CSceneGamePlaceholder::CreateThumbnail()
{
    CGraphic& graphic = m_pApp->GetGraphic();
    auto surface = boost::make_shared<CSurfaceRenderTarget>();
    surface->Create(SIZE2DI{800, 600}, PIXELFORMAT_R8G8B8);
    graphic.SetRenderTargetSurface(*surface);
    graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
    DrawPicture(graphic);
    graphic.ResetRenderTarget();
    return surface;
}

mstring CSceneGamePlaceholder::GetCaption()
{
    return Mstr("仮のシーン") + String::FromInt(m_Id);
}

void CSceneGamePlaceholder::DrawPicture(CGraphic& graphic)
{
    // The low byte of m_Colour is blue, then green, then red; the stored alpha is not read, since
    // 255 is set here. The white bar below starts again every 800 counts: a counter of 1650 gives
    // a width of 50.
    const COLOR_A8R8G8B8 colour{static_cast<std::uint8_t>(m_Colour), static_cast<std::uint8_t>(m_Colour >> 8),
                                static_cast<std::uint8_t>(m_Colour >> 16), 255};
    graphic.FillRect(RECT2DF{0, 0, 800, 600}, colour);
    // A bar that grows with the counter, so that the state shows in the picture.
    graphic.FillRect(RECT2DF{0, 560, static_cast<float>(m_Counter % 800), 40}, Argb(255, 255, 255, 255));
    const boost::shared_ptr<IFont>& font = FontOf(m_Font, graphic);
    graphic.DrawString(POINT2DF{20, 20}, font, Argb(255, 255, 255, 255), GetCaption(), -1, 0);
    graphic.DrawString(POINT2DF{20, 44}, font, Argb(255, 255, 255, 255),
                       GetSceneName(m_Id) + String::FromASCII(" ") + String::FromInt(m_Counter), -1, 0);
}

void CSceneGamePlaceholder::Draw(CGraphic& graphic)
{
    DrawPicture(graphic);
    if (!IsMinigameScene(m_Id))
        return;
    const boost::shared_ptr<IFont>& font = FontOf(m_Font, graphic);
    for (int cleared = 0; cleared < 2; ++cleared)
    {
        const RECT2DF r = ResultBox(cleared);
        graphic.FillRect(r, cleared ? Argb(255, 50, 110, 70) : Argb(255, 110, 50, 50));
        graphic.DrawString(POINT2DF{r.x + 8, r.y + 22}, font, Argb(255, 255, 255, 255),
                           Numbered(cleared, cleared ? Mstr("クリア") : Mstr("失敗")), -1, 0);
    }
}
