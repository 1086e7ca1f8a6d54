/*
 * Stands in for a video card driver in tests of the graphics core. A call from the core becomes
 * one line in a public list, made of the method's name and its arguments, and a test compares that
 * list with the lines it expects. Objects made by the driver take their number from one shared
 * counter, and later lines name them by it, so a test can follow an object from its creation to
 * its use. Calls that return an HRESULT report success, and a test steers the other answers
 * through the public fields.
 */
#pragma once
// A video driver that records every call as a line of text and makes memory objects, so the graphics
// core can be checked without a device.

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/CalcTextureSize.h"
#include "vexa/Graphic/ConvertSurfaceRect.h"
#include "vexa/Graphic/Core/Driver/IVideoCardDriver.h"

#include <boost/make_shared.hpp>
#include <set>
#include <string>
#include <vector>

namespace vexatest
{

// Every object knows its creation number, which the call lines name as "#n".
struct RecordedObject
{
    // Stays 0 until Make gives the object its number; numbers given by the driver start at 1.
    int id = 0;
};

// Real pixels in memory plus a number, so the core can lock and fill the surface while the call
// lines still name it.
class RecordedSurface : public Vexa::CSurfaceBufferMemory, public RecordedObject
{
};

// Holds a memory texture and passes the interface's calls on to it. The surfaces it hands out are
// those of the inner texture and carry no number, which is why Of writes them as "level".
class RecordedTexture : public Vexa::ITextureBuffer, public RecordedObject
{
public:
    Vexa::CTextureBufferMemory memory;
    Vexa::SIZE2DI GetSize() override { return memory.GetSize(); }
    Vexa::PIXELFORMAT GetFormat() override { return memory.GetFormat(); }
    int GetSurfaceCount() override { return memory.GetSurfaceCount(); }
    Vexa::ISurfaceBuffer* GetSurface(int i) override { return memory.GetSurface(i); }
};

// The buffer and shader types from here on keep none of the data they are created from; only their
// number matters to a test.
struct RecordedIndex : Vexa::IIndexBuffer, RecordedObject
{
};
struct RecordedVertex : Vexa::IVertexBuffer, RecordedObject
{
};
struct RecordedDeclaration : Vexa::IVertexDeclarationBuffer, RecordedObject
{
};
struct RecordedVertexShader : Vexa::IVertexShaderBuffer, RecordedObject
{
    // Does not touch the device pointer, so it needs no real device.
    std::int32_t Setup(platform::d3d9::Device*) override { return 0; }
};
struct RecordedPixelShader : Vexa::IPixelShaderBuffer, RecordedObject
{
    std::int32_t Setup(platform::d3d9::Device*) override { return 0; }
};

// Creation methods build the object first and write the line afterwards, because the line ends
// with the object's number. The driver keeps no pointer to what it makes; the caller owns it.
class RecordingVideoDriver : public Vexa::IVideoCardDriver
{
public:
    // One entry per recorded call, in call order. The driver only appends, so a test that wants
    // the lines of a single step clears the list before it.
    std::vector<std::string> calls;
    // The answer of GetDeviceState, changed by a test to act out another device state.
    int deviceState = 0;
    std::string videoInfo = "caps";
    // Shader names for which CreatePixelShaderByName gives an empty object.
    std::set<std::string> unknownShaders;

    HRESULT Initialize(const Vexa::SCREENMODE& mode) override { return Log("Initialize " + Mode(mode)); }
    HRESULT ChangeScreenMode(const Vexa::SCREENMODE& mode) override
    {
        return Log("ChangeScreenMode " + Mode(mode));
    }
    HRESULT Restore() override { return Log("Restore"); }
    void Finalize() override { Log("Finalize"); }
    // Leaves no line in the list, unlike the other driver calls, so asking for the state does not
    // disturb the expected lines.
    int GetDeviceState() override { return deviceState; }
    HRESULT Present() override { return Log("Present"); }

