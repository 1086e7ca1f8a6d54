/*
 * Draws still pictures and flat rectangles for a layer: two backgrounds, a coloured rectangle and
 * a snapshot held in a render target. The first background and the snapshot go through the shared
 * DrawPicture, which handles mask and division erases. The second background and the rectangle
 * call the device themselves and show nothing under those two. The backgrounds save only file
 * names and start loading again on restore, so their Draw skips frames until the picture has
 * arrived.
 */
#include "game/adv/layer/LayerDrawPictures.h"

#include "game/adv/layer/LayerDrawCommon.h"
#include "game/adv/layer/LayerPlacement.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureRenderTarget.h"

using layerdraw::IsLoadingNamed;
using layerdraw::LoadNamed;

namespace
{
Vexa::RECT2DI WholePicture(Vexa::CTexture& texture)
{
    // This is the picture's size, not the GetTextureSize by which DrawPieces divides its
    // coordinates.
    const Vexa::SIZE2DI size = texture.GetSize();
    return {0, 0, size.w, size.h};
}
} // namespace

// --- background

CLayerDrawBG::CLayerDrawBG(const Vexa::mstring& imageFile)
{
    LoadNamed(m_Image, imageFile);
}

void CLayerDrawBG::SetMask(const Vexa::mstring& maskFile)
{
    LoadNamed(m_Mask, maskFile);
}

bool CLayerDrawBG::IsLoading()
{
    // Both are polled on each call; a short-circuiting or would leave the mask waiting until the
    // picture was done.
    return IsLoadingNamed(m_Image) | IsLoadingNamed(m_Mask);
}

Vexa::SIZE2DI CLayerDrawBG::GetPictureSize()
{
    // The division erase cuts its pieces from this size.
    return m_Image.GetSize();
}

bool CLayerDrawBG::Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int)
{
    // Only the picture is waited for here, not the mask, so IsLoading would be too strict a test.
    if (m_Image.GetFileName().empty() || m_Image.IsLoading())
        return false;
    // A mask still loading counts as none, and the picture is drawn unmasked until it arrives.
    const bool masked = !m_Mask.GetFileName().empty() && !m_Mask.IsLoading();
    layerdraw::DrawPicture(m_Image, masked ? &m_Mask : nullptr, WholePicture(m_Image), info.z,
                           m_Image.GetSize().h, erase, info, graphic);
    return false;
}

void CLayerDrawBG::Load(Vexa::CXMLReader& reader)
{
    Vexa::mstring image, mask;
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "imagename")
            image = layerdraw::ReadSavedName(reader, "imagename");
        else if (key == "maskname")
            mask = layerdraw::ReadSavedName(reader, "maskname");
    }
    // Loading starts after the loop, so the order of the keys does not matter. A missing key
    // leaves its name empty, which releases whatever was held before.
    LoadNamed(m_Image, image);
    LoadNamed(m_Mask, mask);
}

void CLayerDrawBG::Save(Vexa::CXMLWriter& writer)
{
    layerdraw::WriteText(writer, "imagename", m_Image.GetFileName());
    layerdraw::WriteText(writer, "maskname", m_Mask.GetFileName());
}

// --- second background

CLayerDrawBG2::CLayerDrawBG2(const Vexa::mstring& imageFile)
{
    LoadNamed(m_Image, imageFile);
}

bool CLayerDrawBG2::IsLoading()
{
    return IsLoadingNamed(m_Image);
}

Vexa::SIZE2DI CLayerDrawBG2::GetPictureSize()
{
    return m_Image.GetSize();
}

bool CLayerDrawBG2::Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int)
{
    if (m_Image.GetFileName().empty() || m_Image.IsLoading())
        return false;
    // The device call below takes neither a mask nor pieces, so under these erases the picture is
    // left out.
    if (erase.GetType() == ERASETYPE_MASK || erase.GetType() == ERASETYPE_DIVISION)
        return false;
    // The layer's y counts upwards and this call's y downwards, so it is turned over at 600: y 0
    // becomes 600 and y 450 becomes 150. The layer's z and its red, green and blue are not used;
    // its alpha is, together with the alpha erase.
    graphic.DrawTextureScaledRotated(m_Image, {info.x, 600 - info.y}, WholePicture(m_Image),
                                     {static_cast<float>(info.offsetX), static_cast<float>(info.offsetY)},
                                     static_cast<std::uint8_t>(layerdraw::ErasedAlpha(erase, info)),
                                     {info.scaleW, info.scaleH}, info.rotateAngle,
                                     {info.rotateX, info.rotateY, info.rotateZ});
    return false;
}

