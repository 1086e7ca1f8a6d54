/*
 * Checks file names taken from saves, and draws a picture in one of three ways: plain, through a
 * mask, or cut into pieces. DrawPicture chooses by the erase's type and by whether the picture has
 * its own mask, then hands over to one of the helpers. They take their world matrix from the same
 * draw info, with a depth of 0 except in the plain draw. Nothing is kept between calls.
 */
#include "game/adv/layer/LayerDrawCommon.h"

#include "game/adv/layer/LayerPlacement.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/DrawSSA.h"

namespace layerdraw
{
namespace
{
const char SOURCE[] = ".\\adv\\layer\\LayerDrawCommon.cpp";
} // namespace

Vexa::mstring CheckSavedName(const Vexa::mstring& name, const char* key)
{
    bool bad = !name.empty() && (name[0] == '\\' || name[0] == '/');
    for (std::size_t i = 0; i < name.size() && !bad; ++i)
    {
        // Multibyte name characters pass: signed or not, an element with its high bit set converts
        // to a value above 0x1F.
        const auto c = static_cast<unsigned>(name[i]);
        if (c < 0x20 || c == ':')
            bad = true;
        // A ".." step between separators (or at either end).
        if (c == '.' && i + 1 < name.size() && name[i + 1] == '.')
        {
            const bool startsStep = i == 0 || name[i - 1] == '\\' || name[i - 1] == '/';
            const bool endsStep = i + 2 == name.size() || name[i + 2] == '\\' || name[i + 2] == '/';
            // Overwriting bad loses nothing, since a dot has not set it above. In bg\..\x both
            // flags hold at i = 3 and the name is refused; in a..b neither does.
            bad = startsStep && endsStep;
        }
    }
    if (bad)
        throw Vexa::CException(
            SOURCE, Vexa::Mstr("セーブデータが壊れています ") + Vexa::String::FromASCII(key), __LINE__);
    return name;
}

Vexa::mstring ReadSavedName(const Vexa::CXMLReader& reader, const char* key)
{
    return CheckSavedName(reader.GetText(), key);
}

void WriteText(Vexa::CXMLWriter& writer, const char* key, const Vexa::mstring& text)
{
    writer.WriteText(Vexa::String::FromASCII(key), text);
    writer.Next();
}

int ErasedAlpha(const CLayerErase& erase, const LAYERDRAWINFO& info)
{
    int alpha = static_cast<int>(info.color >> 24);
    // The division truncates: a colour alpha of 200 with the counter at 128 gives 25600 / 255 =
    // 100. Other erase types leave the alpha as it is.
    if (erase.GetType() == ERASETYPE_ALPHA)
        alpha = alpha * erase.GetAlpha().GetValue() / 255;
    return alpha;
}

Vexa::COLOR_A8R8G8B8 ToColour(std::uint32_t argb)
{
    // The members run blue, green, red, alpha, so the word is taken apart from its low byte
    // upwards.
    return Vexa::COLOR_A8R8G8B8{static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 8),
                                static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 24)};
}

void DrawPlain(Vexa::CTexture& image, const Vexa::RECT2DI& source, float depth, int alpha,
               const LAYERDRAWINFO& info, Vexa::CGraphic& graphic)
{
    // The colour's own alpha byte is replaced, not multiplied, so the caller passes the final
    // alpha, in 0-255.
    const Vexa::COLOR_A8R8G8B8 c =
        ToColour((info.color & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24);
    graphic.DrawTexture3DMatrix(image, MakeLayerWorldMatrix(info, depth), source,
                                {static_cast<float>(info.offsetX), static_cast<float>(info.offsetY), 0}, c, c,
                                c, c);
}

void DrawMasked(Vexa::CTexture& image, Vexa::CTexture& mask, const Vexa::RECT2DI& source,
                const LAYERDRAWINFO& info, std::uint32_t colour, bool phase, Vexa::CGraphic& graphic)
{
    // Masked drawing needs the extended device; on another one nothing is drawn.
    auto* ex = dynamic_cast<Vexa::CGraphicEx*>(&graphic);
    if (!ex)
        return;
    Vexa::DrawMaskedSprite3D(source, *ex, MakeLayerWorldMatrix(info, 0), image, mask,
                             {static_cast<float>(info.offsetX), static_cast<float>(info.offsetY), 0}, colour,
                             phase);
}

namespace
{
void DrawPieces(Vexa::CTexture& image, int pictureHeight, const CLayerErase& erase, const LAYERDRAWINFO& info,
                Vexa::CGraphic& graphic)
{
    auto* ex = dynamic_cast<Vexa::CGraphicEx*>(&graphic);
    if (!ex)
        return;
    const Vexa::SIZE2DI size = image.GetTextureSize();
    // The size divides the coordinates below.
    if (size.w <= 0 || size.h <= 0)
        return;
    const Vexa::MATRIX4DF world = MakeLayerWorldMatrix(info, 0);
    std::vector<Vexa::VERTEX_XYZSPRITE> vertices;
    for (const std::vector<ERASEVERTEX>& piece : erase.BuildPieceVertices())
    {
        if (piece.empty())
            continue;
        vertices.clear();
        // Picture y counts up from the bottom edge and texture v down from the top. With a 600
        // high picture in a 1024 high texture, y 600 gives v 0 and y 0 gives 600 / 1024 = 0.586.
        // The vertex colour is fixed white, not the layer's colour.
        for (const ERASEVERTEX& v : piece)
            vertices.push_back(
                {v.x, v.y, v.z, 0xFFFFFFFFu, v.pictureX / static_cast<float>(size.w),
                 (static_cast<float>(pictureHeight) - v.pictureY) / static_cast<float>(size.h)});
        Vexa::DrawPolygon3D(world, *ex, image, vertices);
    }
}
} // namespace

void DrawPicture(Vexa::CTexture& image, Vexa::CTexture* ownMask, const Vexa::RECT2DI& source,
                 float plainDepth, int pictureHeight, CLayerErase& erase, const LAYERDRAWINFO& info,
                 Vexa::CGraphic& graphic)
{
    switch (erase.GetType())
    {
    case ERASETYPE_MASK:
        // Until the mask arrives the picture is shown plain, so it does not vanish while waiting.
        if (erase.GetMaskPicture().IsLoading())
        {
            DrawPlain(image, source, plainDepth, static_cast<int>(info.color >> 24), info, graphic);
        }
        else
        {
            int phase = 0, threshold = 0;
            erase.GetMaskState(phase, threshold);
            DrawMasked(image, erase.GetMaskPicture(), source, info,
                       0x00FFFFFFu | static_cast<std::uint32_t>(threshold) << 24, phase != 0, graphic);
        }
        return;
    case ERASETYPE_DIVISION:
        DrawPieces(image, pictureHeight, erase, info, graphic);
        return;
    default:
        break;
    }
    const int alpha = ErasedAlpha(erase, info);
    // One alpha drives both mask phases. 255 gives the phase flag with threshold 255, 128 the flag
    // with 1, 127 no flag with 1, and 0 no flag with 255, so the threshold falls to the middle and
    // rises again.
    if (ownMask)
    {
        const bool phase = 2 * alpha > 255;
        const int threshold = phase ? 2 * alpha - 255 : 255 - 2 * alpha;
        DrawMasked(image, *ownMask, source, info,
                   (info.color & 0x00FFFFFFu) | static_cast<std::uint32_t>(threshold) << 24, phase, graphic);
        return;
    }
    DrawPlain(image, source, plainDepth, alpha, info, graphic);
}

} // namespace layerdraw