    // A surface of 64 x 32 made first gives "CreateSurface 64x32", the number of its format and
    // "#1".
    boost::shared_ptr<Vexa::ISurfaceBuffer> CreateSurface(const Vexa::SIZE2DI& size,
                                                          Vexa::PIXELFORMAT format) override
    {
        auto surface = Make<RecordedSurface>();
        surface->Create(size, format);
        Log("CreateSurface " + Size(size) + " " + std::to_string(format) + Id(*surface));
        return surface;
    }
    // Copies the image into a new texture whose sides come from CalcTextureSize, so it may differ
    // in size from the image. The line shows the texture's size, not the image's.
    boost::shared_ptr<Vexa::ITextureBuffer> CreateTexture(Vexa::ITextureBuffer& image) override
    {
        const Vexa::SIZE2DI size = image.GetSize();
        auto texture =
            MakeTexture({Vexa::CalcTextureSize(size.w), Vexa::CalcTextureSize(size.h)}, image.GetFormat());
        // The same rectangle serves as target and source, so the image lands unscaled in the top
        // left corner; texels outside it are not written here.
        const Vexa::RECT2DI rect{0, 0, size.w, size.h};
        Vexa::ConvertSurfaceRect(&rect, *texture->GetSurface(0), *image.GetSurface(0), &rect);
        Log("CreateTexture " + Size(texture->GetSize()) + Id(*texture));
        return texture;
    }
    // Takes the size as given, without the CalcTextureSize step of CreateTexture.
    boost::shared_ptr<Vexa::ITextureBuffer> CreateRenderTargetTexture(const Vexa::SIZE2DI& size,
                                                                      Vexa::PIXELFORMAT format) override
    {
        auto texture = MakeTexture(size, format);
        Log("CreateRenderTargetTexture " + Size(size) + " " + std::to_string(format) + Id(*texture));
        return texture;
    }
    // The line holds the length of the data in bytes and the size of one index, not the indices
    // themselves.
    boost::shared_ptr<Vexa::IIndexBuffer> CreateIndexBuffer(const ByteArray& data, int indexSize) override
    {
        auto buffer = Make<RecordedIndex>();
        Log("CreateIndexBuffer " + std::to_string(data.size()) + " " + std::to_string(indexSize) +
            Id(*buffer));
        return buffer;
    }
    boost::shared_ptr<Vexa::IVertexBuffer> CreateVertexBuffer(const ByteArray& data,
                                                              Vexa::VERTEXFORMAT format) override
    {
        auto buffer = Make<RecordedVertex>();
        Log("CreateVertexBuffer " + std::to_string(data.size()) + " " + std::to_string(format) + Id(*buffer));
        return buffer;
    }
    // Creation from code is recorded but gives an empty pointer and uses up no number; only
    // creation by name gives an object.
    boost::shared_ptr<Vexa::IVertexShaderBuffer>
    CreateVertexShader(const boost::shared_ptr<ByteArray>&) override
    {
        Log("CreateVertexShader");
        return {};
    }
    // Accepts whatever name it gets; there is no list of unknown names as there is for pixel
    // shaders.
    boost::shared_ptr<Vexa::IVertexShaderBuffer> CreateVertexShaderByName(const Vexa::mstring& name) override
    {
        auto shader = Make<RecordedVertexShader>();
        Log("CreateVertexShaderByName " + Text(name) + Id(*shader));
        return shader;
    }
    boost::shared_ptr<Vexa::IPixelShaderBuffer>
    CreatePixelShader(const boost::shared_ptr<ByteArray>&) override
    {
        Log("CreatePixelShader");
        return {};
    }
    boost::shared_ptr<Vexa::IPixelShaderBuffer> CreatePixelShaderByName(const Vexa::mstring& name) override
    {
        // A name listed by the test gives an empty pointer and a line ending in "empty". No number
        // is used, so the next object still gets the one this shader would have had.
        if (unknownShaders.count(Text(name)))
        {
            Log("CreatePixelShaderByName " + Text(name) + " empty");
            return {};
        }
        auto shader = Make<RecordedPixelShader>();
        Log("CreatePixelShaderByName " + Text(name) + Id(*shader));
        return shader;
    }
    boost::shared_ptr<Vexa::IVertexDeclarationBuffer>
    CreateVertexDeclaration(const Vexa::mstring& name) override
    {
        auto declaration = Make<RecordedDeclaration>();
        Log("CreateVertexDeclaration " + Text(name) + Id(*declaration));
        return declaration;
    }

