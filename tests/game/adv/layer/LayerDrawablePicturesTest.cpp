// The layer drawables drawn through the whole drawing path: pictures loaded on a storage thread from
// memory pictures, the layer list and the scene camera, recorded by the front end and run by the graphics
// core on the Direct3D 9 driver and the software device. Each frame is checked where the drawable promises
// something exact.

#include "LayerFrame.h"

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/WorkingDir.h"
#include "game/adv/layer/CLayerDrawAnimation.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "game/adv/layer/LayerDrawModels.h"
#include "game/adv/layer/LayerDrawPictures.h"
#include "support/GoldenFrame.h"
#include "support/XmlElement.h"
#include "tools/imagewriter/ImageWriter.h"
#include "tools/lwowriter/LwoSphere.h"
#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CTextureRenderTarget.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using namespace Vexa;

constexpr int W = 800;
constexpr int H = 600;

using layertest::Backdrop;

// The pictures the storage thread hands out, by lower-cased file name; any other name fails as missing.
struct PictureShelf
{
    std::mutex lock;
    std::map<std::string, std::function<boost::shared_ptr<CTextureBufferMemory>()>> pictures;

    static PictureShelf& Get()
    {
        static PictureShelf shelf;
        return shelf;
    }
    static boost::shared_ptr<StorageFunction::IReturnParam>
    Load(const mstring& name, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
    {
        std::function<boost::shared_ptr<CTextureBufferMemory>()> make;
        {
            std::lock_guard<std::mutex> hold(Get().lock);
            const auto it = Get().pictures.find(String::ToSJIS(String::ToLower(name)));
            if (it == Get().pictures.end())
                throw CException("test", String::FromASCII("no file ") + name, 1);
            make = it->second;
        }
        auto result = boost::make_shared<LoadTextureReturn>();
        result->m_Texture = make();
        return result;
    }
};

class LayerDrawablePicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Shelve("bg\\backdrop.png", W, H, &Backdrop);
        m_Storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &PictureShelf::Load);
        m_Storage.Initialize();
        m_Stack.Attach(m_Graphic);
        m_Graphic.m_TextureFilter = TEXTUREFILTER_POINT;
    }
    void TearDown() override
    {
        m_List.Clear();
        std::lock_guard<std::mutex> hold(PictureShelf::Get().lock);
        PictureShelf::Get().pictures.clear();
    }

    static void Shelve(const char* name, int w, int h, std::uint32_t (*argb)(int, int))
    {
        std::lock_guard<std::mutex> hold(PictureShelf::Get().lock);
        PictureShelf::Get().pictures[name] = [=] { return vexatest::MemoryPicture(w, h, argb); };
    }

    boost::shared_ptr<CScriptLayer> Add(const char* name, LAYERTYPE type,
                                        const boost::shared_ptr<ILayerDraw>& d, int priority = 0)
    {
        m_List.SetPriority(String::FromASCII(name), priority);
        auto layer = m_List.FindOrCreate(String::FromASCII(name));
        layer->SetDrawable(type, d);
        return layer;
    }
    // A background layer showing the backdrop, loaded.
    boost::shared_ptr<CScriptLayer> AddBackdrop()
    {
        auto bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\backdrop.png"));
        auto layer = Add("bg", LAYERTYPE_BG, bg);
        WaitLoaded(*bg);
        return layer;
    }
    // Polls as the game does once a frame until nothing loads (bounded).
    void WaitLoaded(ILayerDraw& d)
    {
        for (int i = 0; i < 5000 && d.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(d.IsLoading());
        m_Stack.Execute(); // the registrations of the loaded pictures
    }

    void DrawFrame()
    {
        m_Graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
        m_Graphic.ClearZ(1.0f);
        m_Graphic.SetCamera(m_Camera.GetCamera());
        m_List.Draw(m_Graphic, 0);
        m_Stack.Execute();
        layertest::ReadFrontBuffer(m_Stack, m_Pixels);
    }
    std::uint32_t At(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y) * W + x]; }
    // The last drawn frame against the one looked at once.
    void ExpectGolden(const char* name, std::uint64_t hash) const
    {
        vexatest::ExpectFrame(vexatest::ImageFromXrgb(m_Pixels, W, H), hash,
                              std::string("layerdraw_") + name);
    }
    // Pixels differing from the backdrop by more than tolerance in a channel.
    int CountOffBackdrop(int tolerance) const
    {
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const std::uint32_t a = At(x, y), b = Backdrop(x, y);
                for (int shift : {0, 8, 16})
                    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) >
                        tolerance)
                    {
                        ++wrong;
                        break;
                    }
            }
        return wrong;
    }

    CStorageCore m_Storage;
    vexatest::DriverStack m_Stack{SCREENMODE{2, W, H, 60, false, true, true}, 1920, 1080};
    CGraphicEx m_Graphic;
    CScriptLayerList m_List;
    CSceneCamera m_Camera;
    std::vector<std::uint32_t> m_Pixels;
};

