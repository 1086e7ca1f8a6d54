/*
 * Checks which messages the graphics object leaves in its frame, in what order, and which of them
 * mark the frame as one that must run. MessageTexts writes each message as a line of text for
 * comparison. The fixture initializes the object and then empties the frame, so its tests see
 * their own messages alone; the life tests build the object themselves to follow what is posted at
 * Initialize, at EndFrame and on destruction. Answers travel the other way, through a sink or
 * ProcessReturnMessages, and are read back with getters.
 */
#include "vexa/Graphic/CGraphic.h"

#include "MessageText.h"
#include "fixtures/GraphicsFixtures.h"
#include "vexa/FrameWork/Windows/IFrameSink.h"
#include "vexa/Graphic/CIndex.h"
#include "vexa/Graphic/CSurface.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/CTextureRenderTarget.h"
#include "vexa/Graphic/CVertex.h"

#include <boost/make_shared.hpp>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using namespace Vexa;
namespace RM = Vexa::RenderMessage;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using vexatest::MessageTexts;

mstring N(const char* s)
{
    return String::FromASCII(s);
}

// The first member is the mode number; ChangeScreenMode below switches it from 2 to 1.
const SCREENMODE WINDOW{2, 800, 600, 60, false, true, true};

// The names stand for the numbers scripts, saves and tables use.
static_assert(CGraphic::STRINGLAYOUT_LEFT == 0 && CGraphic::STRINGLAYOUT_RIGHT == 1 &&
              CGraphic::STRINGLAYOUT_VERTICAL == 2 && CGraphic::STRINGLAYOUT_VERTICAL_UP == 3);
// These are checked when the file is compiled, so renumbering a name stops the build before a test
// runs.
static_assert(CGraphic::NUMBERALIGN_LEFT == 0 && CGraphic::NUMBERALIGN_RIGHT == 1);
static_assert(TEXTUREFILTER_POINT == 0 && TEXTUREFILTER_LINEAR == 1 && TEXTUREFILTER_ANISOTROPIC == 2);
static_assert(TEXTUREADDRESS_WRAP == 0 && TEXTUREADDRESS_MIRROR == 1 && TEXTUREADDRESS_CLAMP == 2);
static_assert(RM::RENDERTARGETSOURCE_SURFACE == 0 && RM::RENDERTARGETSOURCE_TEXTURE == 1);
static_assert(RM::RENDERTARGET_COLOR == 0 && RM::RENDERTARGET_DEPTHSTENCIL == 1);
static_assert(CModelFile::STATE_NONE == 0 && CModelFile::STATE_MODEL_LOADING == 1 &&
              CModelFile::STATE_TEXTURES_LOADING == 2 && CModelFile::STATE_READY == 3);

// Gives the buffer a fixed name without creating it, as the messages refer to their objects by
// name.
struct NamedVertex : CVertex
{
    mstring GetName() override { return N("vb"); }
};
struct NamedIndex : CIndex
{
    mstring GetName() override { return N("ib"); }
};

// Hands every test an initialized object and a frame without the registrations that Initialize
// posts.
class GraphicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graphic.Initialize(WINDOW, &frame, {});
        frame.messages.clear();
        // The registrations have set this flag, and emptying the list does not reset it.
        frame.mustRun = false;
    }

    // Must stay ahead of graphic: members are destroyed in reverse order, and the graphics object
    // posts delete messages into the frame as it goes.
    RENDERFRAME frame;
    CGraphic graphic;
};

// One row of the table: a call, the exact messages it must append, and whether the frame must be
// marked afterwards. An empty message list means the call must post nothing.
struct PostCase
{
    const char* title;
    std::function<void(CGraphic&)> post;
    std::vector<std::string> messages;
    bool mustRun;
};

