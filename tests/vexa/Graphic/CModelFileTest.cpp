/*
 * Loads small LWO models through CModelFile and checks what reaches the renderer by reading the
 * messages recorded in a RENDERFRAME. The fixture writes the models to a scratch folder, registers
 * the real LWO loader and a fake texture loader with the storage core, and gives the frame to
 * CGraphic. Loading is asynchronous, so a test calls LoadFile, polls until the model is ready,
 * clears the recorded messages where needed, then draws, queries or releases the model. Draws and
 * ConstantBeforeDraw replay the recorded messages to recover the state in force at a draw.
 */
#include "vexa/Graphic/CModelFile.h"

#include "MessageText.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/lwowriter/LwoWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/LIGHTINFO.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace
{

// Texture loads answered with a 100 x 50 picture without reading a file; the names asked for are kept.
std::mutex g_NamesLock;
std::vector<std::string> g_TextureNames;

// Ignores its second argument and succeeds for whatever name it is given, so a test controls
// textures through names alone. The list grows by one entry per call, which also shows up a
// texture requested twice.
boost::shared_ptr<Vexa::StorageFunction::IReturnParam>
FakeTexture(const Vexa::mstring& name, const boost::shared_ptr<Vexa::StorageFunction::IFunctionParam>&)
{
    {
        // The lock covers just the list, which the test thread reads as well, and is released
        // before the picture is made.
        std::lock_guard<std::mutex> lock(g_NamesLock);
        g_TextureNames.push_back(Vexa::String::ToSJIS(name));
    }
    boost::shared_ptr<Vexa::LoadTextureReturn> r(new Vexa::LoadTextureReturn());
    r->m_Texture.reset(new Vexa::CTextureBufferMemory());
    r->m_Texture->Create({100, 50}, Vexa::PIXELFORMAT_A8R8G8B8);
    return r;
}

// gtest builds a new fixture for each test, so folder, frame, graphic and storage core are fresh
// each time; the global name list is not and has to be emptied in SetUp.
class CModelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> lock(g_NamesLock);
            g_TextureNames.clear();
        }
        m_Graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, &m_Frame, {});
        // Drops whatever Initialize recorded, so that the tests compare only messages caused by
        // their own steps.
        m_Frame.messages.clear();
        // The model loader is the real one, so the files written below are truly parsed; texture
        // loads alone are replaced.
        m_Core.RegisterFunction(Vexa::STORAGEFUNCTION_LOADLWO, &Vexa::LoadLWO);
        m_Core.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &FakeTexture);
        m_Core.Initialize();
        std::filesystem::create_directories(m_Dir / "mini" / "yama");

        // A textured quad (clip 1, stored with a foreign folder) and an untextured second surface.
        lwowriter::Model m = lwowriter::MakeTexturedQuad(1, 1, "C:\\work\\stone.png");
        // Tags are numbered by position: 0 is "quad", 1 is "plain". The surfaceTags entries below
        // pair a polygon number with a tag number.
        m.tagChunks = {{"quad", "plain"}};
        m.surfaces.push_back(lwowriter::Surface{"plain", {0.5f, 0.25f, 1}, 0.25f, -1, ""});
        m.layers[0].polygons.push_back({3, 2, 1});
        // The quad already takes polygons 0 and 1, so the added triangle is polygon 2 and gets tag
        // 1. Layer 0 thus splits into two parts, with 6 indices for the quad and 3 for the
        // triangle.
        m.layers[0].surfaceTags.push_back({2, 1});
        m.layers.push_back(lwowriter::MakeCube(1).layers[0]);
        // The cube's own tags are replaced and its polygons cut to the first, which leaves layer 1
        // with a single part of the surface "plain".
        m.layers[1].surfaceTags = {{0, 1}};
        m.layers[1].polygons.resize(1);
        vexatest::WriteFile(m_Dir / "mini" / "yama" / "stone.lwo", lwowriter::Write(m));
        // A surface naming clip 7, which the model does not hold.
        lwowriter::Model bad = lwowriter::MakeTexturedQuad(1, 1, "x.png");
        bad.surfaces[0].clip = 7;
        vexatest::WriteFile(m_Dir / "lost.lwo", lwowriter::Write(bad));
    }

    // Polls for at most 10000 steps of at least 1 ms, so a load that hangs fails the test instead
    // of blocking it. The function returns void because ASSERT_FALSE needs that, and a failure
    // there leaves only this helper.
    void Wait(Vexa::CModelFile& model)
    {
        for (int i = 0; i < 10000 && model.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(model.IsLoading());
    }

    // Keeps the recorded messages whose text starts with kind, in the order they were recorded.
    // rfind with position 0 can match at the start only, so "Regist" selects RegistVertex,
    // RegistIndex and RegistTexture alike.
    std::vector<std::string> Posted(const char* kind)
    {
        std::vector<std::string> out;
        for (const std::string& line : vexatest::MessageTexts(m_Frame))
            if (line.rfind(kind, 0) == 0)
                out.push_back(line);
        return out;
    }

    // Members are destroyed in reverse order: storage core, graphic, frame, folder. The graphic
    // was given a pointer to m_Frame, so the frame has to stay declared before it.
    vexatest::ScopedWorkingDir m_Dir;
    Vexa::RENDERFRAME m_Frame;
    Vexa::CGraphic m_Graphic;
    Vexa::CStorageCore m_Core;
};