TEST_F(LayerDrawablePicturesTest, ABackgroundAtRestIsItsSource)
{
    auto bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("BG\\Backdrop.png"));
    Add("bg", LAYERTYPE_BG, bg);
    WaitLoaded(*bg);
    EXPECT_EQ(bg->GetPictureSize().w, W);
    DrawFrame();
    EXPECT_EQ(CountOffBackdrop(0), 0);
}

TEST_F(LayerDrawablePicturesTest, AScaledBackgroundGrowsAboutItsOffset)
{
    auto bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\backdrop.png"));
    auto layer = Add("bg", LAYERTYPE_BG, bg);
    WaitLoaded(*bg);
    layer->SetOffset(400, 300);
    layer->SetPosition(400, 300, 0);
    layer->Scale(1500, 1500, 0);
    DrawFrame();
    // Picture point (px, py) lands at (400 + 1.5 (px - 400), 300 + 1.5 (py - 300)): the middles of
    // checker squares, so the blue is exact and the ramps within a step.
    for (const auto& [px, py] : {std::pair{425, 325}, std::pair{375, 275}, std::pair{475, 225},
                                 std::pair{325, 375}, std::pair{525, 425}})
    {
        const int sx = 400 + (px - 400) * 3 / 2, sy = 300 + (py - 300) * 3 / 2;
        const std::uint32_t got = At(sx, sy), want = Backdrop(px, py);
        EXPECT_EQ(got & 0xFF, want & 0xFF) << px << "," << py;
        EXPECT_NEAR(static_cast<int>(got >> 8 & 0xFF), static_cast<int>(want >> 8 & 0xFF), 2)
            << px << "," << py;
        EXPECT_NEAR(static_cast<int>(got >> 16 & 0xFF), static_cast<int>(want >> 16 & 0xFF), 2)
            << px << "," << py;
    }
    ExpectGolden("scaled150", 0x312e41bedbea6526ull);
}

TEST_F(LayerDrawablePicturesTest, AMovingBackgroundLeavesAFadingTrail)
{
    Shelve("bg\\card.png", 40, 40, [](int, int) { return 0xFFFFFFFFu; });
    auto bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\card.png"));
    auto layer = Add("card", LAYERTYPE_BG, bg);
    WaitLoaded(*bg);
    layer->SetOffset(0, 40);
    layer->SetPosition(100, 300, 0);
    layer->SetPosition(700, 300, 60); // 10 pixels a frame
    layer->ZanzoBegin(4, 4);          // every 4 frames, 3 at most
    for (int i = 0; i < 20; ++i)
        m_List.Update();
    DrawFrame();
    // The layer itself in full white; the after-images behind it, older ones dimmer.
    const int x = static_cast<int>(layer->GetX().GetValue());
    EXPECT_EQ(At(x + 20, 280), 0xFFFFFFu);
    int lit = 0;
    for (int sx = 0; sx < x; ++sx)
        lit += At(sx, 280) != 0;
    EXPECT_GT(lit, 40) << "no trail behind the layer";
    EXPECT_EQ(At(x - 200, 280), 0u);
    // Dimmer further back.
    EXPECT_GT(At(x - 5, 280) & 0xFF, At(x - 75, 280) & 0xFF);
    ExpectGolden("trail", 0xe5a1dc6eaaec7a62ull);
}