// The texts pin down some less obvious translations: SetZWrite and SetZTest post 0 for true and 1
// for false, a colour target brings a viewport of its own size along while a depth target does
// not, and unsetting an empty stage posts nothing.
TEST_F(GraphicTest, EveryPostingOperationAppendsItsMessagesAndMarksOnlyMustRunKinds)
{
    // Static objects can be used in the lambdas without a capture, and they outlive the graphics
    // object, which keeps the address of a bound texture.
    static vexatest::NamedTexture texture{"tex", 100, 50};
    static vexatest::NamedSurface surface{"surf", 96, 72, PIXELFORMAT_X8R8G8B8};
    static NamedVertex vertex;
    static NamedIndex index;
    const std::vector<PostCase> cases = {
        {"ChangeScreenMode",
         [](CGraphic& g) {
             g.ChangeScreenMode(SCREENMODE{1, 800, 600, 60, false, false, true});
         },
         {"ScreenChange 1"},
         true},
        {"RequestVideoInfo", [](CGraphic& g) { g.RequestVideoInfo(); }, {"GetVideoInfo"}, true},
        {"CopySurface", [](CGraphic& g) { g.CopySurface(N("surf")); }, {"CopySurface surf"}, true},
        {"RegistSurface",
         [](CGraphic& g) {
             g.RegistSurface(N("s"), {96, 72}, PIXELFORMAT_D16);
         },
         {"RegistSurface s 96x72 20"},
         true},
        {"RegistTexture",
         [](CGraphic& g) { g.RegistTexture(N("t"), boost::make_shared<CTextureBufferMemory>()); },
         {"RegistTexture t"},
         true},
        {"RegistRTTexture",
         [](CGraphic& g) {
             g.RegistRTTexture(N("rt"), {256, 128});
         },
         {"RegistRTTexture rt 256x128 4"},
         true},
        {"RegistVertex",
         [](CGraphic& g) { g.RegistVertex(N("v"), boost::make_shared<RM::ByteArray>(12), VERTEXFORMAT_XYZ); },
         {"RegistVertex v 5"},
         true},
        {"RegistIndex",
         [](CGraphic& g) { g.RegistIndex(N("i"), boost::make_shared<RM::ByteArray>(12), 4); },
         {"RegistIndex i 4"},
         true},
        {"RegistVertexShader",
         [](CGraphic& g) { g.RegistVertexShader(N("vs")); },
         {"RegistVertexShader vs"},
         true},
        {"RegistPixelShader",
         [](CGraphic& g) { g.RegistPixelShader(N("ps")); },
         {"RegistPixelShader ps"},
         true},
        {"RegistVertexDeclaration",
         [](CGraphic& g) { g.RegistVertexDeclaration(N("d")); },
         {"RegistVertexDeclaration d"},
         true},
        {"DeleteSurface", [](CGraphic& g) { g.DeleteSurface(N("s")); }, {"DeleteSurface s"}, true},
        {"DeleteTexture", [](CGraphic& g) { g.DeleteTexture(N("t")); }, {"DeleteTexture t"}, true},
        {"DeleteVertex", [](CGraphic& g) { g.DeleteVertex(N("v")); }, {"DeleteVertex v"}, true},
        {"DeleteIndex", [](CGraphic& g) { g.DeleteIndex(N("i")); }, {"DeleteIndex i"}, true},
        {"DeleteVertexShader",
         [](CGraphic& g) { g.DeleteVertexShader(N("vs")); },
         {"DeleteVertexShader vs"},
         true},
        {"DeletePixelShader",
         [](CGraphic& g) { g.DeletePixelShader(N("ps")); },
         {"DeletePixelShader ps"},
         true},
        {"DeleteVertexDeclaration",
         [](CGraphic& g) { g.DeleteVertexDeclaration(N("d")); },
         {"DeleteVertexDeclaration d"},
         true},
        {"SetTexture", [](CGraphic& g) { g.SetTexture(texture, 3); }, {"SetTexture tex 3"}, false},
        {"UnsetTexture of an empty stage", [](CGraphic& g) { g.UnsetTexture(2); }, {}, false},
        {"SetVertex", [](CGraphic& g) { g.SetVertex(vertex, 2); }, {"SetVertex vb 2"}, false},
        {"SetIndex", [](CGraphic& g) { g.SetIndex(index); }, {"SetIndex ib"}, false},
        {"SetRenderTargetSurface",
         [](CGraphic& g) { g.SetRenderTargetSurface(surface); },
         {"SetRenderTarget surf 0 0", "SetViewPort 0 0 96 72 0 1"},
         false},
        {"SetDepthStencil",
         [](CGraphic& g) { g.SetDepthStencil(surface); },
         {"SetRenderTarget surf 0 1"},
         false},
        {"ResetRenderTarget", [](CGraphic& g) { g.ResetRenderTarget(); }, {"ResetRenderTarget 0"}, false},
        {"ResetDepthStencil", [](CGraphic& g) { g.ResetDepthStencil(); }, {"ResetRenderTarget 1"}, false},
        {"SetViewPort",
         [](CGraphic& g) {
             g.SetViewPort({10, 20, 30, 40}, 0.0f, 1.0f);
         },
         {"SetViewPort 10 20 30 40 0 1"},
         false},
        {"SetZWrite(true)", [](CGraphic& g) { g.SetZWrite(true); }, {"SetRenderState 1 0"}, false},
        {"SetZWrite(false)", [](CGraphic& g) { g.SetZWrite(false); }, {"SetRenderState 1 1"}, false},
        {"SetZTest(true)", [](CGraphic& g) { g.SetZTest(true); }, {"SetRenderState 3 0"}, false},
        {"SetZTest(false)", [](CGraphic& g) { g.SetZTest(false); }, {"SetRenderState 3 1"}, false},
        {"SetMagFilter", [](CGraphic& g) { g.SetMagFilter(1, 0); }, {"SetSamplerState 1 0 0"}, false},
        {"SetMinFilter", [](CGraphic& g) { g.SetMinFilter(0, 2); }, {"SetSamplerState 0 1 2"}, false},
        {"ClearColor",
         [](CGraphic& g) {
             // The initializer 3, 2, 1 comes out as 1, 2, 3, because the struct stores blue first.
             g.ClearColor(COLOR_R8G8B8{3, 2, 1});
         },
         {"ClearColor 1 2 3"},
         false},
        {"ClearZ", [](CGraphic& g) { g.ClearZ(0.5f); }, {"ClearZ 50"}, false},
        {"DrawIndexedPrimitive",
         [](CGraphic& g) { g.DrawIndexedPrimitive(30, 10); },
         {"DrawIndexedPrimitive 3 0 0 30 0 10"},
         false},
    };
    for (const PostCase& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The cases share one object, so both the list and the flag are reset; a flag left over
        // from a registration would spoil the cases that expect false.
        frame.messages.clear();
        frame.mustRun = false;
        c.post(graphic);
        EXPECT_THAT(MessageTexts(frame), ElementsAreArray(c.messages));
        EXPECT_EQ(frame.mustRun, c.mustRun);
    }
    // The mode from the table's first case is still in place, so the object also stores it and
    // does not merely post it.
    EXPECT_EQ(graphic.GetScreenMode().mode, 1);
}

