#pragma once
// The base of every game scene, with the defaults of the operations the scene manager calls beyond
// the scene interface: a scene that overrides nothing saves no thumbnail and no resume data, lets the
// system keys through and gives an empty caption.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/FrameWork/IScene.h"

#include <boost/shared_ptr.hpp>
#include <vector>

class IGameApp;

namespace Vexa
{
class CSurfaceRenderTarget;
}

class CSceneBase : public Vexa::IScene
{
public:
    // On top again: the scene above was closed, or it was just rebuilt from a save.
    virtual void Resume() {}
    // Another scene is pushed over it.
    virtual void Suspend() {}
    // Rebuilds the scene from the bytes of a resume file; replaces Initialize for a restored scene.
    virtual void LoadState(const std::vector<unsigned char>&) {}
    // The bytes of the resume file; empty writes none.
    virtual void SaveState(std::vector<unsigned char>& data) { data.clear(); }
    virtual bool IsSystemKeyEnabled() { return true; }
    // The picture of the save thumbnail; empty for none.
    virtual boost::shared_ptr<Vexa::CSurfaceRenderTarget> CreateThumbnail() { return {}; }
    virtual void OnSaveCompleted() {}
    // The comment of a save made while this scene is the bottom scene.
    virtual Vexa::mstring GetCaption() { return Vexa::mstring(); }

    bool m_IsFinished = false;
    IGameApp* m_pApp = nullptr; // set by the scene factory right after construction
};