TEST_F(LayerDrawablePicturesTest, ALoadingOrMissingPictureDrawsNothingAndTheMissingOneFails)
{
    auto missing = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\none.png"));
    Add("bg", LAYERTYPE_BG, missing);
    bool threw = false;
    for (int i = 0; i < 5000 && !threw; ++i)
    {
        try
        {
            if (!missing->IsLoading())
                break;
        }
        catch (const CException& e)
        {
            threw = true;
            EXPECT_NE(String::ToSJIS(e.GetMessage()).find("none.png"), std::string::npos);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(threw);
    DrawFrame();
    EXPECT_EQ(At(400, 300), 0u);
}

TEST_F(LayerDrawablePicturesTest, AnAlphaEraseFadesAndTheLayerGoesAtItsEnd)
{
    auto bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\backdrop.png"));
    auto layer = Add("bg", LAYERTYPE_BG, bg);
    WaitLoaded(*bg);
    const int n = 10;
    layer->BeginEraseAlpha(n);
    for (int frame = 0; frame <= n; ++frame)
    {
        DrawFrame();
        const int alpha = 255 * (n - frame) / n; // the counter's value over black
        for (const auto& [x, y] : {std::pair{400, 300}, std::pair{799, 599}, std::pair{10, 20}})
        {
            const std::uint32_t want = Backdrop(x, y);
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>(At(x, y) >> shift & 0xFF),
                            static_cast<int>(want >> shift & 0xFF) * alpha / 255, 2)
                    << "frame " << frame << " at " << x << "," << y;
        }
        if (frame == n / 2)
            ExpectGolden("alpha_erase_half", 0xf858fddddedf31eaull);
        m_List.Update();
        if (frame == n - 1)
        {
            EXPECT_EQ(m_List.Find(String::FromASCII("bg")), nullptr);
        }
    }
}

TEST_F(LayerDrawablePicturesTest, AColourRectangleCoversTheScreen)
{
    auto layer =
        Add("colour", LAYERTYPE_COLOR, boost::make_shared<CLayerDrawColor>(0x20, 0x80, 0xF0, 800, 600));
    layer->SetOffset(400, 300);
    layer->SetPosition(400, 300, 0);
    DrawFrame();
    int wrong = 0;
    for (std::uint32_t p : m_Pixels)
        wrong += p != 0x2080F0u;
    EXPECT_EQ(wrong, 0);
    // Half alpha over black; a mask erase draws nothing.
    layer->SetAlpha(50, 0);
    DrawFrame();
    EXPECT_NEAR(static_cast<int>(At(0, 0) & 0xFF), 0xF0 * 127 / 255, 2);
    layer->BeginEraseMask(String::FromASCII("mask\\radial.png"), 100);
    DrawFrame();
    EXPECT_EQ(At(400, 300), 0u);
}

TEST_F(LayerDrawablePicturesTest, ASecondBackgroundIgnoresTheCameraAndItsColour)
{
    auto bg2 = boost::make_shared<CLayerDrawBG2>(String::FromASCII("bg\\backdrop.png"));
    auto layer = Add("bg2", LAYERTYPE_BG2, bg2);
    WaitLoaded(*bg2);
    layer->SetColorR(0, 0);
    layer->SetPosition(0, 0, 0);
    DrawFrame();
    EXPECT_EQ(CountOffBackdrop(0), 0);
    // The bottom row of the picture on the screen's bottom edge, whatever the camera does.
    m_Camera.ScrollTo(500, 350, 0, 0);
    m_Camera.StartShake(100, 20, 20, 0);
    m_Camera.Update();
    DrawFrame();
    EXPECT_EQ(CountOffBackdrop(0), 0);
    // Raised by 100: the picture's bottom row 100 pixels above the edge.
    layer->SetPosition(0, 100, 0);
    DrawFrame();
    EXPECT_EQ(At(10, 499), Backdrop(10, 599) & 0xFFFFFFu);
    EXPECT_EQ(At(10, 599), 0u);
    ExpectGolden("bg2_raised", 0xc829803cfc3923c2ull);
}

TEST_F(LayerDrawablePicturesTest, ADivisionAtItsFirstFrameIsTheWholePicture)
{
    auto bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\backdrop.png"));
    auto layer = Add("bg", LAYERTYPE_BG, bg);
    WaitLoaded(*bg);
    SeedRandom(1);
    layer->BeginEraseDivision(20, 1000, 3000, 20);
    DrawFrame();
    // The cut edges may leave a pixel line unfilled or filled twice.
    EXPECT_LT(CountOffBackdrop(8), W * H / 100);
    ExpectGolden("division_0", 0x96f2c20b5eb312d3ull);
    for (int i = 0; i < 30; ++i)
        m_List.Update();
    DrawFrame();
    const int off30 = CountOffBackdrop(8);
    EXPECT_GT(off30, W * H / 20);
    ExpectGolden("division_30", 0x8219be09a9f4f3f8ull);
    // By frame 120 the pieces have fallen and turned further: still more of the screen differs.
    for (int i = 30; i < 120; ++i)
        m_List.Update();
    ASSERT_NE(m_List.Find(String::FromASCII("bg")), nullptr);
    DrawFrame();
    EXPECT_GT(CountOffBackdrop(8), off30);
    ExpectGolden("division_120", 0xb8f901d89ce13ecdull);
}

TEST_F(LayerDrawablePicturesTest, ASnapshotShowsWhatItCapturedAtDepthZero)
{
    auto bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\backdrop.png"));
    Add("bg", LAYERTYPE_BG, bg);
    WaitLoaded(*bg);
    // The scene drawn into a render target, as the snapshot command does.
    auto target = boost::make_shared<CTextureRenderTarget>();
    target->Create(SIZE2DI{W, H});
    m_Graphic.SetRenderTargetTexture(*target);
    m_Graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
    m_Graphic.SetCamera(m_Camera.GetCamera());
    m_List.Draw(m_Graphic, 0);
    m_Graphic.ResetRenderTarget();
    m_Stack.Execute();
    m_List.Remove(String::FromASCII("bg"));

    auto snapshot = boost::make_shared<CLayerDrawSnapShot>(target);
    EXPECT_EQ(snapshot->GetPictureSize().h, H);
    auto layer = Add("snap", LAYERTYPE_SNAPSHOT, snapshot);
    layer->ScrollZ(300, 0);
    DrawFrame();
    EXPECT_EQ(CountOffBackdrop(0), 0);
    // A division cuts the captured picture by its own height (600), not the device texture's.
    SeedRandom(1);
    layer->BeginEraseDivision(0, 0, 0, 0);
    DrawFrame();
    EXPECT_LT(CountOffBackdrop(8), W * 2);
    ExpectGolden("snapshot_division", 0xfd91eedcc39b86e2ull);

    // Restored from a save it keeps its place and shows nothing.
    CLayerDrawSnapShot restored;
    CLayerErase erase;
    EXPECT_FALSE(restored.Draw(erase, layer->MakeDrawInfo(), m_Graphic, 0));
    EXPECT_EQ(restored.GetPictureSize().w, 0);
}

std::uint32_t Red(int, int)
{
    return 0xFFFF2020u;
}

TEST_F(LayerDrawablePicturesTest, ASpriteIsHeldOnItsLastFrame)
{
    vexatest::ScopedWorkingDir dir;
    // 30 frames a second, frames 0 to 29 (60 ticks): one 16 x 16 part moving 0 to 290 right.
    ssawriter::Animation a;
    a.endFrame = 29;
    a.frameRate = 30;
    ssawriter::Part part;
    part.right = 16;
    part.bottom = 16;
    part.originX = 8;
    part.originY = 8;
    part.posx = {{0, 0, {ssawriter::CURVE_LINEAR}}, {29, 290, {}}};
    a.parts = {part};
    ASSERT_TRUE(imagewriter::WriteBytes(dir / "sprite/mover.ssa", ssawriter::Write(a)));
    m_Storage.RegisterFunction(STORAGEFUNCTION_LOADSSA, &LoadSSA);
    Shelve("sprite\\part.png", 16, 16, &Red);
    struct CASE
    {
        bool loop;
        int updates, ticks, frame;
    };
    for (const CASE& c : {CASE{false, 60, 60, 29}, CASE{false, 200, 60, 29}, CASE{true, 60, 60, 29},
                          CASE{true, 61, 0, 0}, CASE{true, 75, 14, 7}})
    {
        auto sprite = boost::make_shared<CLayerDrawSprite>(String::FromASCII("sprite\\part.png"),
                                                           String::FromASCII("sprite\\mover.ssa"), c.loop);
        WaitLoaded(*sprite);
        EXPECT_EQ(sprite->GetLength(), 60);
        for (int i = 0; i < c.updates; ++i)
            sprite->Update();
        EXPECT_EQ(sprite->GetTicks(), c.ticks) << c.loop << " " << c.updates;
        EXPECT_EQ(sprite->CurrentFrame(), c.frame) << c.loop << " " << c.updates;
        if (c.loop || c.updates != 200)
            continue;
        auto layer = Add("sprite", LAYERTYPE_SPRITE, sprite);
        layer->SetPosition(400, 300, 0);
        DrawFrame();
        // The part at its last place, 290 right of the layer; nothing where it began.
        EXPECT_EQ(At(690, 300), 0xFF2020u);
        EXPECT_EQ(At(400, 300), 0u);
        ExpectGolden("sprite_last_frame", 0x6b65373785174fa2ull);
        m_List.Remove(String::FromASCII("sprite"));
    }
}

// A mask of white whose alpha runs 0 to 255 from left to right.
std::uint32_t RampMask(int x, int)
{
    return static_cast<std::uint32_t>(x) << 24 | 0xFFFFFFu;
}

std::atomic<bool> g_HoldMask{false};

// The mask alpha the linear filter gives at screen column x of a picture stretched over the screen.
int RampAt(int x)
{
    const float m = (static_cast<float>(x) + 0.5f) * 256.0f / 800.0f - 0.5f;
    return std::clamp(static_cast<int>(m + 0.5f), 0, 255);
}

class LayerMaskPicturesTest : public LayerDrawablePicturesTest
{
protected:
    void SetUp() override
    {
        LayerDrawablePicturesTest::SetUp();
        Shelve("mask\\ramp.png", 256, 256, &RampMask);
        m_Bg = boost::make_shared<CLayerDrawBG>(String::FromASCII("bg\\backdrop.png"));
        m_Layer = Add("bg", LAYERTYPE_BG, m_Bg);
        WaitLoaded(*m_Bg);
    }
    // Every sampled column shows the backdrop times alpha(x) / 255 over black.
    void ExpectMasked(const std::function<int(int)>& alpha, const char* what)
    {
        int wrong = 0;
        for (int x = 4; x < W - 4; x += 13)
            for (int y : {7, 301, 590})
            {
                const std::uint32_t want = Backdrop(x, y);
                const int a = alpha(x);
                for (int shift : {0, 8, 16})
                    wrong += std::abs(static_cast<int>(At(x, y) >> shift & 0xFF) -
                                      static_cast<int>(want >> shift & 0xFF) * a / 255) > 4;
            }
        EXPECT_EQ(wrong, 0) << what;
    }
    void StepTo(int counter)
    {
        while (m_Layer->GetErase().GetMask().GetValue() > counter)
            m_List.Update();
    }
    boost::shared_ptr<CLayerDrawBG> m_Bg;
    boost::shared_ptr<CScriptLayer> m_Layer;
};

TEST_F(LayerMaskPicturesTest, AMaskEraseRunsThroughBothPhases)
{
    m_Layer->BeginEraseMask(String::FromASCII("mask\\ramp.png"), 511);
    for (int i = 0; i < 5000 && m_Layer->IsLoading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_Stack.Execute();
    struct CASE
    {
        int counter;
        std::function<int(int)> alpha;
        std::uint64_t hash;
    };
    const CASE cases[] = {
        {511, [](int) { return 255; }, 0xfd91eedcc39b86e2ull},
        {300, [](int x) { return std::min(255, RampAt(x) + 44); }, 0x1e83cc83304ec486ull},
        {256, [](int x) { return RampAt(x); }, 0x30f7c68b40714bdcull},
        {255, [](int x) { return RampAt(x); }, 0x30f7c68b40714bdcull},
        {100, [](int x) { return std::max(0, RampAt(x) - 155); }, 0xdd356373ed27c0c4ull},
    };
    std::vector<std::uint32_t> at256;
    for (const CASE& c : cases)
    {
        StepTo(c.counter);
        ASSERT_EQ(m_Layer->GetErase().GetMask().GetValue(), c.counter);
        DrawFrame();
        ExpectMasked(c.alpha, std::to_string(c.counter).c_str());
        ExpectGolden(("mask_erase_" + std::to_string(c.counter)).c_str(), c.hash);
        // The phase flips between 256 and 255 with threshold 0 on both sides: the same picture.
        if (c.counter == 256)
            at256 = m_Pixels;
        if (c.counter == 255)
        {
            EXPECT_TRUE(at256 == m_Pixels);
        }
    }
    StepTo(0);
    DrawFrame();
    EXPECT_EQ(At(799, 300), 0u);
}

TEST_F(LayerMaskPicturesTest, AMaskSlowerThanItsEraseIsNeverUsed)
{
    g_HoldMask = true;
    {
        std::lock_guard<std::mutex> hold(PictureShelf::Get().lock);
        PictureShelf::Get().pictures["mask\\slow.png"] = []
        {
            while (g_HoldMask)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return vexatest::MemoryPicture(256, 256, &RampMask);
        };
    }
    m_Layer->BeginEraseMask(String::FromASCII("mask\\slow.png"), 20);
    for (int frame = 0; frame < 20; ++frame)
    {
        ASSERT_NE(m_List.Find(String::FromASCII("bg")), nullptr) << frame;
        DrawFrame();
        EXPECT_EQ(CountOffBackdrop(0), 0) << frame;
        m_List.Update();
    }
    EXPECT_EQ(m_List.Find(String::FromASCII("bg")), nullptr);
    g_HoldMask = false;
}

TEST_F(LayerMaskPicturesTest, TheBackgroundsOwnMaskFollowsItsAlpha)
{
    m_Bg->SetMask(String::FromASCII("mask\\ramp.png"));
    WaitLoaded(*m_Bg);
    m_Layer->SetAlpha(25, 0); // 63: threshold 255 - 126 = 129 taken away
    DrawFrame();
    ExpectMasked([](int x) { return std::max(0, RampAt(x) - 129); }, "alpha 63");
    ExpectGolden("own_mask_63", 0xa889408fbf6d0b6bull);
    m_Layer->SetAlpha(78, 0); // 198: threshold 396 - 255 = 141 added
    DrawFrame();
    ExpectMasked([](int x) { return std::min(255, RampAt(x) + 141); }, "alpha 198");
    ExpectGolden("own_mask_198", 0x82ca850b5fc9ab91ull);
    // Saved with its mask.
    const std::string saved = vexatest::SaveElement("option", [&](Vexa::CXMLWriter& w) { m_Bg->Save(w); });
    EXPECT_NE(saved.find("<maskname>mask\\ramp.png</maskname>"), std::string::npos) << saved;
}

// Every frame of the two aura rows is a file of one flat colour telling its row and frame.
std::uint32_t AuraColour(int row, int frame)
{
    return 0xFF000000u | static_cast<std::uint32_t>(row == 11 ? 0xF0 : 0x10) << 16 |
           static_cast<std::uint32_t>(frame * 8) << 8 | 0x80u;
}

TEST_F(LayerDrawablePicturesTest, TwoAnimationLayersShowTheirOwnFrames)
{
    vexatest::ScopedWorkingDir dir;
    for (int row : {11, 12})
        for (int frame = 0; frame < 4; ++frame)
        {
            imagewriter::Image image;
            image.width = 64;
            image.height = 64;
            const std::uint32_t c = AuraColour(row, frame);
            for (int i = 0; i < 64 * 64; ++i)
                image.rgba.insert(image.rgba.end(),
                                  {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c), 0xFF});
            const std::string bytes = imagewriter::EncodeJPEG(image, 100);
            const std::string path = CLayerDrawAnimation::FramePath(*CLayerDrawAnimation::GetRow(row), frame);
            ASSERT_TRUE(imagewriter::WriteBytes(ToDiskPath(String::FromSJIS(path)), bytes));
        }
    auto front = boost::make_shared<CLayerDrawAnimation>(11, 1, 1000);
    auto back = boost::make_shared<CLayerDrawAnimation>(12, 1, 1000);
    auto a = Add("front", LAYERTYPE_ANIMATION, front);
    auto b = Add("back", LAYERTYPE_ANIMATION, back);
    a->SetOffset(0, 64);
    a->SetPosition(100, 400, 0);
    b->SetOffset(0, 64);
    b->SetPosition(300, 400, 0);
    // Back two frames ahead of front.
    for (int i = 0; i < 4; ++i)
        back->Update();
    const auto near = [](std::uint32_t got, std::uint32_t want)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)) > 6)
                return false;
        return true;
    };
    DrawFrame();
    EXPECT_TRUE(near(At(130, 170), AuraColour(11, 0))) << std::hex << At(130, 170);
    EXPECT_TRUE(near(At(330, 170), AuraColour(12, 2))) << std::hex << At(330, 170);
    ExpectGolden("aura_rows", 0x820878e099d669a2ull);
    // Deleting one layer leaves the other's frame in place.
    m_List.Remove(String::FromASCII("back"));
    b.reset();
    back.reset();
    DrawFrame();
    EXPECT_TRUE(near(At(130, 170), AuraColour(11, 0))) << std::hex << At(130, 170);
    EXPECT_EQ(At(330, 170), 0u);
}