// Kinds 1 to 16 and 36 and 37 mark the frame, the rest up to 38 do not. The numbers are written
// out, so inserting a kind in the middle of the enumeration makes this test fail.
TEST_F(GraphicTest, MustRunIsSetExactlyForTheKindsThatMustNotBeLost)
{
    for (int kind = 0; kind <= 38; ++kind)
    {
        const bool expected = (kind >= 1 && kind <= 16) || kind == 36 || kind == 37;
        EXPECT_EQ(RM::IsMustRun(static_cast<RM::MESSAGETYPE>(kind)), expected) << kind;
    }
}

TEST_F(GraphicTest, UnsetTexturePostsOnlyForABoundStage)
{
    vexatest::NamedTexture texture{"tex", 100, 50};
    graphic.SetTexture(texture, 1);
    EXPECT_EQ(graphic.GetBoundTexture(1), &texture);
    graphic.UnsetTexture(1);
    // The stage is already empty, so this second call adds nothing to the two messages expected
    // below.
    graphic.UnsetTexture(1);
    EXPECT_THAT(MessageTexts(frame), ElementsAre("SetTexture tex 1", "UnsetTexture 1"));
    EXPECT_EQ(graphic.GetBoundTexture(1), nullptr);
}

// In the expected text, "1 0" after the name means a texture as the source and colour as the kind
// of target, as the assertions at the top fix them. The viewport is the 800 x 600 asked for, not a
// size rounded up for the device.
TEST_F(GraphicTest, RenderTargetTextureViewportUsesThePictureSize)
{
    CTextureRenderTarget target;
    target.Create({800, 600});
    // Drops what creating the target posted.
    frame.messages.clear();
    graphic.SetRenderTargetTexture(target);
    // The name is made by the target itself, so the expected text has to ask for it.
    const std::string name = String::ToSJIS(target.GetName());
    EXPECT_THAT(MessageTexts(frame),
                ElementsAre("SetRenderTarget " + name + " 1 0", "SetViewPort 0 0 800 600 0 1"));
}

