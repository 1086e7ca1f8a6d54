/*
 * Follows sprites from their XML description to the quads that reach the renderer.
 * ReadSpriteFileData turns the XML into cells, sprites built of parts, and animations, and refuses
 * data whose references don't resolve. CSpriteFile handles share one loaded file per path, and a
 * CSprite plays an animation from such a file. Playback has a fixed order: load the file, set
 * m_Playing, call SetAnimation, then UpdateFrame before each draw. The last test adds a storage
 * core and a graphic object and inspects the recorded render messages.
 */
#include "vexa/Graphic/CSprite.h"
#include "vexa/Graphic/CSpriteFile.h"
#include "vexa/Graphic/SpriteFileData.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLDocument.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// The path is not opened; it only supplies the folder to which the texture name is attached. The
// result outlives the parsed document, so it must not point into it.
Vexa::SPRITEFILEDATA Read(const std::string& body, const char* path = "system\\mouse.xml")
{
    Vexa::CXMLDocument doc;
    doc.Parse(Vexa::String::FromSJIS("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><sprite>" + body +
                                     "</sprite>"));
    return Vexa::ReadSpriteFileData(*doc.GetRoot(), Vexa::String::FromASCII(path));
}

// Right and bottom lie one past the last pixel, so a cell from 32 to 64 is 32 wide.
std::string Cell(int index, int l, int t, int r, int b)
{
    return "<cell><index>" + std::to_string(index) + "</index><left>" + std::to_string(l) + "</left><top>" +
           std::to_string(t) + "</top><right>" + std::to_string(r) + "</right><bottom>" + std::to_string(b) +
           "</bottom></cell>";
}

std::string Sprite(int index, const std::string& parts)
{
    return "<Sprite><index>" + std::to_string(index) + "</index>" + parts + "</Sprite>";
}

// posx and posy name the point of the cell that lands on the draw position. They are subtracted
// when drawing, so a larger posx moves the part to the left.
std::string Part(int x, int y, int cell)
{
    return "<parts><posx>" + std::to_string(x) + "</posx><posy>" + std::to_string(y) + "</posy><cellno>" +
           std::to_string(cell) + "</cellno></parts>";
}

std::string Frame(int sprite, int duration)
{
    return "<frame><spriteno>" + std::to_string(sprite) + "</spriteno><drawframe>" +
           std::to_string(duration) + "</drawframe></frame>";
}

// The target is an entry number within the same animation, counting jumps as entries too. A jump
// has no duration and takes up no frame of its own.
std::string Jump(int target)
{
    return "<frame><jump>" + std::to_string(target) + "</jump></frame>";
}

std::string Animation(int index, const std::string& frames)
{
    return "<ANIMATION><index>" + std::to_string(index) + "</index>" + frames + "</ANIMATION>";
}

// Two cells side by side, two sprites and two animations: animation 0 runs 5 + 5 frames and jumps
// back to its start, animation 1 runs 2 + 3 frames and ends. The text has no root element, so
// tests can append further elements before wrapping it.
const std::string LOOP = "<filename>cursor.png</filename>" + Cell(0, 0, 0, 32, 32) + Cell(1, 32, 0, 64, 32) +
                         Sprite(0, Part(4, 2, 0)) + Sprite(1, Part(4, 2, 1) + Part(-3, 5, 0)) +
                         Animation(0, Frame(0, 5) + Frame(1, 5) + Jump(0)) +
                         Animation(1, Frame(1, 2) + Frame(0, 3));