// The blue checker is exact at the middle of a square and the ramps change by less than a step there: the
// picture point (px, py) must show at screen (sx, sy).
void ExpectPictureAt(const std::vector<std::uint32_t>& pixels, int sx, int sy, int px, int py)
{
    const std::uint32_t got = pixels[static_cast<std::size_t>(sy) * W + sx], want = Backdrop(px, py);
    EXPECT_EQ(got & 0xFF, want & 0xFF) << px << "," << py << " at " << sx << "," << sy;
    for (int shift : {8, 16})
        EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(want >> shift & 0xFF), 3)
            << px << "," << py << " at " << sx << "," << sy;
}

TEST_F(LayerDrawablePicturesTest, ARolledBackgroundTurnsAboutItsOffset)
{
    auto layer = AddBackdrop();
    layer->SetOffset(425, 325);
    layer->SetPosition(425, 275, 0);
    layer->Rotate(0, 0, 1, 30, 0);
    DrawFrame();
    // Picture offsets (dx, dy) from (425, 325), screen rows down: turned 30 degrees anticlockwise on the
    // screen (y up in the world) about the screen point (425, 325).
    const double c = std::cos(30 * 3.14159265358979 / 180), s = std::sin(30 * 3.14159265358979 / 180);
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{100, 0}, std::pair{0, 100}, std::pair{-150, 50},
                                 std::pair{200, -150}, std::pair{-300, -200}})
    {
        const int sx = static_cast<int>(std::lround(425 + dx * c + dy * s));
        const int sy = static_cast<int>(std::lround(325 - dx * s + dy * c));
        ExpectPictureAt(m_Pixels, sx, sy, 425 + dx, 325 + dy);
    }
    // The turned picture leaves the screen's corners uncovered.
    for (const auto& [x, y] : {std::pair{2, 597}, std::pair{797, 2}})
        EXPECT_EQ(At(x, y), 0u) << x << "," << y;
    ExpectGolden("rolled30", 0x547258169a7d2601ull);
}