// Each matrix fills four registers, and the text shows a register with its first value. Register 8
// is set first but posted after 0 to 3, so the order comes from the register numbers and not from
// the calls. The constants go ahead of the shader message.
TEST_F(GraphicTest, VertexShaderConstantsGoInAscendingRegisterOrderBeforeTheShader)
{
    CVertexShaderDefault shader;
    shader.Create(4);
    MATRIX4DF a = IdentityMatrix();
    a.m[0][0] = 8;
    MATRIX4DF b = IdentityMatrix();
    b.m[0][0] = 5;
    shader.SetConstMatrix(8, a);
    shader.SetConstMatrix(0, b);
    graphic.SetVertexShader(shader);
    EXPECT_THAT(MessageTexts(frame), ElementsAre("SetVertexShaderConstF 0 5", "SetVertexShaderConstF 1 0",
                                                 "SetVertexShaderConstF 2 0", "SetVertexShaderConstF 3 0",
                                                 "SetVertexShaderConstF 8 8", "SetVertexShaderConstF 9 0",
                                                 "SetVertexShaderConstF 10 0", "SetVertexShaderConstF 11 0",
                                                 "SetVertexShader VERTEXSHADER_00000004"));
}

TEST_F(GraphicTest, IndexedUserDrawCopiesVerticesAndIndices)
{
    std::vector<unsigned char> vertices(4 * 24, 0xAB);
    // Two triangles in a strip need 2 + 2 = 4 indices, so the 99 must not be copied: the message
    // holds 8 index bytes, not 10.
    std::vector<std::uint16_t> indices = {0, 1, 2, 3, 99};
    graphic.DrawIndexedPrimitiveUP(vertices.data(), 4, indices.data(), 2);
    // Changing the caller's arrays after the call shows that the message has its own copy, as the
    // frame is played back later.
    vertices.assign(vertices.size(), 0);
    indices[0] = 7;
    ASSERT_THAT(MessageTexts(frame), ElementsAre("DrawIndexedPrimitiveUP 4 4 96 24 2 8 2"));
    const auto& draw = static_cast<const RM::DrawIndexedPrimitiveUP&>(*frame.messages[0]);
    EXPECT_EQ(draw.vertices[95], 0xAB);
    EXPECT_EQ(draw.indices[0], 0);
    // The copy is an array of bytes: byte 6 is the low half of the fourth index, 3.
    EXPECT_EQ(draw.indices[6], 3);
    EXPECT_FALSE(frame.mustRun);
}