TEST(SpriteFileData, ReadsCellsSpritesAndAnimations)
{
    // Cell 3 follows cells 0 and 1, which leaves a gap at index 2. The unknown element carries an
    // index that would be refused in a cell, which shows that it is skipped as a whole.
    const Vexa::SPRITEFILEDATA d = Read(LOOP + Cell(3, 1, 2, 4, 8) + "<other><index>9000</index></other>");
    EXPECT_EQ(d.textureName, Vexa::String::FromASCII("system\\cursor.png"));
    ASSERT_EQ(d.cells.size(), 4u);
    EXPECT_EQ(d.cells[1].x, 32);
    EXPECT_EQ(d.cells[1].w, 32);
    EXPECT_EQ(d.cells[2].w, 0); // never named: a zero rectangle
    EXPECT_EQ(d.cells[3].y, 2);
    EXPECT_EQ(d.cells[3].h, 6);
    ASSERT_EQ(d.sprites.size(), 2u);
    ASSERT_EQ(d.sprites[1].size(), 2u);
    EXPECT_EQ(d.sprites[1][1].posx, -3);
    EXPECT_EQ(d.sprites[1][1].posy, 5);
    EXPECT_EQ(d.sprites[1][1].cellno, 0);
    ASSERT_EQ(d.animations.size(), 2u);
    ASSERT_EQ(d.animations[0].size(), 3u);
    // A jump is stored like a frame, with sprite -1 as its mark and the target entry in value,
    // where a frame keeps its duration.
    EXPECT_EQ(d.animations[0][2].sprite, -1);
    EXPECT_EQ(d.animations[0][2].value, 0);
    EXPECT_EQ(d.animations[1][1].value, 3);
}

TEST(SpriteFileData, TextureBesideAPathWithoutFolderAndNumberText)
{
    const Vexa::SPRITEFILEDATA d =
        Read("<filename>a.png</filename><cell><index> +2x</index><left>-7</left><right>abc</right></cell>",
             "s.xml");
    EXPECT_EQ(d.textureName, Vexa::String::FromASCII("a.png"));
    ASSERT_EQ(d.cells.size(), 3u);
    EXPECT_EQ(d.cells[2].x, -7);
    EXPECT_EQ(d.cells[2].w, 7);
}

TEST(SpriteFileData, DamagedFilesThrow)
{
    // Gives the later cases a valid cell 0, so that the named damage is what makes them throw.
    const std::string cells = Cell(0, 0, 0, 8, 8);
    const struct
    {
        const char* name;
        std::string body;
    } cases[] = {
        {"negative cell index", Cell(-1, 0, 0, 1, 1)},
        {"huge cell index", Cell(4096, 0, 0, 1, 1)},
        {"index beyond the int range", "<cell><index>99999999999999999999</index></cell>"},
        {"negative sprite index", cells + Sprite(-5, Part(0, 0, 0))},
        {"huge animation index", cells + Sprite(0, Part(0, 0, 0)) + Animation(1 << 30, Frame(0, 1))},
        {"part names no cell", cells + Sprite(0, Part(0, 0, 1))},
        {"part names a negative cell", cells + Sprite(0, Part(0, 0, -1))},
        {"frame names no sprite", cells + Sprite(0, Part(0, 0, 0)) + Animation(0, Frame(1, 3))},
        {"frame names a negative sprite", cells + Sprite(0, Part(0, 0, 0)) + Animation(0, Frame(-2, 3))},
        {"jump beyond the entries", cells + Sprite(0, Part(0, 0, 0)) + Animation(0, Frame(0, 3) + Jump(2))},
        {"negative jump", cells + Sprite(0, Part(0, 0, 0)) + Animation(0, Frame(0, 3) + Jump(-1))},
        {"jump onto a jump", cells + Sprite(0, Part(0, 0, 0)) + Animation(0, Jump(1) + Jump(0))},
        {"jump onto itself", cells + Sprite(0, Part(0, 0, 0)) + Animation(0, Frame(0, 1) + Jump(1))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Read(c.body), Vexa::CException);
    }
}

struct SpriteFixture : ::testing::Test
{
    // Relative paths such as system\mouse.xml resolve inside this directory. It is a member, so it
    // is in place before SetUp writes into it and stays until the test body is done.
    vexatest::ScopedWorkingDir dir;

    void SetUp() override
    {
        std::filesystem::create_directories(dir / "system");
        // The XML names cursor.png, but no such picture is written; these tests need the texture's
        // name, and the drawing test supplies the pixels through its own loader.
        vexatest::WriteFile(dir / "system" / "mouse.xml",
                            "<?xml version=\"1.0\"?><sprite>" + LOOP + "</sprite>");
    }
};

