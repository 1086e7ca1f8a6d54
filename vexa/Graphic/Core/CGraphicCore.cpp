/*
 * Carries out the render messages of a frame on the video card driver, on the window thread.
 * ExecuteFrame wraps the message list in one scene and hands each message to ExecuteMessage, which
 * files device objects in tables by name, looks them up again when they are set, and forwards
 * states and draws. Answers to read-backs and queries are appended to the caller's return list.
 * InitializeDevice has to come first, since without a driver the messages are dropped; Finalize
 * lets the driver go.
 */
#include "vexa/Graphic/Core/CGraphicCore.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Graphic/CalcTextureSize.h"
#include "vexa/Graphic/ConvertSurfaceRect.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/ITextureBuffer.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>

namespace Vexa
{

namespace
{
namespace RM = RenderMessage;

// Zeroes the rectangle of a surface (formats of whole bytes per pixel only).
void ClearSurfaceRect(ISurfaceBuffer& surface, const RECT2DI& rect)
{
    // RegistTexture passes negative widths or heights when the new picture is larger than the old
    // one; those strips are empty.
    if (rect.w <= 0 || rect.h <= 0)
        return;
    ScopedSurfaceLock lock(surface);
    ISurfaceBufferInfo* view = lock.View();
    if (!view)
        return;
    const int bits = GetBitsPerPixel(view->GetFormat());
    if (bits == 0 || bits % 8 != 0)
        return;
    const int bytes = bits / 8;
    const int x0 = std::clamp(rect.x, 0, view->GetWidth());
    // Both edges are cut to the surface: x 250 and width 20 on a surface 256 wide clear columns
    // 250 to 255 only.
    const int x1 = std::clamp(rect.x + rect.w, 0, view->GetWidth());
    const int y0 = std::clamp(rect.y, 0, view->GetHeight());
    const int y1 = std::clamp(rect.y + rect.h, 0, view->GetHeight());
    for (int y = y0; y < y1 && x1 > x0; ++y)
        std::memset(view->GetLinePointer(y) + static_cast<std::ptrdiff_t>(x0) * bytes, 0,
                    static_cast<std::size_t>(x1 - x0) * bytes);
}

// Gives an empty value for an unknown name. Unlike operator[], it adds no entry to the table, so
// callers can test the result and skip the message.
template <class Table> typename Table::mapped_type Find(const Table& table, const mstring& name)
{
    auto it = table.find(name);
    return it == table.end() ? typename Table::mapped_type() : it->second;
}
} // namespace

// Nothing may leave a destructor, as that would end the program, so every exception stops here.
// Finalize expects the window thread, so the object should be destroyed there.
CGraphicCore::~CGraphicCore()
{
    try
    {
        Finalize();
    }
    catch (const CException& e)
    {
        LogException(e);
    }
    catch (...)
    {
    }
}

void CGraphicCore::InitializeDevice(HWND window, const SCREENMODE& mode)
{
    VEXA_EXPECT_THREAD(Window);
    m_ScreenMode = mode;
    // The driver is made once; a later call initialises the same one with the new mode and does
    // not use its window argument.
    if (!m_Driver)
        m_Driver = boost::make_shared<CVideoCardDriverD3D9>(window);
    m_Driver->Initialize(m_ScreenMode);
}

void CGraphicCore::Finalize()
{
    VEXA_EXPECT_THREAD(Window);
    // Makes a second call harmless, such as the destructor's after an explicit Finalize.
    if (!m_Driver)
        return;
    m_Driver->Finalize();
    m_Driver.reset();
}

void CGraphicCore::ExecuteFrame(ReturnList& returns)
{
    VEXA_EXPECT_THREAD(Window);
    if (!m_Driver)
    {
        // With no device to run them on, the messages are discarded so that they do not pile up
        // from frame to frame.
        m_Messages.clear();
        return;
    }
    // A Direct3D 9 device that reports "not reset" cannot draw until it is reset, so this comes
    // before the scene is opened.
    if (m_Driver->GetDeviceState() == IVideoCardDriver::DEVICESTATE_NOTRESET)
        m_Driver->Restore();
    m_Driver->BeginScene();
    m_Driver->ClearColorAndZ(COLOR_R8G8B8{0, 0, 0}, 1.0f);
    // Messages run strictly in list order, because states, targets and bound objects set by one
    // apply to the draws after it. Null entries are skipped.
    for (const auto& message : m_Messages)
        if (message)
            ExecuteMessage(*message, returns);
    m_Driver->EndScene();
    m_Driver->Present();
    m_Messages.clear();
}

// The type field alone decides which message struct the reference is cast to, with no check at run
// time, so a message must carry the type of its own struct. The driver is dereferenced at once;
// ExecuteFrame calls this only after testing it.
void CGraphicCore::ExecuteMessage(const RenderMessage::Base& message, ReturnList& returns)
{
    IVideoCardDriver& driver = *m_Driver;
    switch (message.type)
    {
    case RM::MESSAGETYPE_SCREENCHANGE:
    {
        // Our device keeps every resource and its pixels across a mode change, so render-target
        // textures are not re-created.
        m_ScreenMode = static_cast<const RM::ScreenChange&>(message).mode;
        // Direct3D 9 refuses a device reset between BeginScene and EndScene, so the scene is
        // closed around the change. It is opened again for the messages that follow and for the
        // EndScene in ExecuteFrame.
        driver.EndScene();
        driver.ChangeScreenMode(m_ScreenMode);
        driver.BeginScene();
        break;
    }
    case RM::MESSAGETYPE_REGISTSURFACE:
    {
        const auto& m = static_cast<const RM::RegistSurface&>(message);
        // A name already in use gets the new surface in place of the old; surfaces are not reused
        // the way RegistTexture reuses textures.
        m_Surfaces[m.name] = driver.CreateSurface(m.size, m.format);
        break;
    }
    case RM::MESSAGETYPE_REGISTTEXTURE:
        RegistTexture(static_cast<const RM::RegistTexture&>(message));
        break;
    case RM::MESSAGETYPE_REGISTRTTEXTURE:
    {
        const auto& m = static_cast<const RM::RegistRTTexture&>(message);
        TEXTUREENTRY entry;
        entry.texture = driver.CreateRenderTargetTexture(m.size, m.format);
        entry.image = false;
        // The picture size is read from the texture actually made. If there is none, the entry is
        // still filed, and SetTexture and SetRenderTarget treat it as missing.
        entry.picture = entry.texture ? entry.texture->GetSize() : SIZE2DI{};
        m_Textures[m.name] = entry;
        break;
    }
    case RM::MESSAGETYPE_REGISTVERTEX:
    {
        const auto& m = static_cast<const RM::RegistVertex&>(message);
        // A message without data is handled as an empty byte array, so the driver gets a valid
        // reference either way.
        m_VertexBuffers[m.name] = driver.CreateVertexBuffer(m.data ? *m.data : RM::ByteArray(), m.format);
        break;
    }
    case RM::MESSAGETYPE_REGISTINDEX:
    {
        const auto& m = static_cast<const RM::RegistIndex&>(message);
        m_IndexBuffers[m.name] = driver.CreateIndexBuffer(m.data ? *m.data : RM::ByteArray(), m.indexSize);
        break;
    }
    case RM::MESSAGETYPE_REGISTVERTEXSHADER:
    {
        const auto& m = static_cast<const RM::RegistVertexShader&>(message);
        // The message brings no program code; the driver chooses the shader by the same name it is
        // filed under.
        m_VertexShaders[m.name] = driver.CreateVertexShaderByName(m.name);
        break;
    }
    case RM::MESSAGETYPE_REGISTVERTEXDECLARATION:
    {
        const auto& m = static_cast<const RM::RegistVertexDeclaration&>(message);
        m_VertexDeclarations[m.name] = driver.CreateVertexDeclaration(m.name);
        break;
    }
    case RM::MESSAGETYPE_REGISTPIXELSHADER:
    {
        const auto& m = static_cast<const RM::RegistPixelShader&>(message);
        m_PixelShaders[m.name] = driver.CreatePixelShaderByName(m.name);
        break;
    }
    case RM::MESSAGETYPE_DELETESURFACE:
        // Erasing an unknown name does nothing. As messages run in order, draws placed earlier in
        // the list have already been issued when the entry goes.
        m_Surfaces.erase(static_cast<const RM::DeleteSurface&>(message).name);
        break;
    case RM::MESSAGETYPE_DELETETEXTURE:
        m_Textures.erase(static_cast<const RM::DeleteTexture&>(message).name);
        break;
    case RM::MESSAGETYPE_DELETEVERTEX:
        m_VertexBuffers.erase(static_cast<const RM::DeleteVertex&>(message).name);
        break;
    case RM::MESSAGETYPE_DELETEINDEX:
        m_IndexBuffers.erase(static_cast<const RM::DeleteIndex&>(message).name);
        break;
    case RM::MESSAGETYPE_DELETEVERTEXSHADER:
        m_VertexShaders.erase(static_cast<const RM::DeleteVertexShader&>(message).name);
        break;
    case RM::MESSAGETYPE_DELETEVERTEXDECLARATION:
        m_VertexDeclarations.erase(static_cast<const RM::DeleteVertexDeclaration&>(message).name);
        break;
    case RM::MESSAGETYPE_DELETEPIXELSHADER:
        m_PixelShaders.erase(static_cast<const RM::DeletePixelShader&>(message).name);
        break;
    case RM::MESSAGETYPE_CLEARCOLOR:
        driver.ClearColor(static_cast<const RM::ClearColor&>(message).color);
        break;
    case RM::MESSAGETYPE_CLEARZ:
        driver.ClearZ(static_cast<const RM::ClearZ&>(message).depth);
        break;
    case RM::MESSAGETYPE_UNSETTEXTURE:
    {
        const int stage = static_cast<const RM::UnsetTexture&>(message).stage;
        // Only stages 0 to 7 have a bit in the mask, and the range test also keeps the shift
        // defined. Unsetting stage 2 clears the bit of value 4, so a stage emptied on purpose no
        // longer counts as missing its texture.
        if (stage >= 0 && stage < 8)
            m_MissingTextureStages &= ~(1u << stage);
        driver.UnsetTexture(stage);
        break;
    }
    case RM::MESSAGETYPE_RESETRENDERTARGET:
    {
        const int which = static_cast<const RM::ResetRenderTarget&>(message).which;
        if (which == RM::RENDERTARGET_COLOR)
            driver.ResetRenderTarget();
        else if (which == RM::RENDERTARGET_DEPTHSTENCIL)
            driver.ResetDepthStencil();
        break;
    }
    case RM::MESSAGETYPE_SETRENDERTARGET:
        SetRenderTarget(static_cast<const RM::SetRenderTarget&>(message));
        break;
    case RM::MESSAGETYPE_SETTEXTURE:
        SetTexture(static_cast<const RM::SetTexture&>(message));
        break;
    case RM::MESSAGETYPE_SETVERTEX:
    {
        const auto& m = static_cast<const RM::SetVertex&>(message);
        // For an unknown name the driver is not called, so the buffer set before stays in use.
        // Index buffers, shaders and declarations below behave the same way.
        if (auto buffer = Find(m_VertexBuffers, m.name))
            driver.SetVertex(*buffer, m.stream);
        break;
    }
    case RM::MESSAGETYPE_SETINDEX:
        if (auto buffer = Find(m_IndexBuffers, static_cast<const RM::SetIndex&>(message).name))
            driver.SetIndex(*buffer);
        break;
    case RM::MESSAGETYPE_SETVERTEXSHADER:
        if (auto shader = Find(m_VertexShaders, static_cast<const RM::SetVertexShader&>(message).name))
            driver.SetVertexShader(*shader);
        break;
    case RM::MESSAGETYPE_SETPIXELSHADER:
        if (auto shader = Find(m_PixelShaders, static_cast<const RM::SetPixelShader&>(message).name))
            driver.SetPixelShader(*shader);
        break;
    case RM::MESSAGETYPE_SETVERTEXDECLARATION:
        if (auto declaration =
                Find(m_VertexDeclarations, static_cast<const RM::SetVertexDeclaration&>(message).name))
            driver.SetVertexDeclaration(*declaration);
        break;
    case RM::MESSAGETYPE_SETVERTEXSHADERCONSTF:
    {
        const auto& m = static_cast<const RM::SetVertexShaderConstF&>(message);
        driver.SetVertexShaderConstF(m.reg, m.value);
        break;
    }
    case RM::MESSAGETYPE_SETVIEWPORT:
    {
        const auto& m = static_cast<const RM::SetViewPort&>(message);
        driver.SetViewPort(m.rect, m.minZ, m.maxZ);
        break;
    }
    case RM::MESSAGETYPE_SETRENDERSTATE:
    {
        const auto& m = static_cast<const RM::SetRenderState&>(message);
        driver.SetRenderState(m.state, m.value);
        break;
    }
    case RM::MESSAGETYPE_SETSAMPLERSTATE:
    {
        const auto& m = static_cast<const RM::SetSamplerState&>(message);
        driver.SetSamplerState(m.stage, m.state, m.value);
        break;
    }
    case RM::MESSAGETYPE_DRAWPRIMITIVE:
    {
        const auto& m = static_cast<const RM::DrawPrimitive&>(message);
        // All four kinds of draw ask CanDraw first, while state changes are applied whatever it
        // answers.
        if (CanDraw())
            driver.DrawPrimitive(m.primitive, m.startVertex, m.primitiveCount);
        break;
    }
    case RM::MESSAGETYPE_DRAWPRIMITIVEUP:
    {
        const auto& m = static_cast<const RM::DrawPrimitiveUP&>(message);
        // The UP draws carry their vertices inside the message, so no buffer has to be registered
        // or set for them.
        if (CanDraw())
            driver.DrawPrimitiveUP(m.primitive, m.vertices, m.stride, m.primitiveCount);
        break;
    }
    case RM::MESSAGETYPE_DRAWINDEXEDPRIMITIVE:
    {
        const auto& m = static_cast<const RM::DrawIndexedPrimitive&>(message);
        if (CanDraw())
            driver.DrawIndexedPrimitive(m.primitive, m.baseVertex, m.minIndex, m.vertexCount, m.startIndex,
                                        m.primitiveCount);
        break;
    }
    case RM::MESSAGETYPE_DRAWINDEXEDPRIMITIVEUP:
    {
        const auto& m = static_cast<const RM::DrawIndexedPrimitiveUP&>(message);
        if (CanDraw())
            driver.DrawIndexedPrimitiveUP(m.primitive, m.minIndex, m.vertexCount, m.vertices, m.stride,
                                          m.primitiveCount, m.indices, m.indexSize);
        break;
    }
    case RM::MESSAGETYPE_COPYSURFACE:
        CopySurface(static_cast<const RM::CopySurface&>(message), returns);
        break;
    case RM::MESSAGETYPE_GETVIDEOINFO:
    {
        auto answer = boost::make_shared<ReturnMessage::DriverCaps>();
        answer->text = driver.GetVideoInfo();
        // The answer takes its place in the return list in the order the requests were made.
        returns.push_back(answer);
        break;
    }
    default:
        break;
    }
}

// A picture uploaded again under its name reuses the device texture only when the texture has exactly
// the device size of the new picture, so drawing coordinates computed from the picture's rounded size
// stay right; what the old picture covered beyond the new one is cleared.
void CGraphicCore::RegistTexture(const RenderMessage::RegistTexture& message)
{
    // Without an image there is nothing to upload, and a texture already filed under the name
    // stays as it is.
    if (!message.image)
        return;
    ITextureBuffer& image = *message.image;
    const SIZE2DI picture = image.GetSize();
    auto it = m_Textures.find(message.name);
    if (it != m_Textures.end() && it->second.texture)
    {
        TEXTUREENTRY& entry = it->second;
        const SIZE2DI device = entry.texture->GetSize();
        // A 200 x 100 picture lies in a 256 x 128 texture. A new one of 130 x 70 also rounds to
        // 256 x 128 and reuses it; one of 120 x 70 rounds to 128 x 128 and needs a new texture. An
        // edge above 4096 rounds to 0, which the tests for zero keep from matching.
        if (device.w != 0 && device.h != 0 && device.w == CalcTextureSize(picture.w) &&
            device.h == CalcTextureSize(picture.h))
        {
            ISurfaceBuffer* dest = entry.texture->GetSurface(0);
            ISurfaceBuffer* src = image.GetSurface(0);
            if (dest && src)
            {
                // The same rectangle serves both sides, so the pixels are copied without scaling
                // and only the format may change.
                const RECT2DI rect{0, 0, picture.w, picture.h};
                ConvertSurfaceRect(&rect, *dest, *src, &rect);
                const SIZE2DI old = entry.picture;
                // With 200 x 100 replaced by 130 x 70, this clears 70 x 70 pixels to the right of
                // the new picture, and the next call clears 200 x 30 below it. Together they cover
                // the old remainder without overlap.
                ClearSurfaceRect(*dest, RECT2DI{picture.w, 0, old.w - picture.w, std::min(old.h, picture.h)});
                ClearSurfaceRect(*dest, RECT2DI{0, picture.h, old.w, old.h - picture.h});
                // Kept for the next upload, which works out from it what has to be cleared.
                entry.picture = picture;
            }
            return;
        }
    }
    TEXTUREENTRY entry;
    // Created before the table is touched, so if creation throws, the old entry is still there.
    entry.texture = m_Driver->CreateTexture(image);
    entry.image = true;
    entry.picture = picture;
    m_Textures[message.name] = entry;
}

void CGraphicCore::SetTexture(const RenderMessage::SetTexture& message)
{
    // A stage outside 0 to 7 gets an empty mask: it is still passed to the driver, but a missing
    // texture is not recorded for it.
    const std::uint32_t bit = message.stage >= 0 && message.stage < 8 ? 1u << message.stage : 0u;
    auto it = m_Textures.find(message.name);
    if (it == m_Textures.end() || !it->second.texture)
    {
        // The driver is not told, so the device may still hold the stage's earlier texture; the
        // bit records that this is not the one asked for. A later successful SetTexture or an
        // UnsetTexture clears it.
        m_MissingTextureStages |= bit;
        return;
    }
    m_MissingTextureStages &= ~bit;
    m_Driver->SetTexture(*it->second.texture, message.stage);
}

void CGraphicCore::SetRenderTarget(const RenderMessage::SetRenderTarget& message)
{
    ISurfaceBuffer* surface = nullptr;
    if (message.source == RenderMessage::RENDERTARGETSOURCE_SURFACE)
    {
        auto it = m_Surfaces.find(message.name);
        if (it != m_Surfaces.end())
            surface = it->second.get();
    }
    else if (message.source == RenderMessage::RENDERTARGETSOURCE_TEXTURE)
    {
        auto it = m_Textures.find(message.name);
        // Only level 0 of a texture can be drawn into, and a texture without levels counts as not
        // found.
        if (it != m_Textures.end() && it->second.texture && it->second.texture->GetSurfaceCount() > 0)
            surface = it->second.texture->GetSurface(0);
    }
    // An unknown name leaves the current target in place, so the draws that follow still go to the
    // earlier one.
    if (!surface)
        return;
    if (message.target == RenderMessage::RENDERTARGET_COLOR)
        m_Driver->SetRenderTarget(*surface);
    else if (message.target == RenderMessage::RENDERTARGET_DEPTHSTENCIL)
        m_Driver->SetDepthStencil(*surface);
}

// Every read-back is answered, with empty pixels when the surface is not filed, so a caller waiting for
// the answer always gets one.
void CGraphicCore::CopySurface(const RenderMessage::CopySurface& message, ReturnList& returns)
{
    auto answer = boost::make_shared<ReturnMessage::GetSurface>();
    // The name goes back with the pixels so that the receiver can match the answer to its request.
    answer->name = message.name;
    if (auto surface = Find(m_Surfaces, message.name))
        m_Driver->CopySurface(*surface, answer->pixels);
    returns.push_back(answer);
}

} // namespace Vexa
