// The CG gallery: the CG list file with its bad records, the pages and their seen thumbnails, the
// viewer stepping between seen variants, the full view's mouse scrolling, and the arrow-key map.

#include "game/app/save/CSystemData.h"
#include "game/system/cg/CGKeyMap.h"
#include "game/system/cg/CSceneCG.h"
#include "game/system/look/ScreenInput.h"

#include "support/ScreenTestApp.h"
#include "tools/imagewriter/ImageWriter.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/DrawingTestSupport.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <boost/make_shared.hpp>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;

// The same key values as the Windows virtual-key codes, passed through ArrowOf before they reach
// the key map.
constexpr int LEFT = 37;
constexpr int UP = 38;
constexpr int RIGHT = 39;
constexpr int DOWN = 40;

// Reads a CG list from text and counts the warnings made on the way. The capture is set up before
// the parser so that warnings from both parsing and reading are counted, and the count is taken
// before it goes out of scope.
CGLIST Parse(const std::string& text, std::size_t& warnings)
{
    vexatest::CapturedWarnings captured;
    Vexa::CDataFileParser parser;
    parser.Parse(Vexa::String::FromSJIS(text));
    CGLIST list;
    ReadCGList(list, parser, Vexa::String::FromASCII("system\\cg\\thumb.txt"));
    warnings = captured.Lines().size();
    return list;
}

// Writes a plain PNG of the given size, making its folders first. ASSERT_TRUE needs a function
// returning void and leaves only this helper, so a failed write is reported but the calling
// constructor goes on.
void WritePicture(const fs::path& path, int width, int height)
{
    imagewriter::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width * height * 4), 200);
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(imagewriter::WriteBytes(path, imagewriter::EncodePNG(image, false)));
}

// The fixture set: CG 0 has three variants (0 the 1,600 x 600 picture, 1 and 2 an 800 x 600 one with a
// small piece over it), CGs 1, 2 and 24 one each; seen are CG 0 in variants 0 and 2, CGs 2 and 24 in 0.
struct Gallery
{
    // The pictures, the list file and the seen masks are all in place before the scene opens. A
    // mask is indexed by CG and its bit n stands for variant n, so 0b101 marks variants 0 and 2.
    Gallery()
    {
        const fs::path root = app.m_Folder.Path();
        WritePicture(root / "cg/wide.png", 1600, 600);
        WritePicture(root / "cg/full.png", 800, 600);
        WritePicture(root / "cg/piece.png", 40, 20);
        fs::create_directories(root / "system/cg");
        vexatest::WriteFile(root / "system/cg/thumb.txt",
                            "#thumb 0,0\r\n#image 0,0,0,0,\"cg\\wide.png\"\r\n"
                            "#thumb 0,1\r\n#image 0,0,0,0,\"cg\\full.png\"\r\n"
                            "#thumb 0,2\r\n#image 0,0,0,0,\"cg\\full.png\"\r\n"
                            "#image 100,50,80,0,\"cg\\piece.png\"\r\n"
                            "#thumb 1,0\r\n#image 0,0,0,0,\"cg\\full.png\"\r\n"
                            "#thumb 2,0\r\n#image 0,0,0,0,\"cg\\full.png\"\r\n"
                            "#thumb 24,0\r\n#image 0,0,0,0,\"cg\\full.png\"\r\n");
        auto& masks = app.m_SystemData->m_Record.cgSeenMask;
        masks[0] = 0b101;
        masks[2] = 1;
        masks[24] = 1;
        scene = boost::make_shared<CSceneCG>();
        app.Open(scene, {});
        app.TakeSounds();
    }
    CSceneCGImpl& Impl() { return scene->GetImpl(); }
    void ClickAt(const Vexa::POINT2DI& p)
    {
        // Moves away first, so the move to the target is a fresh one even when the pointer already
        // rests there.
        app.MoveTo(400, 5);
        app.MoveTo(p.x, p.y);
        app.Click();
    }
    // Frames until the viewer shows its loaded picture.
    void WaitShown()
    {
        // m_Next holds a picture still loading. The limit of 200 rounds keeps a load that never
        // ends from hanging the run; the checks after the call then fail instead.
        for (int i = 0; i < 200 && Impl().m_Next; ++i)
            app.Settle();
    }

    vexatest::ScreenTestApp app;
    boost::shared_ptr<CSceneCG> scene;
};
} // namespace

