/*
 * Runs the in-game menu, from building its buttons to reporting the chosen id. Initialize
 * registers system buttons under ids 0 to 6 and cards from 7 upward; the help texts, OnMessage and
 * the key map all rely on that numbering. Update turns cancel and arrow keys into an ending or a
 * focus move and then runs m_GUI, whose messages reach OnMessage. That sets the help text Draw
 * shows, or stores the choice and finishes, and Finalize passes the choice on. Input and buttons
 * wait until IsLoading returns false.
 */
#include "game/system/menu/CSceneMenu.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/CGameRoutine.h"
#include "game/story/records/Cards.h"
#include "game/system/look/ScreenInput.h"
#include "game/system/menu/MenuKeyMap.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Graphic/CalcStringSize.h"

#include <boost/bind/bind.hpp>

using namespace Vexa;

namespace
{
// The first number is the button's id and equals the row's index, which Rows relies on when it
// picks rows. Rows 4 and 6 share one position, so they must not be used in the same menu.
const std::vector<PUSHBUTTONROW> SYSTEM_ROWS = {
    {0, {90, 105}, {0, 50, 160, 50}, {0, 0, 160, 50}},
    {1, {245, 105}, {160, 50, 160, 50}, {160, 0, 160, 50}},
    {2, {400, 105}, {320, 50, 160, 50}, {320, 0, 160, 50}},
    {3, {555, 105}, {480, 50, 160, 50}, {480, 0, 160, 50}},
    {4, {710, 105}, {0, 150, 160, 50}, {0, 100, 160, 50}},
    {5, {730, 150}, {160, 150, 110, 50}, {160, 100, 110, 50}},
    {6, {710, 105}, {472, 150, 199, 50}, {273, 150, 199, 50}},
};

std::vector<PUSHBUTTONROW> Rows(bool kaisou)
{
    if (kaisou)
        return {SYSTEM_ROWS[2], SYSTEM_ROWS[6], SYSTEM_ROWS[5]};
    // The first six rows, ids 0 to 5; row 6 belongs to the recollection menu alone.
    return {SYSTEM_ROWS.begin(), SYSTEM_ROWS.begin() + 6};
}

constexpr float CARD_SCALE = 0.6666667f;
constexpr int FIRST_CARD_ID = 7;
// Ids 7 to 12, the first six cards, can show a help text; the arrow-key map covers the same range.
constexpr int LAST_HELP_CARD_ID = 12;
} // namespace

mstring MenuHelpText(int id)
{
    switch (id)
    {
    case 0:
        return Mstr("セーブメニューへ");
    case 1:
        return Mstr("ロードメニューへ");
    case 2:
        return Mstr("コンフィグメニューへ");
    case 3:
        return Mstr("出席簿へ");
    case 4:
        return Mstr("タイトルに戻ります");
    case 5:
        return Mstr("メニューを終了します");
    case 6:
        return Mstr("回想を終了します");
    default:
        return mstring();
    }
}

// ---- Card look ----------------------------------------------------------------------------------------

MenuButtonListener2::MenuButtonListener2(const mstring& picture)
{
    m_Picture.LoadFile(picture);
}

bool MenuButtonListener2::IsCollision(const POINT2DI& point)
{
    // A 120 x 172 area with its right and bottom edges left out. Cards stand 130 apart, so
    // neighbouring areas keep a gap of 10 and never overlap.
    return -60 <= point.x && point.x < 60 && -86 <= point.y && point.y < 86;
}

void MenuButtonListener2::Draw(const POINT2DI& position, CGraphic& graphic)
{
    const SIZE2DI size = m_Picture.GetSize();
    graphic.DrawTextureScaled(m_Picture,
                              POINT2DF{static_cast<float>(position.x), static_cast<float>(position.y)},
                              RECT2DI{0, 0, size.w, size.h},
                              POINT2DF{static_cast<float>(size.w / 2), static_cast<float>(size.h / 2)},
                              m_IsHighlighted ? 255 : 127, SIZE2DF{CARD_SCALE, CARD_SCALE});
}

// ---- Menu ---------------------------------------------------------------------------------------------

const ICardBook& CSceneMenuImpl::Book() const
{
    // Built on first use and shared by all menus. A book set through m_pCardBook is not owned here
    // and must outlive its use by the scene.
    static const CCardBook table;
    return m_pCardBook ? *m_pCardBook : table;
}

void CSceneMenuImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    ShowNormalCursor(m_pApp->GetCursor());
    m_Parts.LoadFile(String::FromASCII("system\\Menu\\Parts01.png"));
    m_WindowAlpha = static_cast<std::uint8_t>(m_pApp->GetSystemData().m_Record.windowAlpha);
    const auto menuInput = boost::dynamic_pointer_cast<CSceneMenuInput>(input);
    // A null input or one of another type gives the normal menu.
    m_IsKaisou = menuInput ? menuInput->m_IsKaisou : 0;
    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    // The callback holds a raw this, so the object must not move or go away while m_GUI can still
    // send messages.
    m_GUI.SetMessageFunction(
        boost::bind(&CSceneMenuImpl::OnMessage, this, boost::placeholders::_1, boost::placeholders::_2));
    BuildPushButtons(m_GUI, m_SystemButtons, &m_Parts, Rows(m_IsKaisou != 0));

    m_Cards.clear();
    // When the current routine is not a CGameRoutine the menu simply has no cards.
    if (const auto* routine = dynamic_cast<const CGameRoutine*>(&m_pApp->GetGameRoutine()))
        m_Cards = routine->GetCards();
    const int n = static_cast<int>(m_Cards.size());
    m_CardButtons.clear();
    // Reserving up front keeps the buttons from being moved as the vector grows, and registration
    // waits for the second loop, so each button has its final address by then.
    m_CardButtons.reserve(m_Cards.size());
    for (int k = 0; k < n; ++k)
    {
        m_CardButtons.emplace_back();
        CGUIButton& button = m_CardButtons.back();
        button.SetListener(boost::make_shared<MenuButtonListener2>(
            Book().GetCardImageName(m_Cards[static_cast<std::size_t>(k)])));
        // The row is centred on x 400: three cards stand at 270, 400 and 530, a single one at 400.
        button.SetPosition(CardPosition(k, n));
    }
    for (int k = 0; k < n; ++k)
        m_GUI.RegistParts(FIRST_CARD_ID + k, m_CardButtons[static_cast<std::size_t>(k)]);
}

void CSceneMenuImpl::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    auto choice = boost::make_shared<CSceneMenuOutput>();
    // Starts out as CHOICE_CLOSE, so a menu that ends without a click reports a close.
    choice->m_Choice = m_Choice;
    output = choice;
}

bool CSceneMenuImpl::IsLoading()
{
    bool loading = IsStillLoading(m_Parts);
    for (CGUIButton& button : m_CardButtons)
    {
        if (auto* card = dynamic_cast<MenuButtonListener2*>(button.GetListener().get()))
            loading = IsStillLoading(card->m_Picture) || loading;
    }
    return loading;
}

void CSceneMenuImpl::Update()
{
    if (IsLoading())
        return;
    // Cancel is handled first and returns, so arrows and button clicks of the same frame cannot
    // change the choice.
    if (IsCancelPushed(*m_pApp))
    {
        m_Choice = CHOICE_CLOSE;
        m_pApp->PlaySystemSound(2);
        Finish();
        return;
    }
    const auto arrows = PushedArrows(*m_pApp);
    const int focus = FocusedId(m_GUI);
    // Arrow keys need a focused button to start from; with none focused they do nothing.
    if (focus >= 0 && (arrows[0] || arrows[1] || arrows[2] || arrows[3]))
    {
        const int target = MenuKeyTarget(focus, arrows, static_cast<int>(m_Cards.size()), m_IsKaisou != 0);
        if (target >= 0)
            MoveFocus(m_GUI, target);
    }
    m_GUI.UpdateFrame();
}

void CSceneMenuImpl::OnMessage(unsigned int id, GUIMESSAGE message)
{
    const int part = static_cast<int>(id);
    switch (message)
    {
    case GUIMESSAGE_FOCUSIN:
        if (part >= 0 && part <= 6)
            m_HelpText = MenuHelpText(part);
        else if (part >= FIRST_CARD_ID && part <= LAST_HELP_CARD_ID &&
                 part - FIRST_CARD_ID < static_cast<int>(m_Cards.size()))
            m_HelpText = Book().GetCardText(m_Cards[static_cast<std::size_t>(part - FIRST_CARD_ID)]);
        m_pApp->PlaySystemSound(0);
        break;
    case GUIMESSAGE_FOCUSOUT:
        m_HelpText.clear();
        break;
    case GUIMESSAGE_BUTTONCLICK:
        // Clicks on cards are ignored; only system buttons end the menu.
        if (part >= 0 && part <= 6)
        {
            if (part == CHOICE_CLOSE)
                m_pApp->PlaySystemSound(2);
            m_Choice = part;
            Finish();
        }
        break;
    default:
        break;
    }
}

void CSceneMenuImpl::Draw(CGraphic& graphic)
{
    // Comes before the loading check so that the game picture is already dimmed while the pictures
    // load.
    DimScreen(graphic, 153);
    if (IsLoading())
        return;
    graphic.DrawTexture(m_Parts, POINT2DF{400, 433}, RECT2DI{273, 100, 509, 50}, POINT2DF{254, 25}, 255);
    // Two layers at the same place: the lower one takes the window opacity from the settings, the
    // upper one is always opaque. Swapping the calls would lay the adjustable layer over the
    // other.
    graphic.DrawTexture(m_Parts, POINT2DF{0, 470}, RECT2DI{0, 330, 800, 130}, POINT2DF{0, 0}, m_WindowAlpha);
    graphic.DrawTexture(m_Parts, POINT2DF{0, 470}, RECT2DI{0, 200, 800, 130}, POINT2DF{0, 0}, 255);
    if (!m_HelpText.empty())
    {
        if (!m_HelpFont)
            m_HelpFont = graphic.CreateDefaultFont(SIZE2DI{16, 32}, true);
        const SIZE2DI size = CalcStringSize(*m_HelpFont, m_HelpText);
        // Centred on (400, 534): a text of 320 x 32 starts at (240, 518).
        graphic.DrawString(
            POINT2DF{static_cast<float>(400 - size.w / 2), static_cast<float>(534 - size.h / 2)}, m_HelpFont,
            COLOR_A8R8G8B8{255, 255, 255, 255}, m_HelpText, -1, CGraphic::STRINGLAYOUT_LEFT);
    }
    m_GUI.Draw(graphic);
}
