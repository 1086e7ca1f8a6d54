#pragma once
// The pattern of the screens: a thin scene class that holds its implementation object and forwards
// to it. The implementation holds all state, the application pointer and a back pointer to its scene
// (to set the finished flag).

#include "game/app/scene/CSceneBase.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

class CSceneImplBase
{
public:
    virtual ~CSceneImplBase() = default;
    virtual void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) = 0;
    virtual void Finalize(boost::shared_ptr<Vexa::ISceneOutput>&) {}
    virtual void Update() = 0;
    virtual void Draw(Vexa::CGraphic& graphic) = 0;
    virtual void Resume() {}
    virtual void Suspend() {}

    void Finish() { m_pOwner->m_IsFinished = true; }

    IGameApp* m_pApp = nullptr;
    CSceneBase* m_pOwner = nullptr;
};

// The forwarding every screen shares; IMPL derives from CSceneImplBase. A screen that forwards more
// (save state, thumbnail, caption) derives from this and adds its own.
template <class IMPL> class CScenePimpl : public CSceneBase
{
public:
    CScenePimpl() : m_pImpl(boost::make_shared<IMPL>()) {}

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override
    {
        m_pImpl->m_pApp = m_pApp;
        m_pImpl->m_pOwner = this;
        m_pImpl->Initialize(input);
    }
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override { m_pImpl->Finalize(output); }
    void Update() override { m_pImpl->Update(); }
    void Draw(Vexa::CGraphic& graphic) override { m_pImpl->Draw(graphic); }
    void Resume() override { m_pImpl->Resume(); }
    void Suspend() override { m_pImpl->Suspend(); }

    IMPL& GetImpl() { return *m_pImpl; }

protected:
    // A scene restored from a save gets no Initialize: it is bound here before LoadState.
    void Bind()
    {
        m_pImpl->m_pApp = m_pApp;
        m_pImpl->m_pOwner = this;
    }

    boost::shared_ptr<IMPL> m_pImpl;
};
