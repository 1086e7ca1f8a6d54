/*
 * Builds the sprite data from the parsed XML tree of a sprite file: texture name, cells, sprites
 * and animations. ReadSpriteFileData hands the children of the root to a CReader, which stores
 * each cell, sprite or animation under the index given inside it. Elements may come in any order
 * and refer to later ones, so references are checked once at the end. A bad index or reference
 * throws a CException, and elements with unknown names are skipped.
 */
#include "vexa/Graphic/SpriteFileData.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLNode.h"

#include <climits>
#include <cstdint>

namespace Vexa
{

namespace
{

const char* const SOURCE = ".\\Graphic\\CSpriteFile";

mstring LowerName(const CXMLNode& node)
{
    return String::ToLower(node.GetName());
}

bool Is(const CXMLNode& node, const char* name)
{
    // The node's name is lowered before comparing, so name must be given in lower case to match.
    return node.GetType() == CXMLNode::TYPE_ELEMENT && LowerName(node) == String::FromASCII(name);
}

mstring Text(const CXMLNode& node)
{
    for (const auto& child : node.GetChildren())
        if (child->GetType() == CXMLNode::TYPE_TEXT)
            return child->GetText();
    return mstring();
}

// Leading digits after an optional sign, 0 when there are none; beyond the int range it stops at the
// nearest end of the range.
int Int(const CXMLNode& node)
{
    const mstring text = Text(node);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    // Capping at INT_MAX + 1 in each round keeps the 64-bit product small however many digits
    // follow, and still lets -2147483648 through exactly. The positive 2147483648 is brought down
    // to INT_MAX below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(value, INT_MAX), INT_MIN));
}

class CReader
{
public:
    explicit CReader(const mstring& path) : m_Path(path) {}

    [[noreturn]] void Fail(const char* detail) const
    {
        // The line passed on is the one in this function, whichever check failed, so the detail
        // text is what tells failures apart.
        throw CException(SOURCE,
                         Mstr("スプライトファイルが不正です ") + m_Path + String::FromASCII(" (") +
                             String::FromASCII(detail) + String::FromASCII(")"),
                         __LINE__);
    }

    template <typename T> T& At(std::vector<T>& list, int index) const
    {
        // The bound is tested before the resize, so a huge index in the file can't cause a huge
        // allocation.
        if (index < 0 || index > SPRITEFILE_MAX_INDEX)
            Fail("index out of range");
        // Index 5 in an empty list makes six entries, the first five default-made until their own
        // elements arrive. The returned reference holds only until the list grows again.
        if (static_cast<std::size_t>(index) >= list.size())
            list.resize(static_cast<std::size_t>(index) + 1);
        return list[static_cast<std::size_t>(index)];
    }

    void Cell(const CXMLNode& node, SPRITEFILEDATA& data) const
    {
        int index = 0, left = 0, top = 0, right = 0, bottom = 0;
        for (const auto& c : node.GetChildren())
        {
            if (Is(*c, "index"))
                index = Int(*c);
            else if (Is(*c, "left"))
                left = Int(*c);
            else if (Is(*c, "top"))
                top = Int(*c);
            else if (Is(*c, "right"))
                right = Int(*c);
            else if (Is(*c, "bottom"))
                bottom = Int(*c);
        }
        // The file gives edges, the rectangle keeps a size: left 10 and right 42 become a width of
        // 32. The subtraction is done in 64 bits because extreme edges would overflow int. A
        // missing edge counts as 0.
        At(data.cells, index) = RECT2DI{left, top, static_cast<int>(static_cast<std::int64_t>(right) - left),
                                        static_cast<int>(static_cast<std::int64_t>(bottom) - top)};
    }