TEST(CGList, GoodRecordsLoadAndBadOnesAreLeftOutWithAWarning)
{
    std::size_t warnings = 0;
    const CGLIST list = Parse("#image 1,1,1,1,\"before.png\"\r\n"             // no thumb yet
                              "#thumb 3,1\r\n#image 5,6,7,8,\"a.png\"\r\n"    // variant 1: 0 grows empty
                              "#image x,2\r\n"                                // non-numbers and no file
                              "#thumb 4,-1\r\n#image 0,0,0,0,\"neg.png\"\r\n" // negative variant
                              "#thumb 4,32\r\n#image 0,0,0,0,\"big.png\"\r\n" // past the 32 bits
                              "#thumb 4,31\r\n#image 0,0,0,0,\"top.png\"\r\n"
                              "#other 1\r\n",
                              warnings);
    // The three pictures left out are before.png, neg.png and big.png. The short record with x
    // still loads, and the unknown #other line adds no warning.
    EXPECT_EQ(warnings, 3u);
    ASSERT_EQ(list.size(), 2u);
    const auto& cg3 = list.at(3);
    ASSERT_EQ(cg3.size(), 2u);
    EXPECT_TRUE(cg3[0].empty());
    // The two are a.png and the record with x. A refused #thumb must also end the previous one, or
    // neg.png and big.png would be added here and make four.
    ASSERT_EQ(cg3[1].size(), 2u);
    EXPECT_EQ(cg3[1][0].x, 5);
    EXPECT_EQ(cg3[1][0].h, 8);
    EXPECT_EQ(Vexa::String::ToSJIS(cg3[1][0].file), "a.png");
    EXPECT_EQ(cg3[1][1].x, 0) << "a non-number counts as 0";
    EXPECT_EQ(cg3[1][1].y, 2);
    EXPECT_TRUE(cg3[1][1].file.empty());
    ASSERT_EQ(list.at(4).size(), 32u) << "the variant list never grows past 32";
    EXPECT_EQ(Vexa::String::ToSJIS(list.at(4)[31][0].file), "top.png");
}

TEST(CGKeyMap, GalleryAndViewerMoves)
{
    // One key press in the gallery. Id 0 is back, 1 to 10 are the page buttons, so page p has id p
    // + 1, and cell n is 11 + n. The cells lie six to a row: cell 3 with cell 9 disabled below it
    // tries column 2 first and lands on cell 8, id 19. A target of -1 means no move.
    struct CASE
    {
        const char* name;
        int page;
        const char* cells; // 'x' enabled
        // Kept apart from the page number because the gallery opens on page 0 with no page button
        // checked. Up from back then goes to page 1's button, but to page 2's when page 1 is
        // already checked.
        bool pageOneChecked;
        int focused;
        int key;
        int target;
    };
    const CASE cases[] = {
        {"up from back: the last enabled thumbnail", 0, "x-x", false, 0, UP, 13},
        {"up from back, none, nothing checked: page 1", 0, "---", false, 0, UP, 1},
        {"up from back, none, page 1 checked: page 2", 0, "---", true, 0, UP, 2},
        {"down from page 3 of an empty page: back", 2, "", true, 3, DOWN, 0},
        {"down from a page button: the first enabled", 0, "-xx", false, 4, DOWN, 12},
        {"left skips the shown page's button", 3, "", false, 5, LEFT, 3},
        {"left from page 1 is nothing", 0, "", false, 1, LEFT, -1},
        {"right from page 10 is nothing", 0, "", false, 10, RIGHT, -1},
        {"right skips the shown page's button", 1, "", false, 1, RIGHT, 3},
        {"right from cell 2 of page 0 stays", 0, "xxx", false, 13, RIGHT, -1},
        {"left to the nearest enabled", 0, "x-x", false, 13, LEFT, 11},
        {"down from a cell with nothing below: back", 0, "xxx", false, 12, DOWN, 0},
        {"up from the top row: page 1", 0, "xxx", false, 12, UP, 1},
        {"down by the column order: 3 tries 2 before 4", 0, "xxxx----x-x", false, 14, DOWN, 19},
        {"down by the column order: 4 tries 5 before 2", 0, "xxxxx---x--x", false, 15, DOWN, 22},
    };
    for (const CASE& c : cases)
    {
        CGKEYCONTEXT context;
        // Stops at the end of the string, so the cells a case leaves out keep the context's
        // initial value; the cases count on that being disabled.
        for (std::size_t i = 0; c.cells[i] != '\0'; ++i)
            context.cellEnabled[i] = c.cells[i] == 'x';
        context.page = c.page;
        context.isPageOneChecked = c.pageOneChecked;
        EXPECT_EQ(CGGalleryKeyTarget(c.focused, vexatest::ArrowOf(c.key), context), c.target) << c.name;
    }
    // In the viewer 36 is previous, 37 is the button between, and 35 is next, from left to right.
    // The two flags say whether next and previous are shown, in that order; a move towards a
    // hidden button gives -1.
    EXPECT_EQ(CGViewerKeyTarget(35, vexatest::ArrowOf(LEFT), true, true), 37);
    EXPECT_EQ(CGViewerKeyTarget(36, vexatest::ArrowOf(RIGHT), true, true), 37);
    EXPECT_EQ(CGViewerKeyTarget(37, vexatest::ArrowOf(LEFT), true, false), -1) << "previous hidden";
    EXPECT_EQ(CGViewerKeyTarget(37, vexatest::ArrowOf(LEFT), false, true), 36);
    EXPECT_EQ(CGViewerKeyTarget(37, vexatest::ArrowOf(RIGHT), true, false), 35);
    EXPECT_EQ(CGViewerKeyTarget(35, vexatest::ArrowOf(RIGHT), true, true), -1);
}

