// Primitive assembly of the triangle draws: lists, strips and fans, indexed (16- and 32-bit) or not,
// against the same triangles drawn one per call; the vertex range an indexed draw reads; and the
// messages of draws whose indices or vertices lie outside their buffers.

#include "DeviceFixture.h"

#include "platform/d3d9/Diagnostics.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace d3d9test
{
namespace
{
// Compares whole pictures to check triangle draws, and exact messages to check the draws the
// device refuses. The fixture blends translucent colours without a depth test, so the order of
// triangles stays visible, and gathers warnings in a list that the tests read back. The first test
// draws a shape in one call, keeps its pixels, then redraws it triangle by triangle through
// Corners and expects the same picture. The second hides four real vertices among NaN ones, and
// the last expects one message and an unchanged picture from each refused draw. Fill must precede
// each picture, because blending mixes with what is already there.
class PrimitiveAssemblyTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        UseVertexColour();
        // Without a depth test an earlier triangle can't hide a later one, so with the blend below
        // an overlap depends on which was drawn last.
        m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
        m_Dev->SetFVF(kRhwFvf);
        // The handler captures this fixture and so must not outlive it; the one it replaces is
        // kept for TearDown.
        m_OldHandler = SetWarningHandler([this](const std::string& line) { m_Warnings.push_back(line); });
    }
    // Puts the old handler back while m_Warnings still exists; a message arriving later would
    // otherwise be pushed into a destroyed vector.
    void TearDown() override { SetWarningHandler(m_OldHandler); }

    WarningHandler m_OldHandler;
    std::vector<std::string> m_Warnings;
};

// The vertex positions (into the draw's vertex list) of primitive p, in the order the device takes
// them: every other triangle of a strip swaps its first two vertices, a fan's share the first.
void Corners(D3DPRIMITIVETYPE type, UINT p, UINT out[3])
{
    // For p = 1 a list gives 3, 4, 5, a strip 2, 1, 3 and a fan 0, 2, 3. The swap on odd strip
    // triangles keeps the winding of the whole strip the same, which matters as soon as culling is
    // on.
    if (type == D3DPT_TRIANGLELIST)
        out[0] = 3 * p, out[1] = 3 * p + 1, out[2] = 3 * p + 2;
    else if (type == D3DPT_TRIANGLESTRIP)
        out[0] = p % 2 ? p + 1 : p, out[1] = p % 2 ? p : p + 1, out[2] = p + 2;
    else
        out[0] = 0, out[1] = p + 1, out[2] = p + 2;
}

TEST_F(PrimitiveAssemblyTest, ListsStripsAndFansDrawTheirTrianglesInOrderWithTheirWinding)
{
    // Overlapping translucent triangles of both windings: the order of the triangles, their winding
    // (culling) and their vertices all show in the pixels.
    std::mt19937 rng(20);
    // Both position ranges start below zero, so some triangles cross the left or top edge of the
    // target and have to be clipped there.
    std::uniform_real_distribution<float> x(-20.0f, 276.0f), y(-20.0f, 148.0f), rhw(0.25f, 2.0f);
    const D3DPRIMITIVETYPE types[] = {D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};
    const DWORD culls[] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
    enum Source
    {
        kVertices,
        kIndices16,
        kIndices32,
        kSources
    };
    // Runs on through all the loops, 0 to 53, and varies the trials. One worker count takes 27
    // trials, an odd number, so each mix of shape, culling and source meets perspective under one
    // worker count and a constant w under the other.
    int trial = 0;
    for (const unsigned workers : {1u, 4u})
        for (const D3DPRIMITIVETYPE type : types)
            for (const DWORD cull : culls)
                for (int source = 0; source < kSources; ++source, ++trial)
                {
                    SCOPED_TRACE("trial " + std::to_string(trial));
                    m_Dev->SetShadingWorkers(workers);
                    m_Dev->SetRenderState(D3DRS_CULLMODE, cull);
                    const UINT primitives = 5 + UINT(trial % 7);
                    // A list needs three vertices a triangle, a strip or fan one each after the
                    // first two: five triangles take 15 or 7 vertices.
                    const UINT count = type == D3DPT_TRIANGLELIST ? 3 * primitives : primitives + 2;
                    // The draw's vertices; an indexed draw takes them from a larger buffer, scattered.
                    std::vector<RhwVertex> used(count);
                    // The OR keeps alpha at 0x40 or more, so no triangle is too faint to leave a
                    // mark. The braces evaluate left to right, which fixes the order in which the
                    // random numbers are drawn.
                    for (RhwVertex& v : used)
                    {
                        // Perspective (w differing) in every other trial, else one w for all.
                        v = {x(rng), y(rng), 0.0f, trial % 2 ? rhw(rng) : 1.0f, D3DCOLOR(rng() | 0x40000000u),
                             0.0f,   0.0f};
                    }
                    // The filler is opaque red at the origin, so a vertex fetched from the wrong
                    // place changes the picture.
                    std::vector<RhwVertex> buffer(3 * count + 7, RhwVertex{0, 0, 0, 1, 0xFFFF0000u, 0, 0});
                    std::vector<std::uint32_t> indices(count);
                    for (UINT i = 0; i < count; ++i)
                    {
                        // Runs backwards in steps of three, leaving unused vertices between: a
                        // count of 7 gives 23, 20, down to 5, in a buffer of 28. A draw that
                        // ignored the indices or their order would take other vertices.
                        indices[i] = 3 * (count - 1 - i) + 5;
                        buffer[indices[i]] = used[i];
                    }
                    Fill(0xFF102030);
                    if (source == kVertices)
                    {
                        ASSERT_EQ(D3D_OK,
                                  m_Dev->DrawPrimitiveUP(type, primitives, used.data(), sizeof(RhwVertex)));
                    }
                    else if (source == kIndices32)
                    {
                        ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitiveUP(
                                              type, 0, UINT(buffer.size()), primitives, indices.data(),
                                              D3DFMT_INDEX32, buffer.data(), sizeof(RhwVertex)));
                    }
                    else
                    {
                        // The largest index is 101, for a list of 11 triangles, so narrowing to 16
                        // bits loses nothing.
                        const std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
                        ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitiveUP(
                                              type, 0, UINT(buffer.size()), primitives, narrow.data(),
                                              D3DFMT_INDEX16, buffer.data(), sizeof(RhwVertex)));
                    }
                    // Must be read before the next Fill wipes the target for the reference
                    // picture.
                    const std::vector<std::uint32_t> drawn = Pixels();
                    Fill(0xFF102030);
                    // The reference: each triangle as its own list draw, in the order of the
                    // shape, under the same culling and worker count.
                    for (UINT p = 0; p < primitives; ++p)
                    {
                        UINT c[3];
                        Corners(type, p, c);
                        const RhwVertex one[3] = {used[c[0]], used[c[1]], used[c[2]]};
                        ASSERT_EQ(D3D_OK,
                                  m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, one, sizeof(RhwVertex)));
                    }
                    ASSERT_EQ(Pixels(), drawn);
                    // The list is never cleared in this test, so a message from either way of
                    // drawing ends it.
                    ASSERT_TRUE(m_Warnings.empty());
                }
}