// Follows one object from Initialize to its end. The last two messages of Initialize set the
// addressing of stage 0 to 2, which is clamp. On destruction each set gives up its pixel shaders
// before its vertex shaders, so 12 and 13, registered last, are the first to go.
TEST(GraphicLifeTest, InitializeRegistersTheDefaultSetsThenClampsStageZero)
{
    // Lives outside the inner block, because the delete messages are read after the object is
    // gone.
    RENDERFRAME frame;
    {
        CGraphic graphic;
        graphic.Initialize(WINDOW, &frame, {});
        EXPECT_TRUE(frame.mustRun);
        EXPECT_THAT(
            MessageTexts(frame),
            ElementsAre(
                "RegistVertexShader VERTEXSHADER_00000001", "RegistPixelShader PIXELSHADER_00000001",
                "RegistPixelShader PIXELSHADER_00000002", "RegistPixelShader PIXELSHADER_00000003",
                "RegistPixelShader PIXELSHADER_00000004", "RegistPixelShader PIXELSHADER_00000005",
                "RegistPixelShader PIXELSHADER_00000006", "RegistVertexShader VERTEXSHADER_00000002",
                "RegistPixelShader PIXELSHADER_00000007", "RegistPixelShader PIXELSHADER_00000008",
                "RegistPixelShader PIXELSHADER_00000009", "RegistPixelShader PIXELSHADER_0000000a",
                "RegistPixelShader PIXELSHADER_0000000b", "RegistPixelShader PIXELSHADER_0000000c",
                "RegistVertexShader VERTEXSHADER_00000004", "RegistPixelShader PIXELSHADER_0000000f",
                "RegistVertexShader VERTEXSHADER_00000006", "RegistVertexShader VERTEXSHADER_00000007",
                "RegistPixelShader PIXELSHADER_00000010", "RegistPixelShader PIXELSHADER_00000011",
                "RegistVertexDeclaration DECLARATION_00000000",
                "RegistVertexDeclaration DECLARATION_00000001", "RegistVertexShader VERTEXSHADER_00000008",
                "RegistVertexShader VERTEXSHADER_00000009", "RegistVertexShader VERTEXSHADER_0000000a",
                "RegistPixelShader PIXELSHADER_00000012", "RegistPixelShader PIXELSHADER_00000013",
                "SetSamplerState 0 2 2", "SetSamplerState 0 3 2"));
        EXPECT_EQ(graphic.m_BlendState, CGraphic::BLENDSTATE_NORMAL);
        EXPECT_EQ(graphic.m_TextureFilter, 1);
        EXPECT_FALSE(graphic.m_ZBuffer3D);
        // Leaves the frame to the messages posted by the destructor at the end of this block.
        frame.messages.clear();
    }
    // The sets go from the last to the first; declarations 0 and 1 are released by their first set.
    EXPECT_THAT(
        MessageTexts(frame),
        ElementsAre("DeletePixelShader PIXELSHADER_00000012", "DeletePixelShader PIXELSHADER_00000013",
                    "DeleteVertexShader VERTEXSHADER_0000000a", "DeleteVertexShader VERTEXSHADER_00000008",
                    "DeleteVertexShader VERTEXSHADER_00000009",
                    "DeleteVertexDeclaration DECLARATION_00000000",
                    "DeleteVertexDeclaration DECLARATION_00000001", "DeletePixelShader PIXELSHADER_00000010",
                    "DeletePixelShader PIXELSHADER_00000011", "DeleteVertexShader VERTEXSHADER_00000006",
                    "DeleteVertexShader VERTEXSHADER_00000007", "DeletePixelShader PIXELSHADER_0000000f",
                    "DeleteVertexShader VERTEXSHADER_00000004", "DeletePixelShader PIXELSHADER_00000007",
                    "DeletePixelShader PIXELSHADER_00000008", "DeletePixelShader PIXELSHADER_00000009",
                    "DeletePixelShader PIXELSHADER_0000000a", "DeletePixelShader PIXELSHADER_0000000b",
                    "DeletePixelShader PIXELSHADER_0000000c", "DeleteVertexShader VERTEXSHADER_00000002",
                    "DeletePixelShader PIXELSHADER_00000001", "DeletePixelShader PIXELSHADER_00000002",
                    "DeletePixelShader PIXELSHADER_00000003", "DeletePixelShader PIXELSHADER_00000004",
                    "DeletePixelShader PIXELSHADER_00000005", "DeletePixelShader PIXELSHADER_00000006",
                    "DeleteVertexShader VERTEXSHADER_00000001"));
}

