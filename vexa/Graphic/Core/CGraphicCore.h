#pragma once
// The window thread's side of the graphics: it owns the video driver and every device object of the
// system, each filed under its name, and executes the render messages of handed-over frames.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/FrameWork/Windows/IFrameExecutor.h"
#include "vexa/Graphic/Core/Driver/IVideoCardDriver.h"
#include "vexa/Graphic/RenderMessage.h"
#include "vexa/Graphic/ReturnMessage.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <vector>

namespace Vexa
{

class ISurfaceBuffer;
class ITextureBuffer;

class CGraphicCore : public IFrameExecutor
{
public:
    using MessageList = std::vector<boost::shared_ptr<RenderMessage::Base>>;
    using ReturnList = std::vector<boost::shared_ptr<ReturnMessage::Base>>;

    struct TEXTUREENTRY
    {
        boost::shared_ptr<ITextureBuffer> texture;
        // True for a texture made from a memory picture, false for a render-target texture.
        bool image = false;
        // The part of the texture that holds pixels; the rest reads as transparent black.
        SIZE2DI picture{};
    };

    CGraphicCore() = default;
    ~CGraphicCore() override;
    CGraphicCore(const CGraphicCore&) = delete;
    CGraphicCore& operator=(const CGraphicCore&) = delete;

    void SetDriver(const boost::shared_ptr<IVideoCardDriver>& driver) { m_Driver = driver; }
    const boost::shared_ptr<IVideoCardDriver>& GetDriver() const { return m_Driver; }
    void SetScreenMode(const SCREENMODE& mode) { m_ScreenMode = mode; }
    const SCREENMODE& GetScreenMode() const { return m_ScreenMode; }
    // Keeps the configured screen mode, makes the Direct3D 9 driver on the window unless a driver was
    // attached before, and initialises the driver with the mode.
    void InitializeDevice(HWND window, const SCREENMODE& mode) override;
    // The frame to execute; the application's hand-over swaps the recorded frame into it.
    MessageList& GetMessageList() override { return m_Messages; }

    // Runs the frame's messages between BeginScene and EndScene, presents, and appends the answers to
    // the return list. The messages are released here, on the window thread.
    void ExecuteFrame(ReturnList& returns) override;
    void Finalize() override;

    // The device objects filed under their names (for inspection).
    const std::map<mstring, boost::shared_ptr<ISurfaceBuffer>>& GetSurfaces() const { return m_Surfaces; }
    const std::map<mstring, TEXTUREENTRY>& GetTextures() const { return m_Textures; }
    const std::map<mstring, boost::shared_ptr<IIndexBuffer>>& GetIndexBuffers() const
    {
        return m_IndexBuffers;
    }
    const std::map<mstring, boost::shared_ptr<IVertexBuffer>>& GetVertexBuffers() const
    {
        return m_VertexBuffers;
    }
    const std::map<mstring, boost::shared_ptr<IVertexShaderBuffer>>& GetVertexShaders() const
    {
        return m_VertexShaders;
    }
    const std::map<mstring, boost::shared_ptr<IPixelShaderBuffer>>& GetPixelShaders() const
    {
        return m_PixelShaders;
    }
    const std::map<mstring, boost::shared_ptr<IVertexDeclarationBuffer>>& GetVertexDeclarations() const
    {
        return m_VertexDeclarations;
    }

private:
    void ExecuteMessage(const RenderMessage::Base& message, ReturnList& returns);
    void RegistTexture(const RenderMessage::RegistTexture& message);
    void SetTexture(const RenderMessage::SetTexture& message);
    void SetRenderTarget(const RenderMessage::SetRenderTarget& message);
    void CopySurface(const RenderMessage::CopySurface& message, ReturnList& returns);
    // A draw is skipped while a stage was last set to a texture that is not filed.
    bool CanDraw() const { return m_MissingTextureStages == 0; }

    boost::shared_ptr<IVideoCardDriver> m_Driver;
    MessageList m_Messages;
    SCREENMODE m_ScreenMode{};
    std::map<mstring, boost::shared_ptr<ISurfaceBuffer>> m_Surfaces;
    std::map<mstring, TEXTUREENTRY> m_Textures;
    std::map<mstring, boost::shared_ptr<IIndexBuffer>> m_IndexBuffers;
    std::map<mstring, boost::shared_ptr<IVertexBuffer>> m_VertexBuffers;
    std::map<mstring, boost::shared_ptr<IVertexShaderBuffer>> m_VertexShaders;
    std::map<mstring, boost::shared_ptr<IPixelShaderBuffer>> m_PixelShaders;
    std::map<mstring, boost::shared_ptr<IVertexDeclarationBuffer>> m_VertexDeclarations;
    // One bit per texture stage 0-7.
    std::uint32_t m_MissingTextureStages = 0;
};

} // namespace Vexa