void CLayerDrawBG2::Load(Vexa::CXMLReader& reader)
{
    Vexa::mstring image;
    for (; !reader.IsEnd(); reader.Next())
        if (layerxml::Key(reader) == "imagename")
            image = layerdraw::ReadSavedName(reader, "imagename");
    // An empty name releases the picture held so far.
    LoadNamed(m_Image, image);
}

void CLayerDrawBG2::Save(Vexa::CXMLWriter& writer)
{
    layerdraw::WriteText(writer, "imagename", m_Image.GetFileName());
}

// --- colour rectangle

CLayerDrawColor::CLayerDrawColor(int red, int green, int blue, int width, int height)
    : m_Blue(static_cast<std::uint8_t>(blue)), m_Green(static_cast<std::uint8_t>(green)),
      m_Red(static_cast<std::uint8_t>(red)), m_Width(width), m_Height(height)
{
}

bool CLayerDrawColor::Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int)
{
    if (erase.GetType() == ERASETYPE_MASK || erase.GetType() == ERASETYPE_DIVISION)
        return false;
    // Red, green and blue come from the drawable's own members and only the alpha from the layer.
    // The order is blue, green, red, alpha.
    const Vexa::COLOR_A8R8G8B8 c{m_Blue, m_Green, m_Red,
                                 static_cast<std::uint8_t>(layerdraw::ErasedAlpha(erase, info))};
    graphic.FillRect3D(MakeLayerWorldMatrix(info, 0),
                       {static_cast<float>(m_Width), static_cast<float>(m_Height)},
                       {static_cast<float>(info.offsetX), static_cast<float>(info.offsetY), 0}, c, c, c, c);
    return false;
}

void CLayerDrawColor::Load(Vexa::CXMLReader& reader)
{
    // Values go straight into the members, so a missing key keeps what was there before. The casts
    // keep the low eight bits: a channel of 256 becomes 0.
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "colorr")
            m_Red = static_cast<std::uint8_t>(reader.GetInt());
        else if (key == "colorg")
            m_Green = static_cast<std::uint8_t>(reader.GetInt());
        else if (key == "colorb")
            m_Blue = static_cast<std::uint8_t>(reader.GetInt());
        else if (key == "sizew")
            m_Width = reader.GetInt();
        else if (key == "sizeh")
            m_Height = reader.GetInt();
    }
}

void CLayerDrawColor::Save(Vexa::CXMLWriter& writer)
{
    layerxml::WriteInt(writer, "colorr", m_Red);
    layerxml::WriteInt(writer, "colorg", m_Green);
    layerxml::WriteInt(writer, "colorb", m_Blue);
    layerxml::WriteInt(writer, "sizew", m_Width);
    layerxml::WriteInt(writer, "sizeh", m_Height);
}

// --- snapshot

CLayerDrawSnapShot::CLayerDrawSnapShot(const boost::shared_ptr<Vexa::CTextureRenderTarget>& texture)
    : m_Texture(texture)
{
}

Vexa::SIZE2DI CLayerDrawSnapShot::GetPictureSize()
{
    // Without a texture the size is 0 x 0, so callers need not test for one.
    return m_Texture ? m_Texture->GetSize() : Vexa::SIZE2DI{0, 0};
}

bool CLayerDrawSnapShot::Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int)
{
    if (!m_Texture)
        return false;
    // The source is a fixed 800 x 600 area whatever the target's size, while the division's pieces
    // use the target's own height. There is no mask of its own, and the plain depth is 0 instead
    // of the layer's z.
    layerdraw::DrawPicture(*m_Texture, nullptr, {0, 0, 800, 600}, 0, m_Texture->GetSize().h, erase, info,
                           graphic);
    return false;
}