// Shaders and targets reach the graphics object through the global pointer, which is null once the
// object is destroyed. They must cope with that, as they can be created, changed or destroyed
// later than it.
TEST(GraphicLifeTest, HandlesOutlivingTheGraphicsObjectPostNothing)
{
    RENDERFRAME frame;
    CPixelShaderDefault late;
    {
        CGraphic graphic;
        graphic.Initialize(WINDOW, &frame, {});
        late.Create(30);
    }
    frame.messages.clear();
    EXPECT_EQ(CGraphic::GetGlobalPointer(), nullptr);
    // The shader already has number 30 from the time the object lived, so this covers a change of
    // number as well as a first creation.
    late.Create(31);
    CTextureRenderTarget target;
    target.Create({16, 16});
    EXPECT_TRUE(frame.messages.empty());
}

TEST(GraphicLifeTest, NothingIsPostedBeforeInitialize)
{
    // The first frame of an object that was asked for work before Initialize holds only what
    // Initialize posts, as the first frame of a fresh object does.
    std::vector<std::string> fresh;
    {
        // The inner block ends this object before the second one is made, so the two never exist
        // at the same time. Only the texts are carried out of it.
        RENDERFRAME plain;
        CGraphic graphic;
        graphic.Initialize(WINDOW, &plain, {});
        fresh = MessageTexts(plain);
    }
    RENDERFRAME frame;
    CGraphic graphic;
    graphic.RequestVideoInfo();
    graphic.CopySurface(N("surf"));
    graphic.RegistSurface(N("s"), {96, 72}, PIXELFORMAT_D16);
    graphic.ClearColor(COLOR_R8G8B8{1, 2, 3});
    graphic.FillRect(RECT2DF{0, 0, 10, 10}, COLOR_A8R8G8B8{255, 255, 255, 255});
    vexatest::NamedTexture texture{"tex", 100, 50};
    graphic.DrawTexture(texture, POINT2DF{1, 2}, RECT2DI{0, 0, 10, 10}, POINT2DF{0, 0}, 255);
    graphic.DrawTexturePolygon(texture, POINT2DF{0, 0}, {{0, 0}, {4, 0}, {0, 4}});
    graphic.DrawTexture3D(texture, VECTOR3DF{0, 0, 0}, RECT2DI{0, 0, 10, 10}, VECTOR3DF{0, 0, 0}, 255);
    graphic.FillRect3D(IdentityMatrix(), SIZE2DF{1, 1}, VECTOR3DF{0, 0, 0}, {}, {}, {}, {});
    CModelFile::PRIMINFO part;
    graphic.DrawModelPart(part, IdentityMatrix(), 3);
    // The object learns of its frame here. Had the calls above been kept back somewhere, they
    // would turn up in this frame beside the registrations.
    graphic.Initialize(WINDOW, &frame, {});
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(MessageTexts(frame), fresh);
}

// Keeps what the frame held when it was sent, and answers with the given list.
struct RecordingSink : IFrameSink
{
    explicit RecordingSink(RENDERFRAME& f) : frame(f) {}
    void PostFrame(ReturnMessageList& returnMessages) override
    {
        // The texts are taken before the frame is emptied, since the messages do not survive the
        // next line.
        sent.push_back(MessageTexts(frame));
        frame.messages.clear();
        // Replaces the caller's list with a copy, so the same answers come back on every frame
        // until the test changes them.
        returnMessages = answers;
    }
    // A reference to the very frame the graphics object fills, so the frame has to outlive the
    // sink.
    RENDERFRAME& frame;
    std::vector<std::vector<std::string>> sent;
    ReturnMessageList answers;
};