TEST_F(PrimitiveAssemblyTest, AStripOfALargeBufferReadsTheVerticesItNamesAndNoMore)
{
    // 4,000 vertices; the strip names four near the end. The rest are not positions at all.
    const float nan = std::nanf("");
    // A NaN position that reached the rasteriser or the bounds of the draw could upset the
    // picture, so vertices between the named ones must have no influence.
    std::vector<RhwVertex> buffer(4000, RhwVertex{nan, nan, nan, nan, 0xFFFF0000u, nan, nan});
    const RhwVertex corners[4] = {{10.5f, 8.5f, 0, 1, 0xFF00FF00u, 0, 0},
                                  {90.5f, 12.5f, 0, 1, 0xFF0000FFu, 0, 0},
                                  {14.5f, 70.5f, 0, 1, 0xFFFFFFFFu, 0, 0},
                                  {80.5f, 100.5f, 0, 1, 0xFF808080u, 0, 0}};
    // Six indices make four triangles. The last two repeat the first two, and the named vertices
    // span 3990 to 3999, with six NaN vertices among them.
    const std::uint16_t strip[6] = {3990, 3997, 3993, 3999, 3990, 3997};
    for (int i = 0; i < 4; ++i)
        buffer[strip[i]] = corners[i];
    for (const unsigned workers : {1u, 4u})
    {
        m_Dev->SetShadingWorkers(workers);
        Fill(0xFF000000);
        // The reference holds the same six corners written out in strip order. The temporary
        // vector lives to the end of the full expression, so its data outlasts the call.
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4,
                                                 std::vector<RhwVertex>({corners[0], corners[1], corners[2],
                                                                         corners[3], corners[0], corners[1]})
                                                     .data(),
                                                 sizeof(RhwVertex)));
        const std::vector<std::uint32_t> expected = Pixels();
        Fill(0xFF000000);
        ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4000, 4, strip,
                                                        D3DFMT_INDEX16, buffer.data(), sizeof(RhwVertex)));
        EXPECT_EQ(expected, Pixels());
    }
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(PrimitiveAssemblyTest, DrawsOutsideTheirBuffersAreSkippedWithTheirReason)
{
    // Vertices 0, 1 and 2 form a real triangle; all the others share the position of vertex 0.
    std::vector<RhwVertex> vertices(4000, RhwVertex{10, 10, 0, 1, 0xFFFFFFFFu, 0, 0});
    vertices[1] = {100, 10, 0, 1, 0xFFFFFFFFu, 0, 0};
    vertices[2] = {10, 100, 0, 1, 0xFFFFFFFFu, 0, 0};
    VertexBuffer* vb = nullptr;
    // Room for exactly three vertices of 28 bytes, the 84 bytes named in the messages below.
    ASSERT_EQ(D3D_OK, m_Dev->CreateVertexBuffer(3 * sizeof(RhwVertex), 0, kRhwFvf, D3DPOOL_MANAGED, &vb));
    void* p = nullptr;
    ASSERT_EQ(D3D_OK, vb->Lock(0, 0, &p, 0));
    std::memcpy(p, vertices.data(), 3 * sizeof(RhwVertex));
    vb->Unlock();
    IndexBuffer* ib = nullptr;
    // Six bytes hold three 16-bit indices, so any read from index 3 on is outside.
    ASSERT_EQ(D3D_OK, m_Dev->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib));
    ASSERT_EQ(D3D_OK, ib->Lock(0, 0, &p, 0));
    const std::uint16_t three[3] = {0, 1, 2};
    std::memcpy(p, three, sizeof(three));
    ib->Unlock();
    // The buffers' triangle is drawn; each of the draws below is refused, with its reason, and draws
    // nothing.
    Fill(0xFF000000);
    m_Dev->SetStreamSource(0, vb, 0, sizeof(RhwVertex));
    m_Dev->SetIndices(ib);
    ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1));
    const std::vector<std::uint32_t> drawn = Pixels();
    // If the valid triangle had left the target blank, comparing later pictures with it would
    // prove nothing.
    ASSERT_NE(std::vector<std::uint32_t>(drawn.size(), 0xFF000000u), drawn);
    ASSERT_TRUE(m_Warnings.empty());

    // Index 4000 is one past the last vertex, 3999. The list draw of one triangle reads the first
    // three entries, the strip of four triangles all six.
    const std::uint16_t beyond[6] = {3997, 3998, 4000, 0, 1, 2};
    // 70000 doesn't fit in 16 bits, so the message shows whether the index was read at its full
    // width.
    const std::uint32_t beyond32[3] = {1, 70000, 2};
    struct Case
    {
        const char* what;
        // Held as a function so that the draw runs inside the loop, after the buffers are bound
        // and the valid triangle is drawn.
        std::function<HRESULT()> draw;
        std::string warning;
    };
    const std::string skipped = "; the draw is skipped";
    // The numbers in the messages follow from the arguments. Start index 1 reads indices 1 to 3,
    // where the buffer ends at 2. Base vertex -1 turns index 0 into vertex -1, and base vertex 1
    // turns index 2 into vertex 3, whose bytes begin at 84, just where the stream ends. A fan
    // started at vertex 1 reaches vertex 3 in the same way.
    const Case cases[] = {
        {"an index past the up vertices",
         [&]
         {
             return m_Dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4000, 1, beyond, D3DFMT_INDEX16,
                                                  vertices.data(), sizeof(RhwVertex));
         },
         "DrawIndexedPrimitiveUP: vertex 4000 reads beyond the 112000 bytes of stream 0" + skipped},
        {"a strip whose last triangle reaches past them",
         [&]
         {
             return m_Dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4000, 4, beyond, D3DFMT_INDEX16,
                                                  vertices.data(), sizeof(RhwVertex));
         },
         "DrawIndexedPrimitiveUP: vertex 4000 reads beyond the 112000 bytes of stream 0" + skipped},
        {"a 32-bit index far past them",
         [&]
         {
             return m_Dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLEFAN, 0, 4000, 1, beyond32, D3DFMT_INDEX32,
                                                  vertices.data(), sizeof(RhwVertex));
         },
         "DrawIndexedPrimitiveUP: vertex 70000 reads beyond the 112000 bytes of stream 0" + skipped},
        {"indices past the index buffer",
         [&] { return m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1); },
         "DrawIndexedPrimitive: indices 1 to 3 reach beyond the 6 bytes of the index data" + skipped},
        {"a base vertex before the buffer",
         [&] { return m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 3, 0, 1); },
         "DrawIndexedPrimitive: vertex -1 lies before the start of its stream" + skipped},
        {"a base vertex past it",
         [&] { return m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 1, 0, 3, 0, 1); },
         "DrawIndexedPrimitive: vertex 3 reads beyond the 84 bytes of stream 0" + skipped},
        {"vertices past the vertex buffer", [&] { return m_Dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 1, 1); },
         "DrawPrimitive: vertex 3 reads beyond the 84 bytes of stream 0" + skipped},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Warnings.clear();
        // The stream and indices the up draws unbind, bound again.
        m_Dev->SetStreamSource(0, vb, 0, sizeof(RhwVertex));
        m_Dev->SetIndices(ib);
        Fill(0xFF000000);
        // Draws the valid triangle first, so the refused draw has a known picture to leave alone
        // and the bindings are shown to work.
        ASSERT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1));
        // A skipped draw still returns D3D_OK; the message is the sign that it was refused.
        EXPECT_EQ(D3D_OK, c.draw());
        // Compares the whole list, so a second message, or one from the valid draw, fails too.
        EXPECT_EQ(std::vector<std::string>{c.warning}, m_Warnings);
        EXPECT_EQ(drawn, Pixels());
    }
    // Unbinds both buffers before the test gives up its own references.
    m_Dev->SetStreamSource(0, nullptr, 0, 0);
    m_Dev->SetIndices(nullptr);
    ib->Release();
    vb->Release();
}

} // namespace
} // namespace d3d9test
