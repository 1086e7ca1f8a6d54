#pragma once
// A layer that plays one of the fixed JPEG frame sequences: frames are decoded on the game thread when the
// frame number changes and registered under a texture name of this drawable's own.

#include "game/adv/layer/ILayerDraw.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureModel.h"

#include <cstdint>

// One sequence: its first frame, frame count, frames a second and the path format of a frame's file.
struct ANIMATIONROW
{
    int firstFrame;
    int frameCount;
    int fps;
    const char* pathFormat; // UTF-8 with one printf number
};

class CLayerDrawAnimation : public ILayerDraw
{
public:
    static constexpr int ROW_COUNT = 13;
    // The sequence of a play number, null outside 0 to ROW_COUNT - 1.
    static const ANIMATIONROW* GetRow(int playNo);
    // The file of frame f of a row, in Shift-JIS bytes.
    static std::string FramePath(const ANIMATIONROW& row, int frame);

    CLayerDrawAnimation();
    // A play number outside the table leaves the drawable empty with a warning; an end state outside
    // 0 to 2 counts as 0.
    CLayerDrawAnimation(int playNo, int endState, int playSpeed);
    ~CLayerDrawAnimation() override;

    void Update() override { ++m_Ticks; }
    // Decodes and registers the frame when it changed, then draws it plainly (the erase is not used).
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override;
    // "playno", "beginframe", "playspeed", "endstate", "framecount".
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) override;
    bool IsLoading() override { return false; }

    // The frame to show at the current ticks, -1 for none (past the end with end state 0).
    int CurrentFrame() const;
    int GetShownFrame() const { return m_LastFrame; }
    const Vexa::mstring& GetTextureName() const { return m_TextureName; }
    int GetPlayNo() const { return m_PlayNo; }
    int GetEndState() const { return m_EndState; }

private:
    void Unregister();
    void SetUp(int playNo, int beginFrame, int playSpeed, int endState, int ticks);

    Vexa::CTextureModel m_Texture;
    int m_PlayNo = -1;
    int m_BeginFrame = 0;
    int m_PlaySpeed = 1000;
    int m_EndState = 0;
    int m_LastFrame = -1;
    int m_Ticks = 0;
    Vexa::CGraphic* m_Graphic = nullptr;
    Vexa::mstring m_TextureName;
};
