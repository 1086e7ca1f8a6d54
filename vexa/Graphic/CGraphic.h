#pragma once
// The drawing interface of the game thread. It never touches the video device: every call appends
// render messages to the application's frame record, which EndFrame hands over to the window thread,
// where the graphics core executes it. It also keeps what comes back from the window thread: the
// read-back pixels of render-target surfaces and the driver's capability text.

#include "vexa/Auxiliary/CCriticalSection.h"
#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/FrameWork/Windows/RENDERFRAME.h"
#include "vexa/Graphic/CFontCache.h"
#include "vexa/Graphic/CModelFile.h"
#include "vexa/Graphic/CPixelShaderDefault.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/CVertexDeclarationDefault.h"
#include "vexa/Graphic/CVertexShaderDefault.h"
#include "vexa/Graphic/Color.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"
#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/Matrix.h"
#include "vexa/Graphic/RenderMessage.h"
#include "vexa/Graphic/ReturnMessage.h"
#include "vexa/Template/GlobalPointer.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <vector>

namespace Vexa
{

class CCamera;
class CIndex;
struct LIGHTINFO;
class CSurface;
class CSurfaceBufferMemory;
class CTexture;
class CTextureRenderTarget;
class CVertex;
class IFontDriver;
class IFrameSink;
class ITextureBuffer;

class CGraphic : public GlobalPointer<CGraphic>
{
public:
    // Indexes the six-entry pixel-shader sets of fills and sprites.
    enum BLENDSTATE : std::int32_t
    {
        BLENDSTATE_NORMAL = 0,
        BLENDSTATE_ADD = 1,
        BLENDSTATE_SUB = 2,
        BLENDSTATE_MUL = 3,
        BLENDSTATE_REVERSE = 4,
        BLENDSTATE_MAX = 5,
    };

    using ReturnList = std::vector<boost::shared_ptr<ReturnMessage::Base>>;

    CGraphic();
    virtual ~CGraphic();
    CGraphic(const CGraphic&) = delete;
    CGraphic& operator=(const CGraphic&) = delete;

    // Called once when the window thread has made the devices. The first frame then holds the
    // registrations of the default shader and declaration sets and the stage-0 clamp address modes.
    // EndFrame sends each frame to the sink (the application); without one the frame is dropped.
    void Initialize(const SCREENMODE& mode, RENDERFRAME* frame,
                    const boost::shared_ptr<IFontDriver>& fontDriver, IFrameSink* sink = nullptr);

    // Ends the game thread's frame: hands the record over to the sink and applies the answers of the
    // frame the window thread executed last.
    void EndFrame();
    void ProcessReturnMessages(const ReturnList& list);

    mstring GetVideoInfoText();
    bool HasCopiedSurface(const mstring& name);
    // The read-back pixels filed under the name, removed from the table; empty when there are none.
    boost::shared_ptr<CSurfaceBufferMemory> TakeCopiedSurface(const mstring& name);

    // Appends one message to the frame record; must-run kinds mark the frame. Without a frame record
    // (before Initialize) the message is dropped.
    template <class T> void Post(const boost::shared_ptr<T>& message)
    {
        VEXA_EXPECT_THREAD(Game);
        if (!m_Frame)
            return;
        m_Frame->messages.push_back(message);
        if (RenderMessage::IsMustRun(T::TYPE))
            m_Frame->mustRun = true;
    }

    // Screen and answers.
    void ChangeScreenMode(const SCREENMODE& mode);
    void RequestVideoInfo();
    void CopySurface(const mstring& surfaceName);
    const SCREENMODE& GetScreenMode() const { return m_ScreenMode; }

