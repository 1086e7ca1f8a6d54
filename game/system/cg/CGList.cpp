/*
 * Reads the list of gallery pictures from a data file and draws one variant of a CG as a layer of
 * images. ReadCGList files the image records under the CG and variant named by the last thumb
 * record. A CCGLayer then takes such a variant, loads its pictures and must be polled through
 * IsLoading, which also completes the sizes that Draw relies on.
 */
#include "game/system/cg/CGList.h"

#include "game/app/scene/LoadPoll.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

#include <algorithm>

using namespace Vexa;

namespace
{
const char* const SOURCE = ".\\Scene\\CSceneCG";

// A missing column and a text column both read as 0, so short records are accepted.
int NumberAt(const CDataTag& tag, int index)
{
    if (index >= tag.GetCount() || tag.GetData()[static_cast<std::size_t>(index)].number == 0)
        return 0;
    return tag.GetInt(index);
}
} // namespace

void LoadCGList(CGLIST& list, const mstring& path)
{
    CDataFileParser parser;
    parser.Load(path);
    ReadCGList(list, parser, path);
}

void ReadCGList(CGLIST& list, CDataFileParser& parser, const mstring& path)
{
    list.clear();
    bool selected = false;
    int cg = 0;
    int variant = 0;
    int line = 0;
    while (const boost::shared_ptr<CDataTag> tag = parser.GetNextTag())
    {
        ++line;
        const std::string name = String::ToSJIS(tag->GetName());
        if (name == "thumb")
        {
            // The thumb record adds nothing to the list itself; it only sets the target for the
            // image records that follow.
            selected = true;
            cg = NumberAt(*tag, 0);
            variant = NumberAt(*tag, 1);
        }
        else if (name == "image")
        {
            // The range test also protects the resize below from a negative or huge variant
            // number.
            if (!selected || variant < 0 || variant >= CG_MAX_VARIANTS)
            {
                CWarning(SOURCE, __LINE__)
                    << "image record " << line << " of " << String::ToSJIS(path)
                    << (selected ? " follows a variant outside 0 to 31" : " follows no thumb record")
                    << ": ignored";
                continue;
            }
            CGIMAGEINFO image;
            image.x = NumberAt(*tag, 0);
            image.y = NumberAt(*tag, 1);
            image.w = NumberAt(*tag, 2);
            image.h = NumberAt(*tag, 3);
            // The file name is taken only when the fifth column holds text.
            if (tag->GetCount() > 4 && tag->GetData()[4].number == 0)
                image.file = tag->GetData()[4].text;
            std::vector<CGVARIANT>& variants = list[cg];
            // Grows just far enough: a first image for variant 2 makes three variants, with 0 and
            // 1 left empty.
            if (static_cast<int>(variants.size()) <= variant)
                variants.resize(static_cast<std::size_t>(variant) + 1);
            variants[static_cast<std::size_t>(variant)].push_back(image);
        }
    }
}

// Takes its own copy, because IsLoading writes sizes into it. The argument must not be this
// layer's own list, which Clear empties before the copy.
void CCGLayer::Load(const CGVARIANT& images)
{
    Clear();
    m_Width = 0;
    m_Height = 0;
    m_Images = images;
    m_Pictures.resize(m_Images.size());
    for (std::size_t i = 0; i < m_Images.size(); ++i)
        m_Pictures[i].LoadFile(m_Images[i].file);
    m_State = 1;
}

void CCGLayer::Clear()
{
    m_Images.clear();
    m_Pictures.clear();
    m_State = 0;
}

// An empty layer is not loading. Once the pictures are ready this call also fills in sizes and
// extents; repeating it changes nothing more.
bool CCGLayer::IsLoading()
{
    if (m_State == 0)
        return false;
    bool loading = false;
    for (CTextureFile& picture : m_Pictures)
        loading = IsStillLoading(picture) || loading;
    if (loading)
        return true;
    for (std::size_t i = 0; i < m_Images.size(); ++i)
    {
        CGIMAGEINFO& image = m_Images[i];
        const SIZE2DI size = m_Pictures[i].GetSize();
        // A zero size means the picture's own: x 100 with a picture 700 wide gives w 700 and a
        // layer width of at least 800.
        if (image.w == 0)
            image.w = size.w;
        if (image.h == 0)
            image.h = size.h;
        m_Width = std::max(m_Width, image.x + image.w);
        m_Height = std::max(m_Height, image.y + image.h);
    }
    return false;
}

void CCGLayer::Draw(const POINT2DI& scroll, CGraphic& graphic)
{
    // The IsLoading call is more than a guard, as it makes sure w and h are filled before they are
    // used below.
    if (m_State != 1 || IsLoading())
        return;
    for (std::size_t i = 0; i < m_Images.size(); ++i)
    {
        const CGIMAGEINFO& image = m_Images[i];
        CTextureFile& picture = m_Pictures[i];
        const SIZE2DI size = picture.GetSize();
        if (size.w <= 0 || size.h <= 0)
            continue; // a picture that did not load has no size to scale by
        // Stretches the picture to the recorded size: w 800 for a picture 1600 wide gives 0.5.
        const float sx = image.w == size.w ? 1.0f : static_cast<float>(image.w) / static_cast<float>(size.w);
        const float sy = image.h == size.h ? 1.0f : static_cast<float>(image.h) / static_cast<float>(size.h);
        graphic.DrawTextureScaled(
            picture, POINT2DF{static_cast<float>(image.x + scroll.x), static_cast<float>(image.y + scroll.y)},
            RECT2DI{0, 0, size.w, size.h}, POINT2DF{0, 0}, 255, SIZE2DF{sx, sy});
    }
}