// EndFrame applies the answers before it returns: the text is there without a call to
// ProcessReturnMessages.
TEST(GraphicLifeTest, EndFrameSendsTheFrameToTheSinkGivenAtInitializeAndAppliesItsAnswers)
{
    RENDERFRAME frame;
    RecordingSink sink(frame);
    CGraphic graphic;
    graphic.Initialize(WINDOW, &frame, {}, &sink);
    // The registrations from Initialize would otherwise be part of the first frame sent.
    frame.messages.clear();
    graphic.RequestVideoInfo();
    auto caps = boost::make_shared<ReturnMessage::DriverCaps>();
    caps->text = N("caps");
    sink.answers = {caps};
    graphic.EndFrame();
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_THAT(sink.sent[0], ElementsAre("GetVideoInfo"));
    EXPECT_EQ(graphic.GetVideoInfoText(), N("caps"));
    sink.answers.clear();
    // A frame with no messages is still sent, so the sink is called once for each EndFrame.
    graphic.EndFrame();
    ASSERT_EQ(sink.sent.size(), 2u);
    EXPECT_THAT(sink.sent[1], IsEmpty());
}

// With no sink to empty the frame, EndFrame does so itself and also takes back the must-run mark;
// otherwise messages would pile up from frame to frame.
TEST(GraphicLifeTest, WithoutASinkEndFrameDropsTheFrame)
{
    RENDERFRAME frame;
    CGraphic graphic;
    graphic.Initialize(WINDOW, &frame, {});
    graphic.RequestVideoInfo();
    ASSERT_FALSE(frame.messages.empty());
    graphic.EndFrame();
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_FALSE(frame.mustRun);
}

class ReturnTest : public GraphicTest
{
protected:
    // Builds the answer to a surface copy. The picture is one row high, and its width serves as
    // the mark by which a test tells two answers apart.
    static boost::shared_ptr<ReturnMessage::GetSurface> Pixels(const char* name, int w)
    {
        auto answer = boost::make_shared<ReturnMessage::GetSurface>();
        answer->name = N(name);
        answer->pixels = boost::make_shared<CSurfaceBufferMemory>();
        answer->pixels->Create(SIZE2DI{w, 1}, PIXELFORMAT_R8G8B8);
        return answer;
    }
    static boost::shared_ptr<ReturnMessage::DriverCaps> Caps(const char* text)
    {
        auto answer = boost::make_shared<ReturnMessage::DriverCaps>();
        answer->text = N(text);
        return answer;
    }
};

// Two kinds of empty are kept apart: before any answer the getter gives an empty string, and after
// an answer with an empty text it gives a placeholder word.
TEST_F(ReturnTest, VideoInfoTextIsEmptyUntilAnsweredAndUnkwonWhenTheAnswerIsEmpty)
{
    EXPECT_TRUE(graphic.GetVideoInfoText().empty());
    graphic.ProcessReturnMessages({Caps("Adapter")});
    EXPECT_EQ(graphic.GetVideoInfoText(), N("Adapter"));
    graphic.ProcessReturnMessages({Caps("")});
    EXPECT_EQ(graphic.GetVideoInfoText(), N("Unkwon"));
}

TEST_F(ReturnTest, LaterPixelsReplaceOnesNotTakenAndTakingRemovesThem)
{
    EXPECT_FALSE(graphic.HasCopiedSurface(N("S")));
    // Both answers carry the same name and are applied in list order, so the one of width 5 is
    // left.
    graphic.ProcessReturnMessages({Pixels("S", 3), Pixels("S", 5)});
    ASSERT_TRUE(graphic.HasCopiedSurface(N("S")));
    auto pixels = graphic.TakeCopiedSurface(N("S"));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->GetSize().w, 5);
    EXPECT_FALSE(graphic.HasCopiedSurface(N("S")));
    // Taking hands the pixels over once; a second call, like a call for a name that was never
    // answered, gives a null pointer.
    EXPECT_FALSE(graphic.TakeCopiedSurface(N("S")));
    EXPECT_FALSE(graphic.TakeCopiedSurface(N("never")));
}
} // namespace