TEST_F(CModelFileTest, StatesBuffersTexturesAndLayerInfo)
{
    // Held in an optional so that the test can destroy the model at a chosen moment and watch the
    // Delete messages that follow.
    std::optional<Vexa::CModelFile> holder(std::in_place);
    Vexa::CModelFile& model = *holder;
    EXPECT_EQ(model.GetState(), 0);
    EXPECT_FALSE(model.IsLoading());
    model.LoadFile(Vexa::Mstr("mini\\yama\\stone.lwo"));
    // The load runs on its own, so the state may already be past 1 here; an exact comparison would
    // depend on timing.
    EXPECT_GE(model.GetState(), 1);
    Wait(model);
    EXPECT_EQ(model.GetState(), 3);
    {
        std::lock_guard<std::mutex> lock(g_NamesLock);
        // The clip was stored as C:\work\stone.png. Its folder is dropped and the file name is
        // joined with a slash to the folder of the model, hence the mixed separators.
        EXPECT_EQ(g_TextureNames, std::vector<std::string>{"mini\\yama/stone.png"});
    }
    // The order is part of the check: the buffers layer by layer, then the texture. Prim0 of layer
    // 0 alone has a ColorUV buffer, because it is the one textured part.
    EXPECT_EQ(Posted("Regist"),
              (std::vector<std::string>{"RegistVertex mini\\yama\\stone.lwo:layer0:point 5",
                                        "RegistVertex mini\\yama\\stone.lwo:layer0:normal 6",
                                        "RegistIndex mini\\yama\\stone.lwo:layer0:Prim0 2",
                                        "RegistVertex mini\\yama\\stone.lwo:layer0:Prim0:ColorUV 7",
                                        "RegistIndex mini\\yama\\stone.lwo:layer0:Prim1 2",
                                        "RegistVertex mini\\yama\\stone.lwo:layer1:point 5",
                                        "RegistVertex mini\\yama\\stone.lwo:layer1:normal 6",
                                        "RegistIndex mini\\yama\\stone.lwo:layer1:Prim0 2",
                                        "RegistTexture mini\\yama/stone.png"}));

    Vexa::CModelFile::LAYERINFO info;
    model.GetLayerInfo(0, info);
    EXPECT_EQ(info.vertexCount, 4);
    EXPECT_EQ(info.point.GetName(), Vexa::Mstr("mini\\yama\\stone.lwo:layer0:point"));
    ASSERT_EQ(info.parts.size(), 2u);
    EXPECT_EQ(info.parts[0].indexCount, 6);
    EXPECT_EQ(info.parts[0].texture.GetName(), Vexa::Mstr("mini\\yama/stone.png"));
    EXPECT_EQ(info.parts[0].texture.GetSize().w, 100);
    EXPECT_EQ(info.parts[0].colorUV.GetName(), Vexa::Mstr("mini\\yama\\stone.lwo:layer0:Prim0:ColorUV"));
    EXPECT_FLOAT_EQ(info.parts[0].opacity, 1);
    EXPECT_EQ(info.parts[1].indexCount, 3);
    EXPECT_TRUE(info.parts[1].texture.GetName().empty());
    EXPECT_TRUE(info.parts[1].colorUV.GetName().empty());
    EXPECT_FLOAT_EQ(info.parts[1].green, 0.25f);
    // Opacity is one minus the surface's transparency: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(info.parts[1].opacity, 0.75f);

    // The same info object is passed again while it still describes layer 0, so this also proves
    // that old contents are cleared.
    model.GetLayerInfo(2, info); // beyond the layers: an empty description
    EXPECT_EQ(info.vertexCount, 0);
    EXPECT_TRUE(info.parts.empty());
    EXPECT_TRUE(info.point.GetName().empty());

    // A second holder shares the buffers; the last one to go deletes them.
    std::optional<Vexa::CModelFile> second(std::in_place);
    // The upper-case spelling has to resolve to the model already loaded; otherwise destroying
    // this holder would post deletes of its own.
    second->LoadFile(Vexa::Mstr("MINI\\YAMA\\STONE.LWO"));
    Wait(*second);
    // Cleared after the second load and before the first release, so that the Delete lists below
    // start empty.
    m_Frame.messages.clear();
    second.reset();
    EXPECT_TRUE(Posted("Delete").empty());
    holder.reset();
    EXPECT_EQ(Posted("Delete"),
              (std::vector<std::string>{"DeleteVertex mini\\yama\\stone.lwo:layer0:point",
                                        "DeleteVertex mini\\yama\\stone.lwo:layer0:normal",
                                        "DeleteIndex mini\\yama\\stone.lwo:layer0:Prim0",
                                        "DeleteVertex mini\\yama\\stone.lwo:layer0:Prim0:ColorUV",
                                        "DeleteIndex mini\\yama\\stone.lwo:layer0:Prim1",
                                        "DeleteVertex mini\\yama\\stone.lwo:layer1:point",
                                        "DeleteVertex mini\\yama\\stone.lwo:layer1:normal",
                                        "DeleteIndex mini\\yama\\stone.lwo:layer1:Prim0",
                                        "DeleteTexture mini\\yama/stone.png"}));
}