TEST(CGGallery, PagesShowTheirThumbnailsEnabledWhenSeen)
{
    Gallery g;
    for (const auto& page : g.Impl().m_PageButtons)
        EXPECT_FALSE(page.GetCheck()) << "no page button is checked at opening";
    EXPECT_EQ(g.app.m_BGM.GetCurrentTrack(), 57);
    struct CASE
    {
        int page;
        std::vector<bool> enabled;
    };
    // Page 0 shows CGs 0 to 2, with 1 unseen, and page 1 starts with CG 24. Pages 2 and 9 have no
    // CGs in the list but can still be opened and show no thumbnails.
    const CASE cases[] = {{0, {true, false, true}}, {1, {true}}, {2, {}}, {9, {}}};
    for (const CASE& c : cases)
    {
        // The page buttons stand 45 pixels apart from x 197, so page 9 is at 602.
        g.ClickAt({197 + 45 * c.page, 90});
        EXPECT_EQ(g.Impl().m_Page, c.page);
        EXPECT_TRUE(g.Impl().m_PageButtons[static_cast<std::size_t>(c.page)].GetCheck());
        ASSERT_EQ(g.Impl().m_ThumbButtons.size(), c.enabled.size()) << "page " << c.page;
        for (std::size_t i = 0; i < c.enabled.size(); ++i)
            EXPECT_EQ(g.Impl().m_ThumbButtons[i].IsEnable(), c.enabled[i])
                << "page " << c.page << " cell " << i;
    }
    // An unseen CG's thumbnail takes no click.
    g.ClickAt({197, 90});
    g.ClickAt(CSceneCGImpl::CellPosition(1));
    EXPECT_EQ(g.Impl().m_Mode, CSceneCGImpl::MODE_GALLERY);
}

