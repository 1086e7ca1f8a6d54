#pragma once
// What the layer drawables share: their file names (an empty name holds nothing, a saved name must stay
// inside the game's folders), the colour word of a draw, and the background's way of drawing a picture
// under each kind of erase.

#include "game/adv/layer/CLayerErase.h"
#include "game/adv/layer/ILayerDraw.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Color.h"

#include <cstdint>

namespace Vexa
{
class CGraphic;
class CTexture;
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

namespace layerdraw
{

// Starts the object on the file; an empty name only releases what it held (no request is posted).
template <class T> void LoadNamed(T& object, const Vexa::mstring& name)
{
    if (name.empty())
        object.Release();
    else
        object.LoadFile(name);
}
// Still loading a file it names (an object naming none never loads).
template <class T> bool IsLoadingNamed(T& object)
{
    return !object.GetFileName().empty() && object.IsLoading();
}

// A file name read from a save: relative, without a drive, a parent step or a control character, else the
// save is damaged (CException naming the key).
Vexa::mstring CheckSavedName(const Vexa::mstring& name, const char* key);
// The text of the reader's current element, checked as above.
Vexa::mstring ReadSavedName(const Vexa::CXMLReader& reader, const char* key);
void WriteText(Vexa::CXMLWriter& writer, const char* key, const Vexa::mstring& text);

// The draw info's alpha byte, times the alpha counter / 255 in an alpha erase.
int ErasedAlpha(const CLayerErase& erase, const LAYERDRAWINFO& info);
Vexa::COLOR_A8R8G8B8 ToColour(std::uint32_t argb);

// Draws a picture as the background does: plain (depth given), through its own mask by its alpha, through
// the erase's mask, or as the division's pieces (pictureHeight is the picture's height in the pieces'
// texture coordinates). ownMask may be null.
void DrawPicture(Vexa::CTexture& image, Vexa::CTexture* ownMask, const Vexa::RECT2DI& source,
                 float plainDepth, int pictureHeight, CLayerErase& erase, const LAYERDRAWINFO& info,
                 Vexa::CGraphic& graphic);
// The picture through a mask with the phase flag (1: the additive shader), world matrix at depth 0.
void DrawMasked(Vexa::CTexture& image, Vexa::CTexture& mask, const Vexa::RECT2DI& source,
                const LAYERDRAWINFO& info, std::uint32_t colour, bool phase, Vexa::CGraphic& graphic);
// The plain picture with the draw info's colour and the alpha.
void DrawPlain(Vexa::CTexture& image, const Vexa::RECT2DI& source, float depth, int alpha,
               const LAYERDRAWINFO& info, Vexa::CGraphic& graphic);

} // namespace layerdraw
