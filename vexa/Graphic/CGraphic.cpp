/*
 * Turns drawing calls into render messages: the methods fill them in and hand them to Post, so
 * nothing is drawn at once. The constructor sets the global pointer, Initialize must follow before
 * fonts are created, and EndFrame closes a frame by passing it to the sink. Answers come back from
 * the sink as return messages, which EndFrame files under a lock for the copied-surface and
 * video-info getters. State, draws and deletions depend on their order, so the sequence of calls
 * matters.
 */
#include "vexa/Graphic/CGraphic.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/FrameWork/Windows/IFrameSink.h"
#include "vexa/Graphic/CIndex.h"
#include "vexa/Graphic/CSurface.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/CTextureRenderTarget.h"
#include "vexa/Graphic/CVertex.h"
#include "vexa/Graphic/Core/Driver/Windows/IFontDriver.h"

#include <cstring>
#include <initializer_list>

namespace Vexa
{

namespace
{
// Fills a set with one handle per number, in list order: {7, 8, 9} puts 7 at index 0 and 9 at
// index 2.
template <class Handle> void BuildSet(std::vector<Handle>& set, std::initializer_list<int> numbers)
{
    // Clearing first destroys old handles, so Create runs on freshly constructed ones even when
    // Initialize is called again.
    set.clear();
    set.resize(numbers.size());
    std::size_t i = 0;
    for (const int number : numbers)
        set[i++].Create(number);
}

template <class T> boost::shared_ptr<T> Make()
{
    return boost::make_shared<T>();
}

template <class T> boost::shared_ptr<T> MakeNamed(const mstring& name)
{
    auto message = boost::make_shared<T>();
    message->name = name;
    return message;
}
} // namespace

CGraphic::CGraphic()
{
    // Glyph textures register and delete themselves through this pointer, so it is set before
    // anything can create one.
    SetGlobalPointer(this);
}

CGraphic::~CGraphic()
{
    // The last holders of the default names post their Delete messages while handles can still
    // reach this object; after that nothing may post through it.
    m_DeclarationTone.clear();
    m_PixelShaderTone.clear();
    m_VertexShaderOutline.clear();
    m_VertexShaderTone.clear();
    m_DeclarationModel.clear();
    m_PixelShaderModel.clear();
    m_VertexShaderModel.clear();
    m_PixelShaderFont.clear();
    m_VertexShader3D.clear();
    m_PixelShaderSprite.clear();
    m_VertexShaderSprite.clear();
    m_PixelShaderFill.clear();
    m_VertexShaderFill.clear();
    m_Gaiji.clear();
    // Releasing a glyph posts its DeleteTexture through the global pointer; once that pointer is
    // null, CTextureFont::Release would free the INFO but post nothing.
    m_FontCache.Clear();
    // A CGraphic constructed later has taken the pointer over, and destroying this one must not
    // unset it.
    if (GetGlobalPointer() == this)
        SetGlobalPointer(nullptr);
}

void CGraphic::Initialize(const SCREENMODE& mode, RENDERFRAME* frame,
                          const boost::shared_ptr<IFontDriver>& fontDriver, IFrameSink* sink)
{
    VEXA_EXPECT_THREAD(Game);
    m_ScreenMode = mode;
    m_Frame = frame;
    m_Sink = sink;
    m_FontDriver = fontDriver;
    m_FontCache.SetFontDriver(fontDriver);

    // With no texture recorded, UnsetTexture posts nothing for a stage until SetTexture has bound
    // one.
    for (CTexture*& bound : m_BoundTexture)
        bound = nullptr;
    m_World = IdentityMatrix();

    BuildSet(m_VertexShaderFill, {1});
    BuildSet(m_PixelShaderFill, {1, 2, 3, 4, 5, 6});
    BuildSet(m_VertexShaderSprite, {2});
    BuildSet(m_PixelShaderSprite, {7, 8, 9, 10, 11, 12});
    BuildSet(m_VertexShader3D, {4});
    BuildSet(m_PixelShaderFont, {15});
    BuildSet(m_VertexShaderModel, {6, 7});
    BuildSet(m_PixelShaderModel, {16, 17});
    BuildSet(m_DeclarationModel, {0, 1});
    BuildSet(m_VertexShaderTone, {8, 9});
    BuildSet(m_VertexShaderOutline, {10});
    BuildSet(m_PixelShaderTone, {18, 19});
    BuildSet(m_DeclarationTone, {0, 1});

    m_ZBuffer3D = false;
    m_BlendState = BLENDSTATE_NORMAL;
    m_TextureFilter = TEXTUREFILTER_LINEAR;

    // Textures clamp on stage 0 for the whole run; address modes are never posted again.
    for (const SAMPLERSTATE state : {SAMPLERSTATE_ADDRESSU, SAMPLERSTATE_ADDRESSV})
    {
        auto message = Make<RenderMessage::SetSamplerState>();
        message->stage = 0;
        message->state = state;
        message->value = TEXTUREADDRESS_CLAMP;
        Post(message);
    }

    OnInitialize();
}

void CGraphic::EndFrame()
{
    VEXA_EXPECT_THREAD(Game);
    // Drop glyphs after the frame's draws were posted, so their Delete messages follow the draws.
    m_FontCache.Trim();
    ReturnList returns;
    // m_Lock is not held during PostFrame, so the getters are not blocked while the sink works.
    if (m_Sink)
        m_Sink->PostFrame(returns);
    else if (m_Frame)
    {
        // Without a sink nothing executes the frame.
        m_Frame->messages.clear();
        m_Frame->mustRun = false;
    }
    ProcessReturnMessages(returns);
}

// The type tag decides the static_cast, so a message's type must match its class; other types are
// ignored.
void CGraphic::ProcessReturnMessages(const ReturnList& list)
{
    // Guards m_CopiedSurfaces and m_VideoInfoText, which the getters read under the same lock.
    CCriticalSectionLocker lock(m_Lock);
    for (const auto& message : list)
    {
        if (!message)
            continue;
        switch (message->type)
        {
        case ReturnMessage::MESSAGETYPE_GETSURFACE:
        {
            const auto& answer = static_cast<const ReturnMessage::GetSurface&>(*message);
            // A second answer for a name replaces pixels that nobody has taken yet.
            m_CopiedSurfaces[answer.name] = answer.pixels;
            break;
        }
        case ReturnMessage::MESSAGETYPE_DRIVERCAPS:
        {
            const auto& answer = static_cast<const ReturnMessage::DriverCaps&>(*message);
            m_VideoInfoText = answer.text.empty() ? String::FromASCII("Unkwon") : answer.text;
            break;
        }
        default:
            break;
        }
    }
}

mstring CGraphic::GetVideoInfoText()
{
    CCriticalSectionLocker lock(m_Lock);
    return m_VideoInfoText;
}

bool CGraphic::HasCopiedSurface(const mstring& name)
{
    CCriticalSectionLocker lock(m_Lock);
    return m_CopiedSurfaces.count(name) != 0;
}

// Hands a copied surface over once: the entry is removed, so a second call for the name returns
// null until a new answer arrives.
boost::shared_ptr<CSurfaceBufferMemory> CGraphic::TakeCopiedSurface(const mstring& name)
{
    CCriticalSectionLocker lock(m_Lock);
    auto it = m_CopiedSurfaces.find(name);
    if (it == m_CopiedSurfaces.end())
        return {};
    boost::shared_ptr<CSurfaceBufferMemory> pixels = it->second;
    m_CopiedSurfaces.erase(it);
    return pixels;
}

void CGraphic::ChangeScreenMode(const SCREENMODE& mode)
{
    auto message = Make<RenderMessage::ScreenChange>();
    message->mode = mode;
    Post(message);
    // Updated at once, while the posted change waits in the frame: m_ScreenMode can be ahead of
    // the device.
    m_ScreenMode = mode;
}

// Returns before any answer exists; m_VideoInfoText changes when a MESSAGETYPE_DRIVERCAPS answer
// reaches ProcessReturnMessages.
void CGraphic::RequestVideoInfo()
{
    Post(Make<RenderMessage::GetVideoInfo>());
}

// The pixels do not come back from this call; poll HasCopiedSurface in later frames, then fetch
// them with TakeCopiedSurface.
void CGraphic::CopySurface(const mstring& surfaceName)
{
    Post(MakeNamed<RenderMessage::CopySurface>(surfaceName));
}

void CGraphic::RegistSurface(const mstring& name, const SIZE2DI& size, PIXELFORMAT format)
{
    auto message = MakeNamed<RenderMessage::RegistSurface>(name);
    message->size = size;
    message->format = format;
    Post(message);
}

void CGraphic::RegistTexture(const mstring& name, const boost::shared_ptr<ITextureBuffer>& image)
{
    auto message = MakeNamed<RenderMessage::RegistTexture>(name);
    // The message shares the image, so the caller can let go of its own pointer after the call.
    message->image = image;
    Post(message);
}

void CGraphic::RegistRTTexture(const mstring& name, const SIZE2DI& size)
{
    auto message = MakeNamed<RenderMessage::RegistRTTexture>(name);
    message->size = size;
    message->format = PIXELFORMAT_R8G8B8;
    Post(message);
}

void CGraphic::RegistVertex(const mstring& name, const RenderMessage::SharedByteArray& data,
                            VERTEXFORMAT format)
{
    auto message = MakeNamed<RenderMessage::RegistVertex>(name);
    message->data = data;
    message->format = format;
    Post(message);
}

void CGraphic::RegistIndex(const mstring& name, const RenderMessage::SharedByteArray& data, int indexSize)
{
    auto message = MakeNamed<RenderMessage::RegistIndex>(name);
    message->data = data;
    message->indexSize = indexSize;
    Post(message);
}

void CGraphic::RegistVertexShader(const mstring& name)
{
    Post(MakeNamed<RenderMessage::RegistVertexShader>(name));
}

void CGraphic::RegistPixelShader(const mstring& name)
{
    Post(MakeNamed<RenderMessage::RegistPixelShader>(name));
}

void CGraphic::RegistVertexDeclaration(const mstring& name)
{
    Post(MakeNamed<RenderMessage::RegistVertexDeclaration>(name));
}

void CGraphic::DeleteSurface(const mstring& name)
{
    Post(MakeNamed<RenderMessage::DeleteSurface>(name));
}

// The deletion is queued like a draw, so draws posted earlier in the frame can still use the
// texture.
void CGraphic::DeleteTexture(const mstring& name)
{
    Post(MakeNamed<RenderMessage::DeleteTexture>(name));
}

void CGraphic::DeleteVertex(const mstring& name)
{
    Post(MakeNamed<RenderMessage::DeleteVertex>(name));
}

void CGraphic::DeleteIndex(const mstring& name)
{
    Post(MakeNamed<RenderMessage::DeleteIndex>(name));
}

void CGraphic::DeleteVertexShader(const mstring& name)
{
    Post(MakeNamed<RenderMessage::DeleteVertexShader>(name));
}

void CGraphic::DeletePixelShader(const mstring& name)
{
    Post(MakeNamed<RenderMessage::DeletePixelShader>(name));
}

void CGraphic::DeleteVertexDeclaration(const mstring& name)
{
    Post(MakeNamed<RenderMessage::DeleteVertexDeclaration>(name));
}

void CGraphic::SetTexture(CTexture& texture, int stage)
{
    auto message = MakeNamed<RenderMessage::SetTexture>(texture.GetName());
    message->stage = stage;
    Post(message);
    // A stage outside 0 to 7 still has its message posted but is not recorded, so UnsetTexture
    // ignores it. The stored pointer does not keep the texture alive.
    if (stage >= 0 && stage < 8)
        m_BoundTexture[stage] = &texture;
}

void CGraphic::UnsetTexture(int stage)
{
    if (stage < 0 || stage >= 8 || !m_BoundTexture[stage])
        return;
    auto message = Make<RenderMessage::UnsetTexture>();
    message->stage = stage;
    Post(message);
    m_BoundTexture[stage] = nullptr;
}

void CGraphic::SetVertex(CVertex& vertex, int stream)
{
    auto message = MakeNamed<RenderMessage::SetVertex>(vertex.GetName());
    message->stream = stream;
    Post(message);
}

void CGraphic::SetIndex(CIndex& index)
{
    Post(MakeNamed<RenderMessage::SetIndex>(index.GetName()));
}

void CGraphic::SetVertexDeclaration(CVertexDeclaration& declaration)
{
    Post(MakeNamed<RenderMessage::SetVertexDeclaration>(declaration.GetName()));
}

void CGraphic::SetVertexShader(CVertexShader& shader)
{
    // One message per register, ahead of the shader itself. Values are copied as they stand at
    // this call, so a later change to the shader object does not alter messages already posted.
    for (const auto& [reg, value] : shader.GetConstants())
    {
        auto message = Make<RenderMessage::SetVertexShaderConstF>();
        message->reg = reg;
        // Copies as many bytes as the message holds, so each value must be at least that large.
        std::memcpy(message->value, value.data(), sizeof(message->value));
        Post(message);
    }
    Post(MakeNamed<RenderMessage::SetVertexShader>(shader.GetName()));
}

void CGraphic::SetPixelShader(CPixelShader& shader)
{
    Post(MakeNamed<RenderMessage::SetPixelShader>(shader.GetName()));
}

void CGraphic::SetRenderTargetSurface(CSurface& surface)
{
    auto message = MakeNamed<RenderMessage::SetRenderTarget>(surface.GetName());
    message->source = RenderMessage::RENDERTARGETSOURCE_SURFACE;
    message->target = RenderMessage::RENDERTARGET_COLOR;
    Post(message);
    const SIZE2DI size = surface.GetSize();
    // Resets the viewport to the whole target with depth range 0 to 1, so a partial viewport must
    // be set after this call. A 640 by 480 surface gives {0, 0, 640, 480}.
    SetViewPort(RECT2DI{0, 0, size.w, size.h}, 0.0f, 1.0f);
}

void CGraphic::SetRenderTargetTexture(CTextureRenderTarget& texture)
{
    auto message = MakeNamed<RenderMessage::SetRenderTarget>(texture.GetName());
    message->source = RenderMessage::RENDERTARGETSOURCE_TEXTURE;
    message->target = RenderMessage::RENDERTARGET_COLOR;
    Post(message);
    const SIZE2DI size = texture.GetSize();
    SetViewPort(RECT2DI{0, 0, size.w, size.h}, 0.0f, 1.0f);
}

// Posts no viewport, unlike the two colour-target methods; a caller that needs another one sets it
// separately.
void CGraphic::SetDepthStencil(CSurface& surface)
{
    auto message = MakeNamed<RenderMessage::SetRenderTarget>(surface.GetName());
    message->source = RenderMessage::RENDERTARGETSOURCE_SURFACE;
    message->target = RenderMessage::RENDERTARGET_DEPTHSTENCIL;
    Post(message);
}

void CGraphic::ResetRenderTarget()
{
    auto message = Make<RenderMessage::ResetRenderTarget>();
    message->which = RenderMessage::RENDERTARGET_COLOR;
    Post(message);
}

void CGraphic::ResetDepthStencil()
{
    auto message = Make<RenderMessage::ResetRenderTarget>();
    message->which = RenderMessage::RENDERTARGET_DEPTHSTENCIL;
    Post(message);
}

void CGraphic::SetViewPort(const RECT2DI& rect, float minZ, float maxZ)
{
    auto message = Make<RenderMessage::SetViewPort>();
    message->rect = rect;
    message->minZ = minZ;
    message->maxZ = maxZ;
    Post(message);
}

void CGraphic::SetZWrite(bool on)
{
    auto message = Make<RenderMessage::SetRenderState>();
    message->state = RENDERSTATE_ZWRITE;
    message->value = on ? 0 : 1;
    Post(message);
}

void CGraphic::SetZTest(bool on)
{
    auto message = Make<RenderMessage::SetRenderState>();
    message->state = RENDERSTATE_ZENABLE;
    message->value = on ? 0 : 1;
    Post(message);
}

void CGraphic::SetMagFilter(int stage, int filter)
{
    auto message = Make<RenderMessage::SetSamplerState>();
    message->stage = stage;
    message->state = SAMPLERSTATE_MAGFILTER;
    message->value = filter;
    Post(message);
}

void CGraphic::SetMinFilter(int stage, int filter)
{
    auto message = Make<RenderMessage::SetSamplerState>();
    message->stage = stage;
    message->state = SAMPLERSTATE_MINFILTER;
    message->value = filter;
    Post(message);
}

void CGraphic::ClearColor(const COLOR_R8G8B8& color)
{
    auto message = Make<RenderMessage::ClearColor>();
    message->color = color;
    Post(message);
}

void CGraphic::ClearZ(float depth)
{
    auto message = Make<RenderMessage::ClearZ>();
    message->depth = depth;
    Post(message);
}

// Draws a triangle list from the start of the vertex and index buffers set before; each primitive
// takes three indices, so 2 primitives read indices 0 to 5.
void CGraphic::DrawIndexedPrimitive(int vertexCount, int primitiveCount)
{
    auto message = Make<RenderMessage::DrawIndexedPrimitive>();
    message->primitive = PRIMITIVE_TRIANGLELIST;
    message->baseVertex = 0;
    message->minIndex = 0;
    message->vertexCount = vertexCount;
    message->startIndex = 0;
    message->primitiveCount = primitiveCount;
    Post(message);
}

// Draws a strip from the caller's memory. Both arrays are copied into the message, so the caller
// may reuse them as soon as the call returns.
void CGraphic::DrawIndexedPrimitiveUP(const void* vertices, int vertexCount, const std::uint16_t* indices,
                                      int primitiveCount)
{
    // Every vertex passed here must be 24 bytes: 4 vertices copy 96 bytes.
    constexpr int stride = 24;
    auto message = Make<RenderMessage::DrawIndexedPrimitiveUP>();
    message->primitive = PRIMITIVE_TRIANGLESTRIP;
    message->minIndex = 0;
    message->vertexCount = vertexCount;
    message->stride = stride;
    message->primitiveCount = primitiveCount;
    message->indexSize = 2;
    // A zero count or null pointer leaves the byte array empty, while the counts are still posted
    // as given.
    if (vertexCount > 0 && vertices)
    {
        const auto* bytes = static_cast<const unsigned char*>(vertices);
        message->vertices.assign(bytes, bytes + static_cast<std::size_t>(vertexCount) * stride);
    }
    if (primitiveCount > 0 && indices)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(indices);
        // A strip of n triangles uses n + 2 indices of 2 bytes each: 2 triangles take 4 indices,
        // or 8 bytes.
        message->indices.assign(bytes, bytes + (static_cast<std::size_t>(primitiveCount) + 2) * 2);
    }
    Post(message);
}

boost::shared_ptr<IFont> CGraphic::CreateDefaultFont(const SIZE2DI& cell, bool antialias)
{
    // Uses the driver given to Initialize, which must have run with a non-null one before either
    // font method is called.
    return m_FontDriver->CreateDefaultFont(0, cell.w, cell.h, antialias, false, false);
}

boost::shared_ptr<IFont> CGraphic::CreateFont(const SIZE2DI& cell, const mstring& face)
{
    // Passes true where CreateDefaultFont passes its antialias argument, so the caller has no
    // choice here.
    return m_FontDriver->CreateFont(face, cell.w, cell.h, true, false, false);
}

} // namespace Vexa