    // Device objects.
    void RegistSurface(const mstring& name, const SIZE2DI& size, PIXELFORMAT format);
    void RegistTexture(const mstring& name, const boost::shared_ptr<ITextureBuffer>& image);
    void RegistRTTexture(const mstring& name, const SIZE2DI& size);
    void RegistVertex(const mstring& name, const RenderMessage::SharedByteArray& data, VERTEXFORMAT format);
    void RegistIndex(const mstring& name, const RenderMessage::SharedByteArray& data, int indexSize);
    void RegistVertexShader(const mstring& name);
    void RegistPixelShader(const mstring& name);
    void RegistVertexDeclaration(const mstring& name);
    void DeleteSurface(const mstring& name);
    void DeleteTexture(const mstring& name);
    void DeleteVertex(const mstring& name);
    void DeleteIndex(const mstring& name);
    void DeleteVertexShader(const mstring& name);
    void DeletePixelShader(const mstring& name);
    void DeleteVertexDeclaration(const mstring& name);

    // State.
    void SetTexture(CTexture& texture, int stage);
    // Posts only when a texture is recorded for the stage.
    void UnsetTexture(int stage);
    void SetVertex(CVertex& vertex, int stream);
    void SetIndex(CIndex& index);
    void SetVertexDeclaration(CVertexDeclaration& declaration);
    // Sends every constant of the shader in ascending register order, then the shader.
    void SetVertexShader(CVertexShader& shader);
    void SetPixelShader(CPixelShader& shader);
    void SetRenderTargetSurface(CSurface& surface);
    void SetRenderTargetTexture(CTextureRenderTarget& texture);
    void SetDepthStencil(CSurface& surface);
    void ResetRenderTarget();
    void ResetDepthStencil();
    void SetViewPort(const RECT2DI& rect, float minZ, float maxZ);
    void SetZWrite(bool on);
    void SetZTest(bool on);
    void SetMagFilter(int stage, int filter);
    void SetMinFilter(int stage, int filter);
    void ClearColor(const COLOR_R8G8B8& color);
    void ClearZ(float depth);

    // Drawing.
    void DrawIndexedPrimitive(int vertexCount, int primitiveCount);
    // Vertices of 24 bytes (position, colour, texture coordinates) and primitiveCount + 2 16-bit
    // indices of a triangle strip, both copied.
    void DrawIndexedPrimitiveUP(const void* vertices, int vertexCount, const std::uint16_t* indices,
                                int primitiveCount);

    // Camera and 3D drawing (CGraphic3D.cpp). SetCamera rebuilds the camera's view when it is not
    // valid, then takes its view and projection; it posts nothing.
    void SetCamera(CCamera& camera);
    // Corner colours in the order top-left, top-right, bottom-left, bottom-right.
    void FillRect3D(const MATRIX4DF& world, const SIZE2DF& size, const VECTOR3DF& centre, COLOR_A8R8G8B8 c0,
                    COLOR_A8R8G8B8 c1, COLOR_A8R8G8B8 c2, COLOR_A8R8G8B8 c3);
    void DrawTexture3DMatrix(CTexture& texture, const MATRIX4DF& world, const RECT2DI& source,
                             const VECTOR3DF& centre, COLOR_A8R8G8B8 c0, COLOR_A8R8G8B8 c1, COLOR_A8R8G8B8 c2,
                             COLOR_A8R8G8B8 c3);
    void DrawTexture3D(CTexture& texture, const VECTOR3DF& position, const RECT2DI& source,
                       const VECTOR3DF& centre, int alpha);
    void DrawTexture3DScaled(CTexture& texture, const VECTOR3DF& position, const RECT2DI& source,
                             const VECTOR3DF& centre, int alpha, const SIZE2DF& scale);
    void DrawTexture3DScaledRotated(CTexture& texture, const VECTOR3DF& position, const RECT2DI& source,
                                    const VECTOR3DF& centre, int alpha, const SIZE2DF& scale, float angle,
                                    const VECTOR3DF& axis);

