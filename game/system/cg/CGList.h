#pragma once
// The CG list of the gallery, read from "system\cg\thumb.txt": for each CG number its variants, each a
// list of images composed in file order into one picture; and the composed picture itself.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureFile.h"

#include <map>
#include <vector>

namespace Vexa
{
class CDataFileParser;
class CGraphic;
} // namespace Vexa

struct CGIMAGEINFO
{
    int x = 0;
    int y = 0;
    int w = 0; // 0: the picture's own width
    int h = 0; // 0: the picture's own height
    Vexa::mstring file;
};

using CGVARIANT = std::vector<CGIMAGEINFO>;
using CGLIST = std::map<int, std::vector<CGVARIANT>>;

// The seen mask of a CG has 32 bits: no CG has more variants.
constexpr int CG_MAX_VARIANTS = 32;

// Replaces the list with the records of the file; throws CException when it cannot be opened. An image
// record with no CG selected before it, or after a selection of a variant below 0 or above 31, is left
// out with a warning line naming the file.
void LoadCGList(CGLIST& list, const Vexa::mstring& path);
// The same from records already read.
void ReadCGList(CGLIST& list, Vexa::CDataFileParser& parser, const Vexa::mstring& path);

// One composed picture of the viewer: the images of a variant, loading on the storage thread.
class CCGLayer
{
public:
    // Starts loading every image of the variant (the old ones released).
    void Load(const CGVARIANT& images);
    void Clear();
    // True while a picture loads; once all have loaded a w or h of 0 takes the picture's own size and the
    // layer's size is known.
    bool IsLoading();
    // Every image with its top-left at its place plus the scroll, scaled to its w and h; an image whose
    // picture has no size (it failed to load) is left out.
    void Draw(const Vexa::POINT2DI& scroll, Vexa::CGraphic& graphic);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const CGVARIANT& GetImages() const { return m_Images; }

private:
    CGVARIANT m_Images;
    std::vector<Vexa::CTextureFile> m_Pictures;
    int m_Width = 0;
    int m_Height = 0;
    int m_State = 0; // 0 empty, 1 loaded or loading
};
