/*
 * Asks a yes/no question over a darkened screen, with one base class serving two dialogs.
 * Initialize wires the buttons to OnMessage and ends by calling the derived OnOpen; Update handles
 * the keys and runs the button manager, and OnMessage calls the derived OnYes or finishes on no.
 * The cursor level pushed in Initialize is popped in Finalize, so the two calls must stay paired.
 * The exit dialog acts at once in OnYes, while the title dialog stores its answer for Finalize to
 * hand out.
 */
#include "game/system/dialog/CSceneYesNoDialog.h"

#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/scene/IGameApp.h"
#include "game/app/scene/LoadPoll.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CMouseCursor.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <boost/bind/bind.hpp>

using namespace Vexa;

namespace
{
const RECT2DI WINDOW{0, 0, 234, 136};
// Half of 234 x 136, so the window's middle lands on WINDOW_AT.
const POINT2DI WINDOW_CENTRE{117, 68};
const POINT2DF WINDOW_AT{400, 300};
const POINT2DF QUESTION_AT{400, 280};

const std::vector<PUSHBUTTONROW> BUTTONS = {
    {CYesNoDialogImpl::ID_YES, {344, 336}, {249, 0, 74, 32}, {249, 48, 74, 32}},
    {CYesNoDialogImpl::ID_NO, {456, 336}, {347, 0, 74, 32}, {347, 48, 74, 32}},
};

POINT2DF F(const POINT2DI& p)
{
    return POINT2DF{static_cast<float>(p.x), static_cast<float>(p.y)};
}
} // namespace

void CYesNoDialogImpl::Initialize(const boost::shared_ptr<ISceneInput>&)
{
    m_GUI.Initialize(&m_pApp->GetMouse(), &m_pApp->GetKeybord(), nullptr);
    m_GUI.SetMessageFunction(
        boost::bind(&CYesNoDialogImpl::OnMessage, this, boost::placeholders::_1, boost::placeholders::_2));
    PushCursorLevel(m_pApp->GetCursor());
    m_Picture.LoadFile(String::FromASCII("system\\system.png"));
    BuildPushButtons(m_GUI, m_Buttons, &m_Picture, BUTTONS);
    // Comes last so that the derived hook runs with the buttons and the cursor level already in
    // place.
    OnOpen();
}

void CYesNoDialogImpl::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    PopCursorLevel(m_pApp->GetCursor());
    output.reset();
}

void CYesNoDialogImpl::Update()
{
    // Until the picture has loaded, neither the cancel key nor the buttons can answer.
    if (IsStillLoading(m_Picture))
        return;
    // Cancel counts as no: same sound, same Finish, and the buttons are not updated in that frame.
    if (IsCancelPushed(*m_pApp))
    {
        m_pApp->PlaySystemSound(2);
        Finish();
        return;
    }
    const auto arrows = PushedArrows(*m_pApp);
    if (arrows[ARROW_LEFT] || arrows[ARROW_RIGHT])
    {
        const int focus = FocusedId(m_GUI);
        // The focus does not wrap around, and the arrows do nothing while neither button holds it.
        if (focus == ID_YES && arrows[ARROW_RIGHT])
            MoveFocus(m_GUI, ID_NO);
        else if (focus == ID_NO && arrows[ARROW_LEFT])
            MoveFocus(m_GUI, ID_YES);
    }
    m_GUI.UpdateFrame();
}

void CYesNoDialogImpl::Draw(CGraphic& graphic)
{
    // Dimming comes before the load check, so the screen is already dark while the picture loads.
    DimScreen(graphic, 128);
    if (IsStillLoading(m_Picture))
        return;
    graphic.DrawTexture(m_Picture, WINDOW_AT, WINDOW, F(WINDOW_CENTRE), 255);
    graphic.DrawTexture(m_Picture, QUESTION_AT, m_Question, F(m_QuestionCentre), 255);
    m_GUI.Draw(graphic);
}

void CYesNoDialogImpl::OnMessage(unsigned int id, GUIMESSAGE message)
{
    if (message == GUIMESSAGE_FOCUSIN)
        m_pApp->PlaySystemSound(0);
    else if (message == GUIMESSAGE_BUTTONCLICK && id == ID_YES)
        OnYes();
    else if (message == GUIMESSAGE_BUTTONCLICK && id == ID_NO)
    {
        m_pApp->PlaySystemSound(2);
        Finish();
    }
}

// ---- Exit ---------------------------------------------------------------------------------------------

CSceneExitMenuImpl::CSceneExitMenuImpl() : CYesNoDialogImpl(RECT2DI{257, 258, 177, 26}, POINT2DI{88, 13}) {}

void CSceneExitMenuImpl::OnOpen()
{
    m_pApp->PlaySystemSound(3);
}

void CSceneExitMenuImpl::OnYes()
{
    // Each writer keeps the old file and logs a warning when its write fails; the game ends either way.
    m_pApp->GetSystemData().Write();
    WriteSaveIndex(m_pApp->GetSaveIndex());
    m_pApp->RequestExit();
}

// ---- Return to the title ------------------------------------------------------------------------------

CSceneGotoTitleImpl::CSceneGotoTitleImpl() : CYesNoDialogImpl(RECT2DI{257, 291, 188, 26}, POINT2DI{94, 13}) {}

void CSceneGotoTitleImpl::OnOpen()
{
    // No is the default answer; cancelling or clicking no leaves this 0 untouched.
    m_Answer = 0;
    m_pApp->PlaySystemSound(1);
}

void CSceneGotoTitleImpl::OnYes()
{
    m_Answer = 1;
    m_pApp->PlaySystemSound(1);
    Finish();
}

void CSceneGotoTitleImpl::Finalize(boost::shared_ptr<ISceneOutput>& output)
{
    // The base call must come first: it resets the output, which would otherwise discard the
    // answer stored below.
    CYesNoDialogImpl::Finalize(output);
    auto answer = boost::make_shared<CSceneGotoTitleOutput>();
    answer->m_IsYes = m_Answer;
    output = answer;
}
