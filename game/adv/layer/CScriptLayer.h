#pragma once
// One named picture level of the adventure scene: at most one drawable and the animated properties
// scripts move over frames (position, scale, rotations, light angles, colour, alpha), an erase state
// and a trail of fading after-images. Layers are made by the layer list and held by shared pointers.

#include "game/adv/layer/CLayerErase.h"
#include "game/adv/layer/ILayerDraw.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>

namespace Vexa
{
class CDataTag;
class CTextureRenderTarget;
} // namespace Vexa

// One after-image: the draw info it was taken with and its channels fading to 0.
struct ZANZOINFO
{
    LAYERDRAWINFO info;
    Vexa::CLinearCounter<unsigned char> alpha, red, green, blue;
};

class CScriptLayer
{
public:
    CScriptLayer();
    ~CScriptLayer();
    CScriptLayer(const CScriptLayer&) = delete;
    CScriptLayer& operator=(const CScriptLayer&) = delete;

    // Releases the drawable, ends any erase and the trail (its after-images fade out), create frame 0,
    // both play flags on. Properties, offset, name and priority stay.
    void ResetDrawable();
    // The step every drawable factory begins with: the layer reset, then the drawable of the kind.
    void SetDrawable(LAYERTYPE type, const boost::shared_ptr<ILayerDraw>& drawable);

    // The drawable factories: each resets the layer first. The two backgrounds start loading their
    // picture and set the offset to (0, 0); the colour rectangle centres it on its size.
    void LoadBG(const Vexa::mstring& imageFile);
    void LoadBG2(const Vexa::mstring& imageFile);
    void LoadAnimation(int playNo, int endState, int playSpeed);
    void CreateColor(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void LoadSprite(const Vexa::mstring& pictureFile, const Vexa::mstring& ssaFile, bool loop);
    void LoadModel(const Vexa::mstring& modelFile, const Vexa::mstring& toneFile);
    void CreateSnapShot(const boost::shared_ptr<Vexa::CTextureRenderTarget>& texture);
    void CreateEffect(int number, const Vexa::CDataTag& arguments);

    // Moves: n frames (0 jumps at once), each from the value reached so far.
    void SetPosition(int x, int y, int frames);
    void ScrollX(float x, int frames);
    void ScrollY(float y, int frames);
    void ScrollZ(float z, int frames);
    // By (dx, dy) from the current position truncated to integers.
    void ScrollEx(int dx, int dy, int frames);
    // Scales in thousandths.
    void Scale(int w, int h, int frames);
    void ScaleW(int w, int frames);
    void ScaleH(int h, int frames);
    void ScaleD(int d, int frames);
    // Channels in percent of 255 (integer division).
    void SetColorR(int percent, int frames);
    void SetColorG(int percent, int frames);
    void SetColorB(int percent, int frames);
    void SetAlpha(int percent, int frames);
    // The axis is normalised at once (a zero axis means z); the angle in degrees moves over frames.
    void Rotate(float ax, float ay, float az, float degrees, int frames);
    // The fixed base rotation, at once; the axis is kept as given (a zero axis means z).
    void DefaultRotate(float ax, float ay, float az, float degrees);
    // Light direction angles in degrees, for the model drawables.
    void SetLightX(float degrees, int frames);
    void SetLightY(float degrees, int frames);
    void SetOffset(int x, int y);
    // Modes 0 to 4; others are ignored.
    void SetBlendState(int mode);
    // A new after-image every interval frames, count - 1 of them at most.
    void ZanzoBegin(int interval, int count);
    void ZanzoEnd();
    void SetPlayState(bool move, bool draw);

    // Erases, with the layer's picture size where the drawable has one.
    void BeginEraseAlpha(int frames);
    void BeginEraseMask(const Vexa::mstring& maskFile, int frames);
    void BeginEraseDivisionAt(int count, int cx, int cy, int speedLow, int speedHigh, int gravity);
    // Centred on the offset point.
    void BeginEraseDivision(int count, int speedLow, int speedHigh, int gravity);

    // One frame step; nothing while move play is off.
    void Update();
    // Draws the after-images, oldest first, then the layer; the drawable's result for the layer itself.
    bool Draw(Vexa::CGraphic& graphic, int flag);
    // False without a drawable; true in a mask erase whose picture loads; else the drawable's answer.
    bool IsLoading();

    // One "layer" element's children.
    void Save(Vexa::CXMLWriter& writer) const;
    void Load(Vexa::CXMLReader& reader);

    // The current properties as the drawable gets them.
    LAYERDRAWINFO MakeDrawInfo() const;

    const Vexa::mstring& GetName() const { return m_Name; }
    void SetName(const Vexa::mstring& name) { m_Name = name; }
    LAYERTYPE GetType() const { return m_Type; }
    const boost::shared_ptr<ILayerDraw>& GetDrawable() const { return m_Drawable; }
    CLayerErase& GetErase() { return m_Erase; }
    const CLayerErase& GetErase() const { return m_Erase; }
    const std::list<ZANZOINFO>& GetZanzo() const { return m_Zanzo; }
    int GetZanzoCount() const { return m_ZanzoMaxCount; }
    int GetCreateFrame() const { return m_CreateFrame; }
    bool IsMovePlay() const { return m_MovePlay != 0; }
    bool IsDrawPlay() const { return m_DrawPlay != 0; }
    Vexa::POINT2DI GetOffset() const { return {m_OffsetX, m_OffsetY}; }
    int GetBlendState() const { return m_BlendState; }
    const Vexa::CLinearCounter<float>& GetX() const { return m_X; }
    const Vexa::CLinearCounter<float>& GetY() const { return m_Y; }
    const Vexa::CLinearCounter<float>& GetScaleW() const { return m_ScaleW; }
    const Vexa::CLinearCounter<float>& GetRotation() const { return m_Rotation; }
    const Vexa::CLinearCounter<int>& GetColorR() const { return m_ColorR; }
    const Vexa::CLinearCounter<int>& GetAlpha() const { return m_Alpha; }
    Vexa::VECTOR3DF GetRotationAxis() const { return m_RotationAxis; }
    Vexa::VECTOR3DF GetDefaultRotationAxis() const { return m_DefaultRotationAxis; }

    int m_DrawPriority = 0;

private:
    void StepZanzo();
    void TakeZanzo();
    Vexa::SIZE2DI PictureSize() const;

    LAYERTYPE m_Type = LAYERTYPE_NONE;
    boost::shared_ptr<ILayerDraw> m_Drawable;
    Vexa::CLinearCounter<float> m_X, m_Y, m_Z;
    Vexa::CLinearCounter<float> m_ScaleW, m_ScaleH, m_ScaleD;
    Vexa::VECTOR3DF m_RotationAxis{0, 0, 1};
    Vexa::CLinearCounter<float> m_Rotation;
    Vexa::VECTOR3DF m_DefaultRotationAxis{0, 0, 1};
    float m_DefaultRotationAngle = 0;
    Vexa::CLinearCounter<float> m_LightX, m_LightY;
    Vexa::CLinearCounter<int> m_ColorR, m_ColorG, m_ColorB, m_Alpha;
    int m_OffsetX = 0, m_OffsetY = 600;
    int m_BlendState = 0;
    CLayerErase m_Erase;
    unsigned char m_MovePlay = 1;
    unsigned char m_DrawPlay = 1;
    int m_CreateFrame = 0;
    Vexa::mstring m_Name;
    std::list<ZANZOINFO> m_Zanzo;
    int m_ZanzoCreateFrame = 0;
    int m_ZanzoMaxCount = 0;
    int m_ZanzoFrame = 0;
};