    // Model drawing (CGraphicModel.cpp): tone-shaded with an opaque black outline of width pixels, or
    // plain. A model that has not finished loading draws nothing.
    void DrawModelTone(const VECTOR3DF& position, const VECTOR3DF& scale, CModelFile& model, CTexture& ramp,
                       const LIGHTINFO& light);
    void DrawModelToneRotated(const VECTOR3DF& position, const VECTOR3DF& scale, CModelFile& model,
                              CTexture& ramp, const LIGHTINFO& light, int width, float angle,
                              const VECTOR3DF& axis, int alpha);
    void DrawModelToneMatrix(CModelFile& model, CTexture& ramp, const LIGHTINFO& light, int width,
                             const MATRIX4DF& world, int alpha);
    void DrawModel(CModelFile& model, const MATRIX4DF& world);
    // One part of a layer: m is world x view-projection.
    void DrawModelTonePart(CModelFile::PRIMINFO& part, CTexture& ramp, const LIGHTINFO& light, int width,
                           const MATRIX4DF& m, const MATRIX4DF& world, int vertexCount, int alpha);
    void DrawModelPart(CModelFile::PRIMINFO& part, const MATRIX4DF& m, int vertexCount);

    // 2D drawing in screen pixels. Every call posts the 2D states (no depth test or write, no culling,
    // the texture filter on stage 0, every stage unbound), its shaders and its own vertices.
    void FillRect(const RECT2DF& rect, const COLOR_A8R8G8B8& colour);
    void FillRectAt(const POINT2DF& position, const SIZE2DF& size, const COLOR_A8R8G8B8& colour);
    // A rectangle of size (rect.w, rect.h) whose point centre (from its top-left corner) is placed at
    // (rect.x, rect.y), scaled and rotated about it; the colours are those of the four corners.
    void FillTransformed(const RECT2DF& rect, const POINT2DF& centre, const SIZE2DF& scale, float angle,
                         const VECTOR3DF& axis, const COLOR_A8R8G8B8& topLeft, const COLOR_A8R8G8B8& topRight,
                         const COLOR_A8R8G8B8& bottomLeft, const COLOR_A8R8G8B8& bottomRight);
    // The source rectangle of a texture with its point centre (texels from the source's top-left) at
    // position, in white of the given alpha. A picture no device texture can hold draws nothing.
    void DrawTexture(CTexture& texture, const POINT2DF& position, const RECT2DI& source,
                     const POINT2DF& centre, std::uint8_t alpha);
    void DrawTextureScaled(CTexture& texture, const POINT2DF& position, const RECT2DI& source,
                           const POINT2DF& centre, std::uint8_t alpha, const SIZE2DF& scale);
    void DrawTextureRotated(CTexture& texture, const POINT2DF& position, const RECT2DI& source,
                            const POINT2DF& centre, std::uint8_t alpha, float angle, const VECTOR3DF& axis);
    void DrawTextureScaledRotated(CTexture& texture, const POINT2DF& position, const RECT2DI& source,
                                  const POINT2DF& centre, std::uint8_t alpha, const SIZE2DF& scale,
                                  float angle, const VECTOR3DF& axis);
    // A triangle strip cut from the texture along texel points, the first point placed at position;
    // fewer than three points draw nothing.
    void DrawTexturePolygon(CTexture& texture, const POINT2DF& position, const std::vector<POINT2DI>& points);
    // Where DrawNumber puts position.x; values other than NUMBERALIGN_RIGHT act as NUMBERALIGN_LEFT.
    enum NUMBERALIGN : int
    {
        NUMBERALIGN_LEFT = 0,  // the left edge
        NUMBERALIGN_RIGHT = 1, // the right edge
    };

    // An integer glyph by glyph from a digit picture: glyphs holds 11 rectangles (0-9, then the minus
    // sign). digits -1: as many as needed; above 0: exactly that many, the lowest ones. alignment: a
    // NUMBERALIGN.
    void DrawNumber(CTexture& texture, const POINT2DF& position, const RECT2DI* glyphs, int value, int digits,
                    int alignment);

    // How DrawString lays out its lines; other values act as STRINGLAYOUT_LEFT.
    enum STRINGLAYOUT : int
    {
        STRINGLAYOUT_LEFT = 0,        // lines left-aligned at position
        STRINGLAYOUT_RIGHT = 1,       // lines moved left of position by the longest line
        STRINGLAYOUT_VERTICAL = 2,    // vertical columns from the top right to left
        STRINGLAYOUT_VERTICAL_UP = 3, // the same, raised by the longest column
    };

