#pragma once
// The window thread's whole view of the graphics card. Only the graphics core calls it, while it
// executes the render messages of a frame. Results named "HRESULT" are device result codes (0 success,
// negative failure); failures not stated otherwise throw CException.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Color.h"
#include "vexa/Graphic/Core/Driver/IDeviceBuffers.h"
#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/PixelFormat.h"
#include "vexa/Graphic/RenderTypes.h"
#include "vexa/Graphic/SCREENMODE.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

namespace Vexa
{

class ISurfaceBuffer;
class ITextureBuffer;
class CSurfaceBufferMemory;

class IVideoCardDriver
{
public:
    using HRESULT = std::int32_t;
    using ByteArray = std::vector<unsigned char>;

    virtual ~IVideoCardDriver() = default;

    virtual HRESULT Initialize(const SCREENMODE& mode) = 0;
    // A failed reset is returned, not thrown.
    virtual HRESULT ChangeScreenMode(const SCREENMODE& mode) = 0;
    virtual HRESULT Restore() = 0;
    virtual void Finalize() = 0;
    // What GetDeviceState returns.
    enum DEVICESTATE
    {
        DEVICESTATE_OK = 0,       // usable
        DEVICESTATE_NOTRESET = 1, // lost and ready to reset
        DEVICESTATE_LOST = 2,     // lost
    };
    // A DEVICESTATE.
    virtual int GetDeviceState() = 0;
    virtual HRESULT Present() = 0;

    virtual boost::shared_ptr<ISurfaceBuffer> CreateSurface(const SIZE2DI& size, PIXELFORMAT format) = 0;
    virtual boost::shared_ptr<ITextureBuffer> CreateTexture(ITextureBuffer& image) = 0;
    virtual boost::shared_ptr<ITextureBuffer> CreateRenderTargetTexture(const SIZE2DI& size,
                                                                        PIXELFORMAT format) = 0;
    virtual boost::shared_ptr<IIndexBuffer> CreateIndexBuffer(const ByteArray& data, int indexSize) = 0;
    virtual boost::shared_ptr<IVertexBuffer> CreateVertexBuffer(const ByteArray& data,
                                                                VERTEXFORMAT format) = 0;
    virtual boost::shared_ptr<IVertexShaderBuffer>
    CreateVertexShader(const boost::shared_ptr<ByteArray>& program) = 0;
    virtual boost::shared_ptr<IVertexShaderBuffer> CreateVertexShaderByName(const mstring& name) = 0;
    virtual boost::shared_ptr<IPixelShaderBuffer>
    CreatePixelShader(const boost::shared_ptr<ByteArray>& program) = 0;
    virtual boost::shared_ptr<IPixelShaderBuffer> CreatePixelShaderByName(const mstring& name) = 0;
    virtual boost::shared_ptr<IVertexDeclarationBuffer> CreateVertexDeclaration(const mstring& name) = 0;

    virtual HRESULT SetRenderTarget(ISurfaceBuffer& surface) = 0;
    virtual HRESULT ResetRenderTarget() = 0;
    virtual HRESULT SetDepthStencil(ISurfaceBuffer& surface) = 0;
    virtual HRESULT ResetDepthStencil() = 0;
    virtual HRESULT UnsetTexture(int stage) = 0;
    virtual HRESULT SetTexture(ITextureBuffer& texture, int stage) = 0;
    virtual HRESULT SetIndex(IIndexBuffer& buffer) = 0;
    virtual HRESULT SetVertex(IVertexBuffer& buffer, int stream) = 0;
    virtual HRESULT SetVertexShader(IVertexShaderBuffer& shader) = 0;
    virtual HRESULT SetPixelShader(IPixelShaderBuffer& shader) = 0;
    virtual HRESULT SetVertexDeclaration(IVertexDeclarationBuffer& declaration) = 0;
    virtual HRESULT SetVertexShaderConstF(int reg, const float value[4]) = 0;
    virtual HRESULT SetViewPort(const RECT2DI& rect, float minZ, float maxZ) = 0;
    // Reads a render-target surface back into a new 24-bit memory surface.
    virtual void CopySurface(ISurfaceBuffer& surface, boost::shared_ptr<CSurfaceBufferMemory>& pixels) = 0;
    virtual mstring GetVideoInfo() = 0;
    virtual HRESULT SetRenderState(RENDERSTATE state, int value) = 0;
    virtual HRESULT SetSamplerState(int stage, SAMPLERSTATE state, int value) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT ClearColor(const COLOR_R8G8B8& color) = 0;
    virtual HRESULT ClearZ(float depth) = 0;
    // Both clears of a frame's start; a driver that can do them in one pass over the rows does.
    virtual HRESULT ClearColorAndZ(const COLOR_R8G8B8& color, float depth)
    {
        ClearColor(color);
        return ClearZ(depth);
    }
    // The vertex and index data of the UP draws come with their lengths, so the driver can refuse a
    // draw that would read outside them.
    virtual HRESULT DrawPrimitive(PRIMITIVE primitive, int startVertex, int primitiveCount) = 0;
    virtual HRESULT DrawPrimitiveUP(PRIMITIVE primitive, const ByteArray& vertices, int stride,
                                    int primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(PRIMITIVE primitive, int baseVertex, int minIndex, int vertexCount,
                                         int startIndex, int primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(PRIMITIVE primitive, int minIndex, int vertexCount,
                                           const ByteArray& vertices, int stride, int primitiveCount,
                                           const ByteArray& indices, int indexSize) = 0;
};

} // namespace Vexa
