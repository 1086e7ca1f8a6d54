#pragma once
// The two yes/no dialogs drawn from "system\system.png" over the dimmed screen: the exit dialog (yes
// writes the settings and the save index and ends the program) and the return-to-title dialog (its
// answer goes to the scene manager). Each keeps a cursor mode level of its own while it is open.

#include "game/app/scene/CScenePimpl.h"
#include "game/system/look/PushButtonLook.h"

#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CTextureFile.h"

#include <cstdint>
#include <vector>

class CYesNoDialogImpl : public CSceneImplBase
{
public:
    static constexpr int ID_YES = 0;
    static constexpr int ID_NO = 1;

    // The question's rectangle in "system\system.png" and its centre point.
    CYesNoDialogImpl(const Vexa::RECT2DI& question, const Vexa::POINT2DI& questionCentre)
        : m_Question(question), m_QuestionCentre(questionCentre)
    {
    }

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_Buttons;
    Vexa::CTextureFile m_Picture;

protected:
    virtual void OnOpen() = 0;
    virtual void OnYes() = 0;
    void OnMessage(unsigned int id, Vexa::GUIMESSAGE message);

private:
    Vexa::RECT2DI m_Question;
    Vexa::POINT2DI m_QuestionCentre;
};

class CSceneExitMenuImpl : public CYesNoDialogImpl
{
public:
    CSceneExitMenuImpl();

protected:
    void OnOpen() override;
    void OnYes() override;
};

class CSceneGotoTitleImpl : public CYesNoDialogImpl
{
public:
    CSceneGotoTitleImpl();
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;

    std::uint8_t m_Answer = 0;

protected:
    void OnOpen() override;
    void OnYes() override;
};

class CSceneExitMenu : public CScenePimpl<CSceneExitMenuImpl>
{
};

class CSceneGotoTitle : public CScenePimpl<CSceneGotoTitleImpl>
{
};