// The clip list and the surfaces are handled apart: the file's clip is still requested, under a
// plain name because the model lies in the top folder, while the part whose clip index matches
// nothing gets an empty texture name.
TEST_F(CModelFileTest, ClipIndexOfNoClipDrawsUntextured)
{
    Vexa::CModelFile model;
    model.LoadFile(Vexa::Mstr("lost.lwo"));
    Wait(model);
    Vexa::CModelFile::LAYERINFO info;
    model.GetLayerInfo(0, info);
    ASSERT_EQ(info.parts.size(), 1u);
    EXPECT_TRUE(info.parts[0].texture.GetName().empty());
    std::lock_guard<std::mutex> lock(g_NamesLock);
    EXPECT_EQ(g_TextureNames, std::vector<std::string>{"x.png"});
}

} // namespace

namespace
{

// Minimal tone texture for the draw calls: it reports a size, format and name and holds no pixels.
struct Ramp : Vexa::CTexture
{
    Vexa::SIZE2DI GetSize() override { return {256, 1}; }
    Vexa::PIXELFORMAT GetFormat() override { return Vexa::PIXELFORMAT_A8R8G8B8; }
    Vexa::mstring GetName() override { return Vexa::String::FromASCII("ramp"); }
};

// The draws of a recorded frame, each with the z function and the cull mode in force and the
// constant register 4 (x, w) or 1 (x) of the shader set before it.
struct Draw
{
    int zfunc, cull;
    std::string shader;
};

// Render states persist until changed, so the last z function, cull mode and shader seen are
// carried along and copied at each draw. The starting values 0 and -1 match none of the expected
// ones, so a draw made before the states are set is noticed.
std::vector<Draw> Draws(const Vexa::RENDERFRAME& frame)
{
    std::vector<Draw> out;
    int zfunc = 0, cull = -1;
    std::string shader;
    for (const auto& m : frame.messages)
    {
        // Shader messages lose the first 16 characters of their text, the length of
        // "SetVertexShader ", which leaves a name such as VERTEXSHADER_00000008.
        if (m->type == Vexa::RenderMessage::MESSAGETYPE_SETRENDERSTATE)
        {
            const auto& r = static_cast<const Vexa::RenderMessage::SetRenderState&>(*m);
            if (r.state == Vexa::RENDERSTATE_ZFUNC)
                zfunc = r.value;
            if (r.state == Vexa::RENDERSTATE_CULLMODE)
                cull = r.value;
        }
        else if (m->type == Vexa::RenderMessage::MESSAGETYPE_SETVERTEXSHADER)
            shader = vexatest::MessageText(*m).substr(16);
        else if (m->type == Vexa::RenderMessage::MESSAGETYPE_DRAWINDEXEDPRIMITIVE)
            out.push_back({zfunc, cull, shader});
    }
    return out;
}

// The four floats last sent to register reg before the n-th draw.
std::array<float, 4> ConstantBeforeDraw(const Vexa::RENDERFRAME& frame, int reg, int n)
{
    // n counts from 0, and draws goes up at draw messages only. For n = 1 the first draw compares
    // 0 and passes, the second compares 1 and stops the loop. A register not set before that draw
    // yields zeros.
    std::array<float, 4> value{};
    int draws = 0;
    for (const auto& m : frame.messages)
    {
        if (m->type == Vexa::RenderMessage::MESSAGETYPE_SETVERTEXSHADERCONSTF)
        {
            const auto& c = static_cast<const Vexa::RenderMessage::SetVertexShaderConstF&>(*m);
            if (c.reg == reg)
                std::copy(std::begin(c.value), std::end(c.value), value.begin());
        }
        else if (m->type == Vexa::RenderMessage::MESSAGETYPE_DRAWINDEXEDPRIMITIVE && draws++ == n)
            break;
    }
    return value;
}

TEST_F(CModelFileTest, ToneDrawingPassesOutlinesAndOpacity)
{
    Vexa::CModelFile model;
    Ramp ramp;
    Vexa::LIGHTINFO light;
    light.direction = {0, 0, 1};
    model.LoadFile(Vexa::Mstr("mini\\yama\\stone.lwo"));
    m_Frame.messages.clear();
    m_Graphic.DrawModelToneMatrix(model, ramp, light, 5, Vexa::IdentityMatrix(), 255);
    EXPECT_TRUE(m_Frame.messages.empty()); // not loaded yet
    Wait(model);
    // Loading posts its Regist messages to the same frame, so they are removed before the draw is
    // examined.
    m_Frame.messages.clear();

    // Layer 0: a textured opaque part and an untextured one of transparency 0.25; layer 1: another
    // untextured part of that surface.
    m_Graphic.DrawModelToneMatrix(model, ramp, light, 5, Vexa::IdentityMatrix(), 255);
    std::vector<Draw> d = Draws(m_Frame);
    // Three parts with an outline each make six draws: 0 and 2 are the translucent parts, 4 is the
    // opaque one, and the odd numbers are outlines.
    ASSERT_EQ(d.size(), 6u);
    // First pass (less-or-equal): the two translucent parts, each followed by its outline.
    for (int i : {0, 2})
    {
        EXPECT_EQ(d[i].zfunc, 4);
        EXPECT_EQ(d[i].cull, 1);
        EXPECT_EQ(d[i].shader, "VERTEXSHADER_00000008");
        EXPECT_EQ(d[i + 1].cull, 2);
        EXPECT_EQ(d[i + 1].shader, "VERTEXSHADER_0000000a");
    }
    // The register holding the opacity depends on the shader: w of register 4 for untextured
    // parts, w of register 5 for textured ones, where register 4 carries the light instead.
    EXPECT_FLOAT_EQ(ConstantBeforeDraw(m_Frame, 4, 0)[3], 0.75f);
    EXPECT_FLOAT_EQ(ConstantBeforeDraw(m_Frame, 1, 1)[0], 0.0125f);
    EXPECT_FLOAT_EQ(ConstantBeforeDraw(m_Frame, 2, 1)[3], 1.0f);
    // Second pass (less): the opaque textured part and its outline.
    EXPECT_EQ(d[4].zfunc, 2);
    EXPECT_EQ(d[4].shader, "VERTEXSHADER_00000009");
    EXPECT_EQ(d[4].cull, 1);
    EXPECT_EQ(d[5].cull, 2);
    EXPECT_FLOAT_EQ(ConstantBeforeDraw(m_Frame, 5, 4)[3], 1.0f);
    // The light in model space, normalised, for the textured part.
    EXPECT_FLOAT_EQ(ConstantBeforeDraw(m_Frame, 4, 4)[2], 1.0f);

    // Below full alpha every part goes into the first pass, its opacity scaled.
    m_Frame.messages.clear();
    // Layer order now decides, so draw 0 is the textured part with 128 / 255, about 0.502, and
    // draw 2 the untextured one with 0.75 * 128 / 255, about 0.376.
    m_Graphic.DrawModelToneMatrix(model, ramp, light, 5, Vexa::IdentityMatrix(), 128);
    d = Draws(m_Frame);
    ASSERT_EQ(d.size(), 6u);
    for (const Draw& draw : d)
        EXPECT_EQ(draw.zfunc, 4);
    EXPECT_NEAR(ConstantBeforeDraw(m_Frame, 5, 0)[3], 128.0f / 255, 1e-6);
    EXPECT_NEAR(ConstantBeforeDraw(m_Frame, 4, 2)[3], 0.75f * 128 / 255, 1e-6);

    // A zero scale (growing in) cannot light the parts: nothing is drawn instead of NaNs.
    m_Frame.messages.clear();
    m_Graphic.DrawModelToneRotated({0, 0, 0}, {0, 0, 0}, model, ramp, light, 5, 0.3f, {0, 1, 0}, 255);
    // Looks at draws rather than at an empty frame, so state messages alone would not fail the
    // test.
    EXPECT_TRUE(Draws(m_Frame).empty());
}

TEST_F(CModelFileTest, PlainDrawingDrawsTranslucentPartsFirst)
{
    Vexa::CModelFile model;
    model.LoadFile(Vexa::Mstr("mini\\yama\\stone.lwo"));
    Wait(model);
    m_Frame.messages.clear();
    m_Graphic.DrawModel(model, Vexa::MakeScaleMatrix(2, 2, 2));
    const std::vector<Draw> d = Draws(m_Frame);
    // One draw per part, as plain drawing has no outlines; the opaque quad comes last, as draw 2.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].zfunc, 4);
    EXPECT_EQ(d[0].shader, "VERTEXSHADER_00000006");
    EXPECT_EQ(d[1].zfunc, 4);
    EXPECT_EQ(d[2].zfunc, 2);
    EXPECT_EQ(d[2].shader, "VERTEXSHADER_00000007");
    for (const Draw& draw : d)
        EXPECT_EQ(draw.cull, 1);
    // The first value of register 0 is the x scale of the matrix passed in.
    EXPECT_FLOAT_EQ(ConstantBeforeDraw(m_Frame, 0, 2)[0], 2.0f);
    const auto texts = vexatest::MessageTexts(m_Frame);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SetTexture mini\\yama/stone.png 0"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SetVertex mini\\yama\\stone.lwo:layer0:Prim0:ColorUV 2"),
              texts.end());
    // The 4 and the last 2 agree with the layer's 4 vertices and the quad's 6 indices, which form
    // 2 triangles.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "DrawIndexedPrimitive 3 0 0 4 0 2"), texts.end());
}

} // namespace