TEST_F(LayerDrawablePicturesTest, ABackgroundTurnedAboutYFoldsAway)
{
    auto layer = AddBackdrop();
    layer->SetOffset(425, 300);
    layer->SetPosition(425, 300, 0);
    layer->Rotate(0, 1, 0, 40, 0);
    DrawFrame();
    // The column on the axis stays where it was, all the way down.
    for (int y : {25, 175, 325, 575})
        ExpectPictureAt(m_Pixels, 425, y, 425, y);
    // Across the middle row the picture is narrower than 800; one side turns away (smaller) and the other
    // comes nearer (larger): cos 40 = 0.766 of each half on the plane, then the perspective.
    int left = 0, right = W - 1;
    while (left < W && At(left, 300) == 0)
        ++left;
    while (right >= 0 && At(right, 300) == 0)
        --right;
    const int leftHalf = 425 - left, rightHalf = right - 425;
    EXPECT_LT(leftHalf + rightHalf, 700);
    EXPECT_GT(leftHalf + rightHalf, 500);
    EXPECT_GT(std::abs(leftHalf - rightHalf), 40) << leftHalf << " " << rightHalf;
    // The far edge is shorter than the picture; the near one reaches past the screen.
    const auto height = [&](int x)
    {
        int lit = 0;
        for (int y = 0; y < H; ++y)
            lit += At(x, y) != 0;
        return lit;
    };
    const int farX = leftHalf < rightHalf ? left + 3 : right - 3;
    const int nearX = leftHalf < rightHalf ? right - 3 : left + 3;
    EXPECT_LT(height(farX), 560);
    EXPECT_EQ(height(nearX), H);
    EXPECT_EQ(height(425), H);
    ExpectGolden("turned40y", 0x3f494a1a8eac25c6ull);
}

