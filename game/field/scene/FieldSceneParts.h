#pragma once
// What the field's two scenes share: the scene class that forwards the save operations to its
// implementation, the save thumbnail and the start of the scene's music.

#include "game/app/scene/CScenePimpl.h"

#include "vexa/Graphic/CGraphic.h"

#include <boost/shared_ptr.hpp>
#include <functional>
#include <vector>

class IGameApp;

namespace Vexa
{
class CSurfaceRenderTarget;
}

// The thin scene class of a field scene: IMPL has LoadState, SaveState, CreateThumbnail and GetCaption.
// A scene restored from a save is bound to the application before its state is loaded.
template <class IMPL> class CFieldScenePimpl : public CScenePimpl<IMPL>
{
public:
    void LoadState(const std::vector<unsigned char>& bytes) override
    {
        this->Bind();
        this->m_pImpl->LoadState(bytes);
    }
    void SaveState(std::vector<unsigned char>& bytes) override { this->m_pImpl->SaveState(bytes); }
    boost::shared_ptr<Vexa::CSurfaceRenderTarget> CreateThumbnail() override
    {
        return this->m_pImpl->CreateThumbnail();
    }
    Vexa::mstring GetCaption() override { return this->m_pImpl->GetCaption(); }
};

// The save thumbnail: an 800 x 600 colour target with a depth surface of its own, cleared to dark blue,
// the scene's picture drawn into it, then drawing goes back to the screen.
boost::shared_ptr<Vexa::CSurfaceRenderTarget>
DrawFieldThumbnail(Vexa::CGraphic& graphic, const std::function<void(Vexa::CGraphic&)>& draw);

// The row of the field countdown at the top right: its label, then one mark a unit from the right to
// the left, all moved down by the slide offset. A script may set the countdown to any number: at most
// `most` marks are drawn.
struct COUNTDOWNROW
{
    Vexa::RECT2DI label;
    Vexa::POINT2DF labelAt; // before the offset
    Vexa::RECT2DI mark;
    Vexa::POINT2DF markCentre;
    int firstX, spacing;
    float markY; // before the offset
    int most;
};
void DrawCountdownRow(Vexa::CGraphic& graphic, Vexa::CTexture& parts, int countdown, int offset,
                      const COUNTDOWNROW& row);

// Marks the track heard in the settings record, then loads it and plays it looping; nothing for a
// negative track or when the player is already playing it.
void PlayFieldTrack(IGameApp& app, int track);
