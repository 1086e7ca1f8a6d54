/*
 * Copies the 20 story variables once in Initialize, then draws each entry from that copy, so later
 * changes to the variables do not show until the scene is initialized again. The overlay flag from
 * the input record decides how much is set up: only a screen gets the GUI, its button and sounds,
 * so Update and Draw must skip m_GUI for an overlay.
 */
#include "game/system/roster/CSceneMeibo.h"

#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/CGameRoutine.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"

#include <boost/bind/bind.hpp>

using namespace Vexa;

namespace
{
// The cell (column, row) of each entry; entry 16 sits between entries 8 and 9.
constexpr int CELLS[CSceneMeiboImpl::ENTRY_COUNT][2] = {
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {2, 2},
    {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {1, 2}, {1, 4}, {2, 4}, {3, 4},
};

const RECT2DI BLANK_FACE{720, 540, 90, 90};
const RECT2DI STAMP{755, 140, 115, 110};

void Put(CGraphic& graphic, CTexture& texture, int x, int y, const RECT2DI& source)
{
    graphic.DrawTexture(texture, POINT2DF{static_cast<float>(x), static_cast<float>(y)}, source,
                        POINT2DF{0, 0}, 255);
}
} // namespace

// Entry 16 has cell (1, 2), so its corner is x = 72 + 162 = 234, y = 61 + 180 = 241.
POINT2DI CSceneMeiboImpl::EntryCorner(int i)
{
    return POINT2DI{72 + 162 * CELLS[i][0], 61 + 90 * CELLS[i][1]};
}

void CSceneMeiboImpl::Initialize(const boost::shared_ptr<ISceneInput>& input)
{
    ShowNormalCursor(m_pApp->GetCursor());
    // A null input or a record of another type casts to null and opens the roster as a full
    // screen.
    const auto meiboInput = boost::dynamic_pointer_cast<CSceneMeiboInput>(input);
    m_IsOverlay = meiboInput ? meiboInput->m_IsOverlay : 0;
    m_Parts.LoadFile(String::FromASCII("system\\Meibo\\Parts01.png"));
    if (!m_IsOverlay)
    {
        m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
        m_GUI.SetMessageFunction(
            boost::bind(&CSceneMeiboImpl::OnMessage, this, boost::placeholders::_1, boost::placeholders::_2));
        BuildPushButtons(m_GUI, m_Buttons, &m_Parts,
                         {{0, {683, 566}, {755, 0, 180, 70}, {755, 70, 180, 70}}});
    }
    // If the routine is not a CGameRoutine, the zeros stay and each entry shows the blank face.
    for (int& state : m_States)
        state = 0;
    if (auto* routine = dynamic_cast<CGameRoutine*>(&m_pApp->GetGameRoutine()))
    {
        for (int i = 0; i < ENTRY_COUNT; ++i)
            m_States[i] = routine->GetImpl().m_StoryVariables[FIRST_VARIABLE + i];
    }
    if (!m_IsOverlay)
        m_pApp->PlaySystemSound(3);
}

void CSceneMeiboImpl::Update()
{
    if (IsStillLoading(m_Parts) || m_IsOverlay)
        return;
    if (IsCancelPushed(*m_pApp))
    {
        m_pApp->PlaySystemSound(2);
        Finish();
        return;
    }
    m_GUI.UpdateFrame();
}

void CSceneMeiboImpl::OnMessage(unsigned int id, GUIMESSAGE message)
{
    if (message == GUIMESSAGE_FOCUSIN)
        m_pApp->PlaySystemSound(0);
    else if (message == GUIMESSAGE_BUTTONCLICK && id == 0)
    {
        m_pApp->PlaySystemSound(2);
        Finish();
    }
}

void CSceneMeiboImpl::Draw(CGraphic& graphic)
{
    if (!m_IsOverlay)
        DimScreen(graphic, 153);
    if (IsStillLoading(m_Parts))
        return;
    Put(graphic, m_Parts, 30, 5, RECT2DI{0, 0, 756, 539});
    for (int i = 0; i < ENTRY_COUNT; ++i)
    {
        const int state = m_States[i];
        // Values outside 0 to 2 leave the place empty, without even the blank face.
        if (state < 0 || state > 2)
            continue;
        const POINT2DI at = EntryCorner(i);
        Put(graphic, m_Parts, at.x, at.y, BLANK_FACE);
        if (state == 0)
            continue;
        // Faces and plates lie four to a row in the parts picture. Entry 5 is column 1, row 1:
        // face at (450, 630), plate at (90, 620).
        Put(graphic, m_Parts, at.x, at.y, RECT2DI{360 + 90 * (i % 4), 540 + 90 * (i / 4), 90, 90});
        Put(graphic, m_Parts, at.x + 83, at.y + 7, RECT2DI{90 * (i % 4), 540 + 80 * (i / 4), 90, 80});
        if (state == 2)
            Put(graphic, m_Parts, at.x - 19, at.y - 13, STAMP);
    }
    if (!m_IsOverlay)
        m_GUI.Draw(graphic);
}
