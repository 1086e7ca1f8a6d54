#pragma once
// The drawables that show a picture or a plain rectangle: the background (with an optional mask of its
// own), the second background drawn flat on the screen, the colour rectangle and the screen snapshot.

#include "game/adv/layer/ILayerDraw.h"
#include "game/adv/layer/ILayerPicture.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureFile.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace Vexa
{
class CTextureRenderTarget;
}

class CLayerDrawBG : public ILayerDraw, public ILayerPicture
{
public:
    CLayerDrawBG() = default;
    // Starts loading the picture; no mask.
    explicit CLayerDrawBG(const Vexa::mstring& imageFile);
    // The picture is then drawn through the mask by its alpha; an empty name removes the mask.
    void SetMask(const Vexa::mstring& maskFile);

    void Update() override {}
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override;
    // "imagename", "maskname".
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) override;
    bool IsLoading() override;
    Vexa::SIZE2DI GetPictureSize() override;

    Vexa::CTextureFile& GetImage() { return m_Image; }
    Vexa::CTextureFile& GetMask() { return m_Mask; }

private:
    Vexa::CTextureFile m_Image;
    Vexa::CTextureFile m_Mask;
};

class CLayerDrawBG2 : public ILayerDraw, public ILayerPicture
{
public:
    CLayerDrawBG2() = default;
    explicit CLayerDrawBG2(const Vexa::mstring& imageFile);

    void Update() override {}
    // Flat on the screen at (x, 600 - y): no camera, depth, default rotation or colour; nothing in a mask
    // or division erase.
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override;
    // "imagename".
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) override;
    bool IsLoading() override;
    Vexa::SIZE2DI GetPictureSize() override;

private:
    Vexa::CTextureFile m_Image;
};

class CLayerDrawColor : public ILayerDraw
{
public:
    CLayerDrawColor() = default;
    CLayerDrawColor(int red, int green, int blue, int width, int height);

    void Update() override {}
    // Its own red, green and blue with the layer's alpha; nothing in a mask or division erase.
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override;
    // "colorr", "colorg", "colorb", "sizew", "sizeh".
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) override;
    bool IsLoading() override { return false; }

private:
    std::uint8_t m_Blue = 0, m_Green = 0, m_Red = 0;
    int m_Width = 0, m_Height = 0;
};

// The screen captured into a render target, drawn as a background 800 x 600 at depth 0. The capture is not
// saved: a restored snapshot draws nothing.
class CLayerDrawSnapShot : public ILayerDraw, public ILayerPicture
{
public:
    CLayerDrawSnapShot() = default;
    explicit CLayerDrawSnapShot(const boost::shared_ptr<Vexa::CTextureRenderTarget>& texture);

    void Update() override {}
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override;
    void Load(Vexa::CXMLReader&) override {}
    void Save(Vexa::CXMLWriter&) override {}
    bool IsLoading() override { return false; }
    Vexa::SIZE2DI GetPictureSize() override;

private:
    boost::shared_ptr<Vexa::CTextureRenderTarget> m_Texture;
};
