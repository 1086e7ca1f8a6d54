#pragma once
// Render messages: the units of graphics work the game thread records and the window thread executes
// in order. Each is a plain record whose first field is its kind; the frame holds them through
// shared pointers to the common head, made from the concrete type so that the record with its names
// and buffers is destroyed whole wherever the last reference goes.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Color.h"
#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/PixelFormat.h"
#include "vexa/Graphic/RenderTypes.h"
#include "vexa/Graphic/SCREENMODE.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

class ITextureBuffer;

namespace RenderMessage
{

enum MESSAGETYPE : int
{
    MESSAGETYPE_SCREENCHANGE = 1,
    MESSAGETYPE_REGISTSURFACE = 2,
    MESSAGETYPE_REGISTTEXTURE = 3,
    MESSAGETYPE_REGISTRTTEXTURE = 4,
    MESSAGETYPE_REGISTVERTEX = 5,
    MESSAGETYPE_REGISTINDEX = 6,
    MESSAGETYPE_REGISTVERTEXSHADER = 7,
    MESSAGETYPE_REGISTVERTEXDECLARATION = 8,
    MESSAGETYPE_REGISTPIXELSHADER = 9,
    MESSAGETYPE_DELETESURFACE = 10,
    MESSAGETYPE_DELETETEXTURE = 11,
    MESSAGETYPE_DELETEVERTEX = 12,
    MESSAGETYPE_DELETEINDEX = 13,
    MESSAGETYPE_DELETEVERTEXSHADER = 14,
    MESSAGETYPE_DELETEVERTEXDECLARATION = 15,
    MESSAGETYPE_DELETEPIXELSHADER = 16,
    MESSAGETYPE_CLEARCOLOR = 17,
    MESSAGETYPE_CLEARZ = 18,
    MESSAGETYPE_UNSETTEXTURE = 19,
    MESSAGETYPE_RESETRENDERTARGET = 20,
    MESSAGETYPE_SETRENDERTARGET = 21,
    MESSAGETYPE_SETTEXTURE = 22,
    MESSAGETYPE_SETVERTEX = 23,
    MESSAGETYPE_SETINDEX = 24,
    MESSAGETYPE_SETVERTEXSHADER = 25,
    MESSAGETYPE_SETPIXELSHADER = 26,
    MESSAGETYPE_SETVERTEXDECLARATION = 27,
    MESSAGETYPE_SETVERTEXSHADERCONSTF = 28,
    MESSAGETYPE_SETVIEWPORT = 29,
    MESSAGETYPE_SETRENDERSTATE = 30,
    MESSAGETYPE_SETSAMPLERSTATE = 31,
    MESSAGETYPE_DRAWPRIMITIVE = 32,
    MESSAGETYPE_DRAWPRIMITIVEUP = 33,
    MESSAGETYPE_DRAWINDEXEDPRIMITIVE = 34,
    MESSAGETYPE_DRAWINDEXEDPRIMITIVEUP = 35,
    MESSAGETYPE_COPYSURFACE = 36,
    MESSAGETYPE_GETVIDEOINFO = 37,
};

// Kinds whose effect must not be lost (device objects made or released, screen change, answers): a
// frame holding one is never dropped by the hand-over.
inline bool IsMustRun(MESSAGETYPE type)
{
    return (type >= MESSAGETYPE_SCREENCHANGE && type <= MESSAGETYPE_DELETEPIXELSHADER) ||
           type == MESSAGETYPE_COPYSURFACE || type == MESSAGETYPE_GETVIDEOINFO;
}

using ByteArray = std::vector<unsigned char>;
using SharedByteArray = boost::shared_ptr<ByteArray>;

struct Base
{
    explicit Base(MESSAGETYPE t) : type(t) {}
    MESSAGETYPE type;
};

// Every concrete record knows its kind, so Post can set the must-run flag from it.
template <MESSAGETYPE T> struct Kind : Base
{
    static constexpr MESSAGETYPE TYPE = T;
    Kind() : Base(T) {}
};

struct ScreenChange : Kind<MESSAGETYPE_SCREENCHANGE>
{
    SCREENMODE mode{};
};

struct RegistSurface : Kind<MESSAGETYPE_REGISTSURFACE>
{
    mstring name;
    SIZE2DI size{};
    PIXELFORMAT format = PIXELFORMAT_NONE;
};

struct RegistTexture : Kind<MESSAGETYPE_REGISTTEXTURE>
{
    mstring name;
    boost::shared_ptr<ITextureBuffer> image;
};

struct RegistRTTexture : Kind<MESSAGETYPE_REGISTRTTEXTURE>
{
    mstring name;
    SIZE2DI size{};
    PIXELFORMAT format = PIXELFORMAT_NONE;
};

struct RegistVertex : Kind<MESSAGETYPE_REGISTVERTEX>
{
    mstring name;
    SharedByteArray data;
    VERTEXFORMAT format = VERTEXFORMAT_XYZRHW_DIFFUSE;
};

struct RegistIndex : Kind<MESSAGETYPE_REGISTINDEX>
{
    mstring name;
    SharedByteArray data;
    int indexSize = 2;
};

// Source 0: the driver makes the object from its name; the program is then empty.
template <MESSAGETYPE T> struct RegistProgram : Kind<T>
{
    int source = 0;
    mstring name;
    SharedByteArray program;
};
using RegistVertexShader = RegistProgram<MESSAGETYPE_REGISTVERTEXSHADER>;
using RegistVertexDeclaration = RegistProgram<MESSAGETYPE_REGISTVERTEXDECLARATION>;
using RegistPixelShader = RegistProgram<MESSAGETYPE_REGISTPIXELSHADER>;

template <MESSAGETYPE T> struct Named : Kind<T>
{
    mstring name;
};
using DeleteSurface = Named<MESSAGETYPE_DELETESURFACE>;
using DeleteTexture = Named<MESSAGETYPE_DELETETEXTURE>;
using DeleteVertex = Named<MESSAGETYPE_DELETEVERTEX>;
using DeleteIndex = Named<MESSAGETYPE_DELETEINDEX>;
using DeleteVertexShader = Named<MESSAGETYPE_DELETEVERTEXSHADER>;
using DeleteVertexDeclaration = Named<MESSAGETYPE_DELETEVERTEXDECLARATION>;
using DeletePixelShader = Named<MESSAGETYPE_DELETEPIXELSHADER>;
using SetIndex = Named<MESSAGETYPE_SETINDEX>;
using SetVertexShader = Named<MESSAGETYPE_SETVERTEXSHADER>;
using SetPixelShader = Named<MESSAGETYPE_SETPIXELSHADER>;
using SetVertexDeclaration = Named<MESSAGETYPE_SETVERTEXDECLARATION>;
using CopySurface = Named<MESSAGETYPE_COPYSURFACE>;

struct ClearColor : Kind<MESSAGETYPE_CLEARCOLOR>
{
    COLOR_R8G8B8 color{};
};

struct ClearZ : Kind<MESSAGETYPE_CLEARZ>
{
    float depth = 1.0f;
};

struct UnsetTexture : Kind<MESSAGETYPE_UNSETTEXTURE>
{
    int stage = 0;
};

// What a render-target message sets or resets.
enum RENDERTARGET : int
{
    RENDERTARGET_COLOR = 0,
    RENDERTARGET_DEPTHSTENCIL = 1,
};

// Where SetRenderTarget finds its surface by name.
enum RENDERTARGETSOURCE : int
{
    RENDERTARGETSOURCE_SURFACE = 0, // a surface
    RENDERTARGETSOURCE_TEXTURE = 1, // level 0 of a render-target texture
};

// which: a RENDERTARGET.
struct ResetRenderTarget : Kind<MESSAGETYPE_RESETRENDERTARGET>
{
    int which = RENDERTARGET_COLOR;
};

// source: a RENDERTARGETSOURCE; target: a RENDERTARGET.
struct SetRenderTarget : Kind<MESSAGETYPE_SETRENDERTARGET>
{
    mstring name;
    int source = RENDERTARGETSOURCE_SURFACE;
    int target = RENDERTARGET_COLOR;
};

struct SetTexture : Kind<MESSAGETYPE_SETTEXTURE>
{
    mstring name;
    int stage = 0;
};

struct SetVertex : Kind<MESSAGETYPE_SETVERTEX>
{
    mstring name;
    int stream = 0;
};

struct SetVertexShaderConstF : Kind<MESSAGETYPE_SETVERTEXSHADERCONSTF>
{
    int reg = 0;
    float value[4] = {};
};

struct SetViewPort : Kind<MESSAGETYPE_SETVIEWPORT>
{
    RECT2DI rect{};
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct SetRenderState : Kind<MESSAGETYPE_SETRENDERSTATE>
{
    RENDERSTATE state = RENDERSTATE_CULLMODE;
    int value = 0;
};

struct SetSamplerState : Kind<MESSAGETYPE_SETSAMPLERSTATE>
{
    int stage = 0;
    SAMPLERSTATE state = SAMPLERSTATE_MAGFILTER;
    int value = 0;
};

struct DrawPrimitive : Kind<MESSAGETYPE_DRAWPRIMITIVE>
{
    PRIMITIVE primitive = PRIMITIVE_TRIANGLELIST;
    int startVertex = 0;
    int primitiveCount = 0;
};

struct DrawPrimitiveUP : Kind<MESSAGETYPE_DRAWPRIMITIVEUP>
{
    PRIMITIVE primitive = PRIMITIVE_TRIANGLESTRIP;
    ByteArray vertices;
    int stride = 0;
    int primitiveCount = 0;
};

struct DrawIndexedPrimitive : Kind<MESSAGETYPE_DRAWINDEXEDPRIMITIVE>
{
    PRIMITIVE primitive = PRIMITIVE_TRIANGLELIST;
    int baseVertex = 0;
    int minIndex = 0;
    int vertexCount = 0;
    int startIndex = 0;
    int primitiveCount = 0;
};

// indexSize 2: 16-bit indices, otherwise 32-bit.
struct DrawIndexedPrimitiveUP : Kind<MESSAGETYPE_DRAWINDEXEDPRIMITIVEUP>
{
    PRIMITIVE primitive = PRIMITIVE_TRIANGLESTRIP;
    int minIndex = 0;
    int vertexCount = 0;
    ByteArray vertices;
    int stride = 0;
    int primitiveCount = 0;
    ByteArray indices;
    int indexSize = 2;
};

struct GetVideoInfo : Kind<MESSAGETYPE_GETVIDEOINFO>
{
};

} // namespace RenderMessage

} // namespace Vexa
