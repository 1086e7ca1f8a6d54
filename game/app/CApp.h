#pragma once
// The game object: the engine's game-thread interface implemented for the game. It owns its
// implementation object, which holds every piece of global game state and is what the scenes reach as
// their application.

#include "vexa/FrameWork/Windows/IGameThread.h"

#include <boost/shared_ptr.hpp>

class CAppImpl;

class CApp : public Vexa::IGameThread
{
public:
    CApp();
    ~CApp() override;

    void OnClose() override;
    void OnMaximize() override;
    void OnPaint() override;
    void OnImeResult(const Vexa::mstring& text) override;
    void OnCharCode(unsigned int code) override;
    void OnActivate(bool active) override;

    void PlaySystemSound(int n);
    // Until the game ends (finalise releases it).
    CAppImpl& GetImpl() { return *m_pImpl; }

    // The one application of the process, null while none exists.
    static CApp* GetApp();

protected:
    void LocalSetup(DEFAULTCONFIG& config) override;
    void LocalInitialize(const DEFAULTDRIVER& drivers) override;
    void LocalUpdateFrame() override;
    void LocalFinalize() override;

private:
    boost::shared_ptr<CAppImpl> m_pImpl;
};