// A ball of radius 100 in the model's folder, its picture in stripes, and a three-step tone picture.
class LayerModelPicturesTest : public LayerDrawablePicturesTest
{
protected:
    void SetUp() override
    {
        LayerDrawablePicturesTest::SetUp();
        ASSERT_TRUE(imagewriter::WriteBytes(
            m_Dir / "model/ball.lwo", lwowriter::Write(lwowriter::MakeSphere(100, 24, 16, "ball.png"))));
        m_Storage.RegisterFunction(STORAGEFUNCTION_LOADLWO, &LoadLWO);
        Shelve("model/ball.png", 64, 64, [](int x, int) { return (x / 8) % 2 ? 0xFFFF9020u : 0xFFC0E0FFu; });
        Shelve("model\\tone.png", 256, 16,
               [](int x, int) { return x < 96    ? 0xFF505050u
                                       : x < 176 ? 0xFFA0A0A0u
                                                 : 0xFFFFFFFFu; });
    }
    // A grey screen behind (so the black outline shows) and the ball in the middle in front of it.
    boost::shared_ptr<CLayerDrawModel> AddGreyAndBall()
    {
        auto back =
            Add("back", LAYERTYPE_COLOR, boost::make_shared<CLayerDrawColor>(0x40, 0x60, 0x80, 800, 600), 10);
        back->SetOffset(400, 300);
        back->SetPosition(400, 300, 0);
        auto model = boost::make_shared<CLayerDrawModel>();
        model->LoadFiles(String::FromASCII("model\\ball.lwo"), String::FromASCII("model\\tone.png"));
        Add("model", LAYERTYPE_MODEL, model)->SetPosition(400, 300, 0);
        return model;
    }
    static constexpr std::uint32_t GREY = 0x406080u;
    vexatest::ScopedWorkingDir m_Dir;
};

