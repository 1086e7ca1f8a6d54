#pragma once
// The input and output records the scenes hand each other through the scene manager.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/FrameWork/IScene.h"
#include "vexa/Graphic/CTextureRenderTarget.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

class CSceneADVInput : public Vexa::ISceneInput
{
public:
    CSceneADVInput() = default;
    // "script\script%04d.txt" of the number, not a recollection play.
    explicit CSceneADVInput(int scriptNo);

    std::uint8_t m_IsKaisou = 0;
    Vexa::mstring m_ScriptFile;
    int m_ScriptNo = 0;
};

// The opening movie: 1 plays the low-quality archive, the story flow passes 0.
class CSceneMovieInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

class CSceneFadeOutInput : public Vexa::ISceneInput
{
public:
    boost::shared_ptr<Vexa::CTextureRenderTarget> m_Picture;
    int m_Frames = 0;
};

class CSceneMenuInput : public Vexa::ISceneInput
{
public:
    std::uint8_t m_IsKaisou = 0;
};

class CSceneSaveInput : public Vexa::ISceneInput
{
public:
    Vexa::mstring m_Caption;
};

class CSceneMeiboInput : public Vexa::ISceneInput
{
public:
    std::uint8_t m_IsOverlay = 0;
};

class CSceneKaisouInput : public Vexa::ISceneInput
{
public:
    int m_Group = 0;
};

class CSceneTittleOutput : public Vexa::ISceneOutput
{
public:
    int m_Choice = 0;
};

class CSceneMenuOutput : public Vexa::ISceneOutput
{
public:
    int m_Choice = 0;
};

class CSceneLoadOutput : public Vexa::ISceneOutput
{
public:
    int m_Slot = -1; // negative: nothing chosen
};

class CSceneGotoTitleOutput : public Vexa::ISceneOutput
{
public:
    std::uint8_t m_IsYes = 0;
};

class CSceneKaisouOutput : public Vexa::ISceneOutput
{
public:
    int m_Selection = 0;
};

class CSceneADVOutput : public Vexa::ISceneOutput
{
public:
    int m_ScriptNo = 0;
};
