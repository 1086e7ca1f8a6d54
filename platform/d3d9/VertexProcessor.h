#pragma once
// Vertex processing of one draw: fetching the attributes the draw needs from the streams (each
// fetch checked against its buffer beforehand), then either the fixed-function transform (world,
// view and projection, no lighting), a vs.1.1 program, or nothing for pre-transformed vertices.
// Vertices are processed on first use and kept for the rest of the draw; a program runs for the
// four vertices of a used one's group at once.

#include "platform/d3d9/PipelineTypes.h"
#include "platform/d3d9/Types.h"
#include "platform/d3d9/VertexLayout.h"
#include "platform/d3d9/VertexShader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3d9
{

constexpr unsigned kMaxStreams = 16;

struct StreamView
{
    const std::uint8_t* data = nullptr;
    std::size_t size = 0; // bytes readable from data
    UINT stride = 0;
};

struct VertexProcessorSetup
{
    std::vector<InputElement> elements;
    StreamView streams[kMaxStreams];
    const VertexShader* shader = nullptr; // null: fixed function
    const Float4* constants = nullptr;    // kConstRegisters registers
    D3DMATRIX worldViewProjection{};
    // Texture coordinate set read by stages 0 and 1 (negative: the stage reads no texture).
    int texCoordSet[2] = {-1, -1};
};

struct ProcessedVertex
{
    ClipVertex v; // for pre-transformed vertices x, y, z are on the screen and w holds 1/w
};

class VertexProcessor
{
public:
    // The setup of the next draw, emptied, to be filled in place (its buffers are kept from draw to
    // draw), then Prepare.
    VertexProcessorSetup& NewSetup();
    // Returns false with a reason when the layout gives no position.
    bool Prepare(std::string& error);
    bool PreTransformed() const { return m_PreTransformed; }

    // Checks that every attribute of the vertices first..last lies inside its stream.
    bool CheckRange(std::int64_t first, std::int64_t last, std::string& error) const;

    // Starts a draw over vertex indices first..last (already checked).
    void Begin(std::int64_t first, std::int64_t last);
    const ClipVertex& Get(std::int64_t index)
    {
        const std::size_t i = std::size_t(index - m_First);
        if (!m_Done[i]) [[unlikely]]
            Produce(i);
        return m_Cache[i].v;
    }

private:
    struct Fetch
    {
        InputElement element;
        int target; // shader input register, or a fixed-function slot
    };
    // Processes vertex m_First + i (and for a program the others of its group).
    void Produce(std::size_t i);
    void Process(std::int64_t index, ClipVertex& out) const;
    // A program's input registers for one vertex.
    void FetchInputs(std::int64_t index, Float4* inputs) const;
    void FromShader(const VertexShaderOutput& o, ClipVertex& out) const;
    // Runs the program for count (up to VertexShader::kLanes) vertices from first at once.
    void ProcessLanes(std::int64_t first, int count, ProcessedVertex* out) const;

    VertexProcessorSetup m_Setup;
    std::vector<Fetch> m_Fetches;
    Float4 m_Constants[kConstRegisters];
    bool m_PreTransformed = false;
    std::int64_t m_First = 0;
    std::vector<ProcessedVertex> m_Cache;
    std::vector<std::uint8_t> m_Done;
};

} // namespace platform::d3d9