namespace
{

TEST_F(CModelFileTest, ModelWithoutClipsIsReadyInTheCallThatSeesItLoadedAndCopiesShareIt)
{
    vexatest::WriteFile(m_Dir / "cube.lwo", lwowriter::Write(lwowriter::MakeCube(1)));
    std::optional<Vexa::CModelFile> model(std::in_place);
    model->LoadFile(Vexa::Mstr("cube.lwo"));
    // Every call either finds the model still loading (state 1) or finishes it (state 3): no texture step.
    for (int i = 0; i < 10000 && model->IsLoading(); ++i)
    {
        EXPECT_EQ(model->GetState(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(model->GetState(), 3);

    // A copy is ready at once, draws the same buffers and keeps them after the original has gone.
    std::optional<Vexa::CModelFile> copy(std::in_place, *model);
    EXPECT_EQ(copy->GetState(), 3);
    EXPECT_FALSE(copy->IsLoading());
    m_Frame.messages.clear();
    // Destroying the original must post no deletes, since the copy still uses the buffers.
    model.reset();
    EXPECT_TRUE(Posted("Delete").empty());
    Vexa::CModelFile::LAYERINFO info;
    copy->GetLayerInfo(0, info);
    EXPECT_EQ(info.point.GetName(), Vexa::Mstr("cube.lwo:layer0:point"));
    ASSERT_EQ(info.parts.size(), 1u);
    // Six faces of two triangles with three indices each give 36.
    EXPECT_EQ(info.parts[0].indexCount, 36);
    copy.reset();
    // The three are the point, normal and index buffers; without a texture there is no ColorUV.
    // info still describes them here, so a LAYERINFO does not keep buffers alive.
    EXPECT_EQ(Posted("Delete").size(), 3u);
}

} // namespace