    // The number follows the method's name directly, as in "SetRenderTarget #3"; for a surface
    // taken from a texture the line reads "SetRenderTarget level".
    HRESULT SetRenderTarget(Vexa::ISurfaceBuffer& surface) override
    {
        return Log("SetRenderTarget" + Of(&surface));
    }
    HRESULT ResetRenderTarget() override { return Log("ResetRenderTarget"); }
    HRESULT SetDepthStencil(Vexa::ISurfaceBuffer& surface) override
    {
        return Log("SetDepthStencil" + Of(&surface));
    }
    HRESULT ResetDepthStencil() override { return Log("ResetDepthStencil"); }
    HRESULT UnsetTexture(int stage) override { return Log("UnsetTexture " + std::to_string(stage)); }
    // The line puts the object before the stage: texture 2 on stage 0 is "SetTexture #2 0".
    HRESULT SetTexture(Vexa::ITextureBuffer& texture, int stage) override
    {
        return Log("SetTexture" + Of(&texture) + " " + std::to_string(stage));
    }
    HRESULT SetIndex(Vexa::IIndexBuffer& buffer) override { return Log("SetIndex" + Of(&buffer)); }
    HRESULT SetVertex(Vexa::IVertexBuffer& buffer, int stream) override
    {
        return Log("SetVertex" + Of(&buffer) + " " + std::to_string(stream));
    }
    HRESULT SetVertexShader(Vexa::IVertexShaderBuffer& shader) override
    {
        return Log("SetVertexShader" + Of(&shader));
    }
    HRESULT SetPixelShader(Vexa::IPixelShaderBuffer& shader) override
    {
        return Log("SetPixelShader" + Of(&shader));
    }
    HRESULT SetVertexDeclaration(Vexa::IVertexDeclarationBuffer& declaration) override
    {
        return Log("SetVertexDeclaration" + Of(&declaration));
    }
    // Reads exactly four floats, one register, so value must point to at least that many.
    HRESULT SetVertexShaderConstF(int reg, const float value[4]) override
    {
        return Log("SetVertexShaderConstF " + std::to_string(reg) + " " + Float(value[0]) + " " +
                   Float(value[1]) + " " + Float(value[2]) + " " + Float(value[3]));
    }
    HRESULT SetViewPort(const Vexa::RECT2DI& r, float minZ, float maxZ) override
    {
        return Log("SetViewPort " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                   std::to_string(r.w) + " " + std::to_string(r.h) + " " + Float(minZ) + " " + Float(maxZ));
    }
    // Replaces the caller's pointer with a new 24-bit surface of the same size. No pixels are
    // copied into it; a test can check its size and format but not a picture.
    void CopySurface(Vexa::ISurfaceBuffer& surface,
                     boost::shared_ptr<Vexa::CSurfaceBufferMemory>& pixels) override
    {
        pixels = boost::make_shared<Vexa::CSurfaceBufferMemory>();
        pixels->Create(surface.GetSize(), Vexa::PIXELFORMAT_R8G8B8);
        Log("CopySurface" + Of(&surface));
    }
    // Gives the text of videoInfo, which a test may change beforehand.
    Vexa::mstring GetVideoInfo() override
    {
        Log("GetVideoInfo");
        return Vexa::String::FromASCII(videoInfo.c_str());
    }
    // Enum values are written as plain numbers, so renumbering the enum changes the lines a test
    // has to expect.
    HRESULT SetRenderState(Vexa::RENDERSTATE state, int value) override
    {
        return Log("SetRenderState " + std::to_string(state) + " " + std::to_string(value));
    }
    HRESULT SetSamplerState(int stage, Vexa::SAMPLERSTATE state, int value) override
    {
        return Log("SetSamplerState " + std::to_string(stage) + " " + std::to_string(state) + " " +
                   std::to_string(value));
    }
    HRESULT BeginScene() override { return Log("BeginScene"); }
    HRESULT EndScene() override { return Log("EndScene"); }
    HRESULT ClearColor(const Vexa::COLOR_R8G8B8& c) override
    {
        return Log("ClearColor " + std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                   std::to_string(c.b));
    }
    HRESULT ClearZ(float depth) override { return Log("ClearZ " + Float(depth)); }
    HRESULT DrawPrimitive(Vexa::PRIMITIVE primitive, int startVertex, int primitiveCount) override
    {
        return Log("DrawPrimitive " + std::to_string(primitive) + " " + std::to_string(startVertex) + " " +
                   std::to_string(primitiveCount));
    }
    // The vertices appear only as their length in bytes: three vertices with a stride of 20 are
    // written as 60, then 20, then the primitive count.
    HRESULT DrawPrimitiveUP(Vexa::PRIMITIVE primitive, const ByteArray& vertices, int stride,
                            int primitiveCount) override
    {
        return Log("DrawPrimitiveUP " + std::to_string(primitive) + " " + std::to_string(vertices.size()) +
                   " " + std::to_string(stride) + " " + std::to_string(primitiveCount));
    }
    HRESULT DrawIndexedPrimitive(Vexa::PRIMITIVE primitive, int baseVertex, int minIndex, int vertexCount,
                                 int startIndex, int primitiveCount) override
    {
        return Log("DrawIndexedPrimitive " + std::to_string(primitive) + " " + std::to_string(baseVertex) +
                   " " + std::to_string(minIndex) + " " + std::to_string(vertexCount) + " " +
                   std::to_string(startIndex) + " " + std::to_string(primitiveCount));
    }
    // The order in the line is that of the parameters, with the two arrays replaced by their
    // lengths in bytes.
    HRESULT DrawIndexedPrimitiveUP(Vexa::PRIMITIVE primitive, int minIndex, int vertexCount,
                                   const ByteArray& vertices, int stride, int primitiveCount,
                                   const ByteArray& indices, int indexSize) override
    {
        return Log("DrawIndexedPrimitiveUP " + std::to_string(primitive) + " " + std::to_string(minIndex) +
                   " " + std::to_string(vertexCount) + " " + std::to_string(vertices.size()) + " " +
                   std::to_string(stride) + " " + std::to_string(primitiveCount) + " " +
                   std::to_string(indices.size()) + " " + std::to_string(indexSize));
    }

