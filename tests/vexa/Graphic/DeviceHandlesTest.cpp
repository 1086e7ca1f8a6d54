/*
 * Checks which device messages the handle classes post as they are created, copied, reassigned and
 * destroyed. The fixture initialises a graphics object over a frame record, and the handles,
 * though never given that object, post their registrations and deletions into the same record,
 * which the tests read back as text. Render target textures each take a fresh number, while
 * shaders and vertex declarations of one number share a counted name. Messages stay in the frame
 * until a test clears it, so later checks either repeat the earlier messages or skip past them.
 */
#include "MessageText.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureRenderTarget.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using namespace Vexa;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vexatest::MessageTexts;

std::string Hex8(unsigned long long n)
{
    // Pads to eight lower-case hex digits, so 23 gives 00000017; a larger number would simply
    // print longer.
    char text[32];
    std::snprintf(text, sizeof(text), "%08llx", n);
    return text;
}

class HandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Initialising posts messages of its own, so they are cleared to let each test count from
        // zero.
        graphic.Initialize(SCREENMODE{2, 800, 600, 60, false, true, true}, &frame, {});
        frame.messages.clear();
    }

    // Declared before the graphics object that is given its address, so it is destroyed after it.
    RENDERFRAME frame;
    CGraphic graphic;
};

TEST_F(HandleTest, RenderTargetTexturesTakeConsecutiveNamesAndRoundedDeviceSizes)
{
    CTextureRenderTarget target;
    EXPECT_TRUE(target.GetName().empty());
    target.Create({800, 600});
    const std::string first = String::ToSJIS(target.GetName());
    ASSERT_EQ(first.size(), std::string("TEXTURE_RT_").size() + 8);
    ASSERT_EQ(first.substr(0, 11), "TEXTURE_RT_");
    // The number is read back from the first name rather than fixed, because it depends on how
    // many targets were created before.
    const unsigned long long number = std::stoull(first.substr(11), nullptr, 16);
    EXPECT_EQ(target.GetSize().w, 800);
    EXPECT_EQ(target.GetSize().h, 600);
    EXPECT_EQ(target.GetFormat(), PIXELFORMAT_R8G8B8);
    // Each side goes up to a power of two: 800 and 600 both become 1024, and 20 below becomes 32.
    EXPECT_EQ(target.GetTextureSize().w, 1024);
    EXPECT_EQ(target.GetTextureSize().h, 1024);

    // Creating again on a live handle drops the old texture before it registers the next number.
    target.Create({20, 20});
    const std::string second = "TEXTURE_RT_" + Hex8(number + 1);
    EXPECT_EQ(String::ToSJIS(target.GetName()), second);
    EXPECT_THAT(MessageTexts(frame),
                ElementsAre("RegistRTTexture " + first + " 1024x1024 4", "DeleteTexture " + first,
                            "RegistRTTexture " + second + " 32x32 4"));
    EXPECT_TRUE(frame.mustRun);
}

TEST_F(HandleTest, RenderTargetTextureDeletesItsTextureWhenDestroyed)
{
    std::string name;
    {
        CTextureRenderTarget target;
        target.Create({64, 64});
        name = String::ToSJIS(target.GetName());
        frame.messages.clear();
    }
    EXPECT_THAT(MessageTexts(frame), ElementsAre("DeleteTexture " + name));
    frame.messages.clear();
    {
        // A handle that was never created has no name, so its destructor has nothing to delete.
        CTextureRenderTarget never;
    }
    EXPECT_THAT(MessageTexts(frame), IsEmpty());
}

TEST_F(HandleTest, RenderTargetTextureBeyondTheLargestDeviceTextureThrows)
{
    CTextureRenderTarget target;
    // One oversized side is enough, width here and height below, and the throw comes before a name
    // is taken or a message posted.
    EXPECT_THROW(target.Create({4097, 16}), CException);
    EXPECT_THROW(target.Create({16, 5000}), CException);
    EXPECT_TRUE(target.GetName().empty());
    EXPECT_THAT(MessageTexts(frame), IsEmpty());
}

TEST_F(HandleTest, ShaderHandlesOfOneNumberShareOneDeviceObject)
{
    auto first = std::make_unique<CPixelShaderDefault>();
    auto second = std::make_unique<CPixelShaderDefault>();
    first->Create(23);
    second->Create(23);
    EXPECT_EQ(second->GetName(), String::FromASCII("PIXELSHADER_00000017"));
    EXPECT_EQ(SharedDeviceName<CPixelShaderDefault::Family>::UseCount(first->GetName()), 2);
    // The second handle still counts, so no deletion may appear yet; the last one to go posts it.
    first.reset();
    EXPECT_THAT(MessageTexts(frame), ElementsAre("RegistPixelShader PIXELSHADER_00000017"));
    second.reset();
    EXPECT_THAT(MessageTexts(frame), ElementsAre("RegistPixelShader PIXELSHADER_00000017",
                                                 "DeletePixelShader PIXELSHADER_00000017"));
    EXPECT_EQ(
        SharedDeviceName<CPixelShaderDefault::Family>::UseCount(String::FromASCII("PIXELSHADER_00000017")),
        0);
}

TEST_F(HandleTest, CopiesAndAssignmentsShareTheNameAndPostNothing)
{
    CVertexDeclarationDefault a;
    a.Create(7);
    {
        CVertexDeclarationDefault copy(a);
        CVertexDeclarationDefault assigned;
        assigned = a;
        // Self-assignment has to keep the name and leave the count balanced.
        assigned = assigned;
        EXPECT_EQ(copy.GetName(), a.GetName());
        EXPECT_EQ(assigned.GetName(), a.GetName());
    }
    EXPECT_THAT(MessageTexts(frame), ElementsAre("RegistVertexDeclaration DECLARATION_00000007"));
    // The only holder re-creating its own number deletes and registers the name again.
    a.Create(7);
    EXPECT_THAT(MessageTexts(frame, 1), ElementsAre("DeleteVertexDeclaration DECLARATION_00000007",
                                                    "RegistVertexDeclaration DECLARATION_00000007"));
    CVertexDeclarationDefault other;
    other.Create(8);
    // The target was the only holder of number 8, so that is deleted, while 7 is already
    // registered and only gains a holder.
    other = a;
    EXPECT_THAT(MessageTexts(frame, 3), ElementsAre("RegistVertexDeclaration DECLARATION_00000008",
                                                    "DeleteVertexDeclaration DECLARATION_00000008"));
}

TEST_F(HandleTest, VertexShaderCopyTakesTheNameButNoConstants)
{
    CVertexShaderDefault shader;
    shader.Create(9);
    shader.SetConstMatrix(4, IdentityMatrix());
    CVertexShaderDefault copy(shader);
    EXPECT_EQ(copy.GetName(), shader.GetName());
    EXPECT_TRUE(copy.GetConstants().empty());
    CVertexShaderDefault target;
    target.SetConstMatrix(0, IdentityMatrix());
    target = shader;
    // The four registers from 0 to 3 are the target's own; the source's 4 to 7 did not come
    // across.
    EXPECT_EQ(target.GetConstants().size(), 4u);
    EXPECT_EQ(target.GetConstants().begin()->first, 0);
    ASSERT_EQ(shader.GetConstants().size(), 4u);
    // The matrix starts at register 4, so register 5 is its second row, where the identity has its
    // 1 at index 1.
    EXPECT_EQ(shader.GetConstants().at(5)[1], 1.0f);
}
} // namespace