TEST_F(SpriteFixture, HandlesOfOnePathShareOneFileUntilTheLastLetsGo)
{
    Vexa::CSpriteFile a, b;
    a.Load(Vexa::String::FromASCII("system\\mouse.xml"));
    // The lookup ignores case, so both handles find one file, yet GetPath gives back the spelling
    // passed to that handle.
    b.Load(Vexa::String::FromASCII("SYSTEM\\MOUSE.XML"));
    ASSERT_TRUE(a.GetFile());
    EXPECT_EQ(a.GetFile(), b.GetFile());
    EXPECT_EQ(b.GetPath(), Vexa::String::FromASCII("SYSTEM\\MOUSE.XML"));
    EXPECT_EQ(a.GetFile()->texture.GetFileName(), Vexa::String::FromASCII("system\\cursor.png"));
    // A raw pointer, so it doesn't keep the file alive; it serves only to compare identities while
    // b still holds the file.
    const Vexa::CSpriteFile::SPRITEFILE* first = a.GetFile().get();
    a.Release();
    EXPECT_FALSE(a.GetFile());
    Vexa::CSpriteFile c;
    c.Load(Vexa::String::FromASCII("system\\mouse.xml"));
    EXPECT_EQ(c.GetFile().get(), first); // b still held it
    b.Release();
    c.Release();
    Vexa::CSpriteFile d;
    d.Load(Vexa::String::FromASCII("system\\mouse.xml"));
    // Comparing with first would prove nothing here: after the last release a new file may get the
    // old address. The content is checked instead.
    EXPECT_NE(d.GetFile().get(), nullptr);
    EXPECT_EQ(d.GetFile()->cells.size(), 2u);
}

// The sprite number shown in each of the frames after SetAnimation, updating before each draw.
std::vector<int> Shown(Vexa::CSprite& s, int frames)
{
    std::vector<int> out;
    for (int i = 0; i < frames; ++i)
    {
        // The first update after SetAnimation belongs to the first frame shown and must not cost
        // the entry one frame of its duration.
        s.UpdateFrame();
        const auto* parts = s.GetCurrentParts();
        // -9 stands for "nothing to draw" and can't be confused with a sprite number or with -1.
        out.push_back(parts ? s.m_Sprite : -9);
    }
    return out;
}

TEST_F(SpriteFixture, AnimationsShowEveryEntryForItsDurationAndFollowJumps)
{
    Vexa::CSprite s;
    s.m_File.Load(Vexa::String::FromASCII("system\\mouse.xml"));
    s.m_Playing = true;
    s.SetAnimation(0);
    // Twenty-two frames cover two full rounds of 5 + 5 and the start of a third. A jump that used
    // up a frame would stretch a run of 0s or 1s to six.
    EXPECT_EQ(Shown(s, 22),
              (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0}));

    s.SetAnimation(1);
    // After 2 + 3 frames the animation has no further entry. Playback stops, but sprite 0 stays on
    // screen, so being stopped and having nothing to draw are separate states.
    EXPECT_EQ(Shown(s, 8), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.m_FramesLeft, -1); // stopped on its last sprite
}

TEST_F(SpriteFixture, MissingOrEmptyAnimationStopsAndDrawsNothing)
{
    Vexa::CSprite s;
    s.m_File.Load(Vexa::String::FromASCII("system\\mouse.xml"));
    s.m_Playing = true;
    // The file has animations 0 and 1, so 2 is the first missing index; -1 and 4096 lie outside on
    // both sides.
    for (int i : {2, -1, 4096})
    {
        s.SetAnimation(i);
        EXPECT_EQ(s.m_FramesLeft, -1);
        EXPECT_EQ(s.GetCurrentParts(), nullptr);
        s.UpdateFrame();
        EXPECT_EQ(s.GetCurrentParts(), nullptr);
    }
    // Not playing: nothing moves.
    s.SetAnimation(0);
    // Cleared after SetAnimation, so the first entry is already set up with its 5 frames; ten
    // updates would otherwise have moved on to another entry.
    s.m_Playing = false;
    for (int i = 0; i < 10; ++i)
        s.UpdateFrame();
    EXPECT_EQ(s.m_Sprite, 0);
    EXPECT_EQ(s.m_FramesLeft, 5);
}

} // namespace

#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{