    // Public so a test can turn names into the same form as the call lines. Entries of
    // unknownShaders are compared with this result, so they have to be in this encoding too.
    static std::string Text(const Vexa::mstring& s) { return Vexa::String::ToSJIS(s); }
    // The "#n" of an object the driver made.
    template <class T> static std::string Of(T* object)
    {
        // Texture levels are plain memory surfaces of their texture.
        auto* recorded = dynamic_cast<RecordedObject*>(object);
        // The cast goes sideways from the interface to RecordedObject, which works because the
        // recorded types inherit both publicly. An object without that base gives a null pointer
        // and the word "level". Both texts begin with a space, so callers add them straight after
        // the name.
        return recorded ? " #" + std::to_string(recorded->id) : " level";
    }

private:
    // The one place where numbers are given out. T needs a default constructor and the id of
    // RecordedObject. The counter runs across all kinds, so a surface, a texture and a shader made
    // in turn are 1, 2 and 3.
    template <class T> boost::shared_ptr<T> Make()
    {
        auto object = boost::make_shared<T>();
        object->id = ++m_NextId;
        return object;
    }
    boost::shared_ptr<RecordedTexture> MakeTexture(const Vexa::SIZE2DI& size, Vexa::PIXELFORMAT format)
    {
        auto texture = Make<RecordedTexture>();
        texture->memory.Create(size, format);
        return texture;
    }
    // Returns 0, the HRESULT for success, so the methods can record and answer in one statement;
    // none of them can report an error to the core.
    HRESULT Log(const std::string& line)
    {
        calls.push_back(line);
        return 0;
    }
    static std::string Id(const RecordedObject& o) { return " #" + std::to_string(o.id); }
    static std::string Size(const Vexa::SIZE2DI& s)
    {
        return std::to_string(s.w) + "x" + std::to_string(s.h);
    }
    // Only the mode and the size are written, as in "2 800x600"; two modes that differ in another
    // field give the same line.
    static std::string Mode(const Vexa::SCREENMODE& m)
    {
        return std::to_string(m.mode) + " " + std::to_string(m.width) + "x" + std::to_string(m.height);
    }
    static std::string Float(float f)
    {
        char text[32];
        // %g keeps six significant digits and drops trailing zeros, so 1.0f is written "1" and
        // 0.1f is "0.1", although its exact value is slightly larger. std::to_string would give
        // "1.000000".
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(f));
        return text;
    }

    // Raised before use and never set back, so a number is not given out twice by one driver, even
    // after its object is gone.
    int m_NextId = 0;
};

} // namespace vexatest