    // Text in cells of the font, laid out as a STRINGLAYOUT. count: how many characters other than
    // line feeds to draw, negative for all.
    void DrawString(const POINT2DF& position, const boost::shared_ptr<IFont>& font,
                    const COLOR_A8R8G8B8& colour, const mstring& text, int count, int layout);
    // The texture drawn for one character: the gaiji picture registered under the code, else the glyph.
    CTexture* GetCharTexture(const boost::shared_ptr<IFont>& font, unsigned int code);
    // Called when a text is set, before it is drawn: its glyphs not yet cached (gaiji codes aside) are
    // rasterised ahead on the storage thread, so the frame that first draws it only uploads them.
    void PrefetchString(const boost::shared_ptr<IFont>& font, const mstring& text);
    CFontCache& GetFontCache() { return m_FontCache; }

    // Fonts: the default face 0 with a chosen antialias flag, or a named face, always antialiased;
    // never bold or italic.
    boost::shared_ptr<IFont> CreateDefaultFont(const SIZE2DI& cell, bool antialias);
    boost::shared_ptr<IFont> CreateFont(const SIZE2DI& cell, const mstring& face);

    // The view x projection SetCamera stored last (identity before any camera).
    const MATRIX4DF& GetViewProjection() const { return m_ViewProjection; }

    // The texture last set on a stage (0-7), null when none.
    CTexture* GetBoundTexture(int stage) const
    {
        return stage >= 0 && stage < 8 ? m_BoundTexture[stage] : nullptr;
    }

    // Pictures drawn in place of font glyphs for these character codes (gaiji, top bit set); the
    // application fills it at start.
    std::map<std::uint32_t, CTextureFile> m_Gaiji;
    bool m_ZBuffer3D = false;
    BLENDSTATE m_BlendState = BLENDSTATE_NORMAL;
    // Magnification and minification filter of textured draws, a TEXTUREFILTER.
    std::int32_t m_TextureFilter = TEXTUREFILTER_LINEAR;

protected:
    virtual void OnInitialize() {}
    virtual void OnFinalize() {}

    // The states every 2D call and text posts before its shaders.
    void Set2DStates();

    SCREENMODE m_ScreenMode{};
    RENDERFRAME* m_Frame = nullptr;
    IFrameSink* m_Sink = nullptr;
    CFontCache m_FontCache;
    MATRIX4DF m_View = IdentityMatrix();
    MATRIX4DF m_Projection = IdentityMatrix();
    MATRIX4DF m_ViewProjection = IdentityMatrix();
    MATRIX4DF m_World = IdentityMatrix();

    CCriticalSection m_Lock;
    std::map<mstring, boost::shared_ptr<CSurfaceBufferMemory>> m_CopiedSurfaces;
    mstring m_VideoInfoText;

    CTexture* m_BoundTexture[8] = {};
    boost::shared_ptr<IFontDriver> m_FontDriver;

    // The default device programs of the drawing calls, in the order they are built.
    std::vector<CVertexShaderDefault> m_VertexShaderFill;      // 2D fills
    std::vector<CPixelShaderDefault> m_PixelShaderFill;        // 2D fills, by blend state
    std::vector<CVertexShaderDefault> m_VertexShaderSprite;    // 2D sprites and text
    std::vector<CPixelShaderDefault> m_PixelShaderSprite;      // 2D and 3D sprites, by blend state
    std::vector<CVertexShaderDefault> m_VertexShader3D;        // 3D sprites and fills
    std::vector<CPixelShaderDefault> m_PixelShaderFont;        // text
    std::vector<CVertexShaderDefault> m_VertexShaderModel;     // models: untextured, textured
    std::vector<CPixelShaderDefault> m_PixelShaderModel;       // models: untextured, textured
    std::vector<CVertexDeclarationDefault> m_DeclarationModel; // models: untextured, textured
    std::vector<CVertexShaderDefault> m_VertexShaderTone;      // tone-shaded models
    std::vector<CVertexShaderDefault> m_VertexShaderOutline;   // outline pass of tone-shaded models
    std::vector<CPixelShaderDefault> m_PixelShaderTone;        // tone-shaded models
    std::vector<CVertexDeclarationDefault> m_DeclarationTone;  // tone-shaded models
};

} // namespace Vexa