TEST_F(LayerModelPicturesTest, AToonModelIsDrawnWithItsOutline)
{
    auto model = AddGreyAndBall();
    WaitLoaded(*model);
    DrawFrame();
    // Inside, the stripes times the tones; every ray from the middle meets an opaque black run of about
    // the outline's width 2 just outside the silhouette, then the grey.
    EXPECT_NE(At(400, 300), GREY);
    EXPECT_NE(At(400, 300), 0u);
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1},
                                 std::pair{1, 1}, std::pair{-1, 1}})
    {
        int step = 0;
        while (step < 200 && At(400 + dx * step, 300 + dy * step) != 0)
            ++step;
        int run = 0;
        while (run < 20 && At(400 + dx * (step + run), 300 + dy * (step + run)) == 0)
            ++run;
        EXPECT_GT(step * std::hypot(dx, dy), 80) << dx << "," << dy;
        EXPECT_LT(step * std::hypot(dx, dy), 120) << dx << "," << dy;
        EXPECT_GE(run, 1) << dx << "," << dy;
        EXPECT_LE(run, 4) << dx << "," << dy;
        EXPECT_EQ(At(400 + dx * (step + run), 300 + dy * (step + run)), GREY) << dx << "," << dy;
    }
    EXPECT_EQ(At(5, 5), GREY);
    ExpectGolden("toon_model", 0xeafa5adf0cd66139ull);
}

TEST_F(LayerModelPicturesTest, AModelLayerLoadsItsTonePictureThroughItsOwnDraws)
{
    // As in the game: nothing but the frame's draws asks whether the layer has loaded. Each frame keeps the
    // screen behind it until the ball appears, and it appears with its tones, as when loaded beforehand.
    auto model = AddGreyAndBall();
    int frames = 0;
    for (; frames < 3000; ++frames)
    {
        DrawFrame();
        ASSERT_EQ(At(5, 5), GREY) << "frame " << frames;
        if (At(400, 300) != GREY)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_LT(frames, 3000);
    EXPECT_FALSE(model->IsLoading());
    ExpectGolden("toon_model", 0xeafa5adf0cd66139ull);
}

} // namespace