// Answers texture requests with a blank 64 x 32 picture and ignores the path. The size fits the
// two 32 x 32 cells side by side, so cell 1 starts at u = 32 / 64 = 0.5.
boost::shared_ptr<Vexa::StorageFunction::IReturnParam>
Picture(const Vexa::mstring&, const boost::shared_ptr<Vexa::StorageFunction::IFunctionParam>&)
{
    auto r = boost::make_shared<Vexa::LoadTextureReturn>();
    r->m_Texture = boost::make_shared<Vexa::CTextureBufferMemory>();
    r->m_Texture->Create({64, 32}, Vexa::PIXELFORMAT_A8R8G8B8);
    return r;
}

TEST_F(SpriteFixture, DrawSpritePartsDrawsTheLastPartFirst)
{
    // The loader is registered before the core is initialized, and the core is declared first, so
    // it outlives the graphic object and the sprite that use it.
    Vexa::CStorageCore core;
    core.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &Picture);
    core.Initialize();
    Vexa::RENDERFRAME frame;
    Vexa::CGraphic graphic;
    graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, &frame, {});
    Vexa::CSprite s;
    s.m_File.Load(Vexa::String::FromASCII("system\\mouse.xml"));
    // The texture loads in the background, so drawing has to wait for it. The loop is bounded, at
    // least 10 seconds of sleep in the worst case, so a load that never ends fails the test and
    // doesn't hang it.
    for (int i = 0; i < 10000 && s.m_File.GetFile()->texture.IsLoading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.m_Playing = true;
    s.SetAnimation(1); // sprite 1: cell 1 (32, 0, 32, 32) at (4, 2), then cell 0 at (-3, 5)
    // Drops the messages recorded during setup, so that the quads found below come from
    // DrawSpriteParts.
    frame.messages.clear();
    Vexa::DrawSpriteParts(s.GetDrawRecord(), graphic, {100, 50});
    std::vector<std::pair<float, float>> corners; // first vertex of every quad
    std::vector<float> u;
    for (const auto& m : frame.messages)
        if (m->type == Vexa::RenderMessage::MESSAGETYPE_DRAWPRIMITIVEUP)
        {
            const auto& d = static_cast<const Vexa::RenderMessage::DrawPrimitiveUP&>(*m);
            float v[7];
            // The vertices are raw bytes; copying them out avoids reading floats through a pointer
            // of the wrong type. Of the first vertex, values 0 and 1 are the screen position and
            // value 5 is u.
            std::memcpy(v, d.vertices.data(), sizeof(v));
            corners.emplace_back(v[0], v[1]);
            u.push_back(v[5]);
        }
    ASSERT_EQ(corners.size(), 2u);
    // 100 - (-3) - 0.5 = 102.5 and 50 - 5 - 0.5 = 44.5: the part's offset is subtracted, then half
    // a pixel so that texels line up with pixels.
    EXPECT_FLOAT_EQ(corners[0].first, 102.5f); // cell 0, its centre (-3, 5) on the position
    EXPECT_FLOAT_EQ(corners[0].second, 44.5f);
    EXPECT_FLOAT_EQ(u[0], 0.0f);
    // For cell 1 at (4, 2) the same sum is 100 - 4 - 0.5 = 95.5 and 50 - 2 - 0.5 = 47.5. Being
    // first in the part list, it is drawn last and covers cell 0.
    EXPECT_FLOAT_EQ(corners[1].first, 95.5f); // then cell 1 on top
    EXPECT_FLOAT_EQ(corners[1].second, 47.5f);
    EXPECT_FLOAT_EQ(u[1], 0.5f);

    // A stopped sprite without a sprite to show records nothing.
    frame.messages.clear();
    // Animation 7 doesn't exist, so the record has no parts. A default record is drawn too, as a
    // caller may hold one that was never filled.
    s.SetAnimation(7);
    Vexa::DrawSpriteParts(s.GetDrawRecord(), graphic, {100, 50});
    Vexa::DrawSpriteParts(Vexa::SPRITEDRAWRECORD{}, graphic, {0, 0});
    EXPECT_TRUE(frame.messages.empty());
    s.m_File.Release();
}

} // namespace