TEST(CGGallery, TheViewerStepsBetweenSeenVariantsAndHidesTheButtonsAtTheEnds)
{
    Gallery g;
    g.ClickAt(CSceneCGImpl::CellPosition(0));
    EXPECT_EQ(g.Impl().m_Mode, CSceneCGImpl::MODE_VIEWER);
    EXPECT_EQ(g.Impl().m_Variant, 0);
    // The picture is loaded over later frames, so m_Shown may be read only after this wait.
    g.WaitShown();
    ASSERT_TRUE(g.Impl().m_Shown);
    EXPECT_EQ(g.Impl().m_Shown->GetWidth(), 1600) << "w 0 takes the picture's width";
    // Button 0 is next and button 1 is previous. At the first seen variant previous is both hidden
    // and disabled, and at the last seen one next is.
    auto& next = g.Impl().m_ViewerButtons[0];
    auto& previous = g.Impl().m_ViewerButtons[1];
    EXPECT_TRUE(next.IsVisible() && next.IsEnable());
    EXPECT_FALSE(previous.IsVisible() || previous.IsEnable());

    g.app.TakeSounds();
    g.ClickAt({760, 573});
    // The variant changes at the click itself, while the new picture is still to be loaded.
    EXPECT_EQ(g.Impl().m_Variant, 2) << "variant 1 is unseen";
    EXPECT_FALSE(next.IsVisible() || next.IsEnable());
    EXPECT_TRUE(previous.IsVisible() && previous.IsEnable());
    g.WaitShown();
    // Variant 2 has two #image lines, kept in file order. The second gives w 80, which overrides
    // the file's 40, and h 0, which falls back to the file's 20.
    ASSERT_EQ(g.Impl().m_Shown->GetImages().size(), 2u);
    EXPECT_EQ(g.Impl().m_Shown->GetImages()[1].w, 80);
    EXPECT_EQ(g.Impl().m_Shown->GetImages()[1].h, 20) << "h 0 takes the picture's height";

    g.ClickAt({655, 573});
    EXPECT_EQ(g.Impl().m_Variant, 0);
    // The first press only closes the viewer and drops its picture; the second, from the gallery,
    // ends the scene.
    g.app.Press({27});
    EXPECT_EQ(g.Impl().m_Mode, CSceneCGImpl::MODE_GALLERY);
    EXPECT_FALSE(g.Impl().m_Shown);
    EXPECT_FALSE(g.scene->m_IsFinished);
    g.app.Press({27});
    EXPECT_TRUE(g.scene->m_IsFinished);
}

TEST(CGGallery, TheFullViewScrollsAWidePictureWithTheMouse)
{
    Gallery g;
    g.ClickAt(CSceneCGImpl::CellPosition(0));
    g.WaitShown();
    g.ClickAt({300, 300}); // outside the button bar
    EXPECT_EQ(g.Impl().m_Mode, CSceneCGImpl::MODE_FULL);
    // The cursor keeps a list of the modes set, and back() on an empty list is undefined, hence
    // the check before it. The last mode is -1 in the full view and 0 again after leaving it.
    ASSERT_FALSE(g.app.m_Cursor.m_Mode.empty());
    EXPECT_EQ(g.app.m_Cursor.m_Mode.back(), -1);
    struct CASE
    {
        int x, y, scrollX;
    };
    // A 1,600 wide picture on an 800 wide screen can move by 800, so here the scroll is minus the
    // pointer's x, held between -800 and 0: x 400 gives -400, while 2000 stops at -800 and -5 at
    // 0.
    for (const CASE& c : {CASE{800, 300, -800}, CASE{400, 10, -400}, CASE{2000, 600, -800}, CASE{-5, 0, 0}})
    {
        g.app.MoveTo(c.x, c.y);
        EXPECT_EQ(g.Impl().m_ScrollX, c.scrollX) << c.x;
        EXPECT_EQ(g.Impl().m_ScrollY, 0) << "a picture no taller than the screen keeps its y";
    }
    g.app.RightClick();
    EXPECT_EQ(g.Impl().m_Mode, CSceneCGImpl::MODE_VIEWER);
    EXPECT_EQ(g.app.m_Cursor.m_Mode.back(), 0);
}

TEST(CGGallery, APictureThatDidNotLoadIsLeftOutOfTheDrawing)
{
    // Only the app and the piece.png of the gallery are used; the layer is loaded and drawn
    // directly, without the scene.
    Gallery g;
    CCGLayer layer;
    CGIMAGEINFO missing;
    missing.file = Vexa::String::FromASCII("cg\\missing.png");
    CGIMAGEINFO good;
    good.file = Vexa::String::FromASCII("cg\\piece.png");
    layer.Load({missing, good});
    for (int i = 0; i < 200 && layer.IsLoading(); ++i)
        g.app.Settle();
    // A missing file must count as done, or the layer would stay in loading for good.
    ASSERT_FALSE(layer.IsLoading());
    // The width is that of piece.png, although the missing picture comes first in the list.
    EXPECT_EQ(layer.GetWidth(), 40);
    // Forgets what was drawn while waiting, so the count below covers this one Draw call.
    g.app.m_Frame.messages.clear();
    layer.Draw({0, 0}, g.app.GetGraphic());
    int draws = 0;
    // rfind with position 0 can match only at the start, so this counts the lines that begin with
    // DP.
    for (const std::string& line : drawingtest::Describe(g.app.m_Frame))
        draws += line.rfind("DP ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(draws, 1);
}
