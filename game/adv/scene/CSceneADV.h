#pragma once
// The adventure scene: plays one scenario script on the adventure engine. It copies the story
// variables 200 to 399 into the script variables and back, binds the engine's callbacks into the
// settings record and the story state, turns the engine's requests into scene-manager calls, and wraps
// the engine state into the resume data of a save ("data" holding "fileno" and "adv").

#include "game/adv/script/CAdventureEngine.h"
#include "game/app/scene/CScenePimpl.h"

#include <vector>

class CGameRoutine;
class CSystemData;

class CSceneADVImpl : public CSceneImplBase
{
public:
    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    void Resume() override;
    void Suspend() override;
    boost::shared_ptr<Vexa::CSurfaceRenderTarget> CreateThumbnail();
    Vexa::mstring GetCaption() const { return m_Engine.GetCaption(); }
    // Throws Vexa::CException naming the problem when the bytes are no resume data of this scene.
    void LoadState(const std::vector<unsigned char>& data);
    void SaveState(std::vector<unsigned char>& data);
    bool IsSystemKeyEnabled() const { return !m_Engine.m_IsInputLocked; }

    // The six callbacks bound into the engine; each ignores, with a warning, a number it has no place for.
    void OnTextRead(int textNo);
    bool IsTextRead(int textNo);
    void OnSetVariable(int number, int value);
    void OnMemoryFlag(int entry);
    void OnPictureShown(int picture);
    void OnBGMPlay(int track);
    // The play count of a script: 0 for numbers of 3000 and more (and, with a warning, below 0).
    int GetPlayCount(int scriptNo) const;

    CAdventureEngine m_Engine;
    int m_ScriptNo = 0;

private:
    // The callbacks bound and the engine initialised on the application's devices.
    void StartEngine();
    void ApplySettings();
    CSystemData& GetSystemData() const;
    // The story state, null when the application's is another kind.
    CGameRoutine* GetGameRoutine() const;

    bool m_TextNumberWarned = false;
};

class CSceneADV : public CScenePimpl<CSceneADVImpl>
{
public:
    void LoadState(const std::vector<unsigned char>& data) override
    {
        Bind();
        m_pImpl->LoadState(data);
    }
    void SaveState(std::vector<unsigned char>& data) override { m_pImpl->SaveState(data); }
    bool IsSystemKeyEnabled() override { return m_pImpl->IsSystemKeyEnabled(); }
    boost::shared_ptr<Vexa::CSurfaceRenderTarget> CreateThumbnail() override
    {
        return m_pImpl->CreateThumbnail();
    }
    Vexa::mstring GetCaption() override { return m_pImpl->GetCaption(); }
};