    void Sprite(const CXMLNode& node, SPRITEFILEDATA& data) const
    {
        int index = 0;
        // Collected apart from data because the index element may follow the parts; the place in
        // the list is known only after the loop.
        std::vector<SPRITEPART> parts;
        for (const auto& c : node.GetChildren())
        {
            if (Is(*c, "index"))
                index = Int(*c);
            else if (Is(*c, "parts"))
            {
                SPRITEPART part;
                for (const auto& p : c->GetChildren())
                {
                    if (Is(*p, "posx"))
                        part.posx = Int(*p);
                    else if (Is(*p, "posy"))
                        part.posy = Int(*p);
                    else if (Is(*p, "cellno"))
                        part.cellno = Int(*p);
                }
                parts.push_back(part);
            }
        }
        // A second sprite with the same index replaces the first one's parts and adds nothing to
        // them.
        At(data.sprites, index) = std::move(parts);
    }

    void Animation(const CXMLNode& node, SPRITEFILEDATA& data) const
    {
        int index = 0;
        std::vector<SPRITEFRAME> frames;
        for (const auto& c : node.GetChildren())
        {
            if (Is(*c, "index"))
                index = Int(*c);
            else if (Is(*c, "frame"))
            {
                int sprite = 0, duration = 0, jump = 0;
                // A jump to entry 0 is valid, so the target's value can't show whether a jump was
                // given.
                bool jumps = false;
                for (const auto& f : c->GetChildren())
                {
                    if (Is(*f, "spriteno"))
                        sprite = Int(*f);
                    else if (Is(*f, "drawframe"))
                        duration = Int(*f);
                    else if (Is(*f, "jump"))
                    {
                        jump = Int(*f);
                        jumps = true;
                    }
                }
                // A jump is stored as sprite -1 with its target in the second field, so a jump to
                // entry 2 becomes {-1, 2}. It wins over a sprite number or duration in the same
                // frame.
                frames.push_back(jumps ? SPRITEFRAME{-1, jump} : SPRITEFRAME{sprite, duration});
            }
        }
        At(data.animations, index) = std::move(frames);
    }

    // Every part names a cell, every frame a sprite, every jump an entry that is no jump.
    void Check(const SPRITEFILEDATA& data) const
    {
        // Only ranges are tested: a number that falls in a gap left by At passes and refers to a
        // default-made entry.
        for (const auto& sprite : data.sprites)
            for (const SPRITEPART& p : sprite)
                if (p.cellno < 0 || static_cast<std::size_t>(p.cellno) >= data.cells.size())
                    Fail("part names no cell");
        for (const auto& animation : data.animations)
            for (const SPRITEFRAME& f : animation)
            {
                if (f.sprite == -1)
                {
                    // The target counts entries of this same animation, and the range test must
                    // come first because the next check indexes with it.
                    if (f.value < 0 || static_cast<std::size_t>(f.value) >= animation.size())
                        Fail("jump names no entry");
                    // Refusing this, which includes a jump onto itself, means that following one
                    // jump lands on an entry with a sprite and can't circle through jumps.
                    if (animation[static_cast<std::size_t>(f.value)].sprite == -1)
                        Fail("jump onto a jump");
                }
                else if (f.sprite < 0 || static_cast<std::size_t>(f.sprite) >= data.sprites.size())
                    Fail("frame names no sprite");
            }
    }

private:
    // Held by reference, so the path must outlive the reader.
    const mstring& m_Path;
};

} // namespace

SPRITEFILEDATA ReadSpriteFileData(const CXMLNode& root, const mstring& path)
{
    CReader reader(path);
    SPRITEFILEDATA data;
    for (const auto& child : root.GetChildren())
    {
        const CXMLNode& node = *child;
        if (Is(node, "filename"))
        {
            // The texture is named relative to the sprite file, so that file's folder is put in
            // front unless it is empty.
            const mstring folder = String::GetDirectory(path);
            data.textureName = folder.empty() ? Text(node) : folder + String::FromASCII("\\") + Text(node);
        }
        else if (Is(node, "cell"))
            reader.Cell(node, data);
        else if (Is(node, "sprite"))
            reader.Sprite(node, data);
        else if (Is(node, "animation"))
            reader.Animation(node, data);
    }
    // Has to follow the loop: a sprite may stand before its cells in the file, and the lists have
    // their final sizes only now.
    reader.Check(data);
    return data;
}

} // namespace Vexa
