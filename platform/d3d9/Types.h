/*
 * Gives the software device its Direct3D 9 vocabulary in plain fixed-width types, with no Windows
 * header. Apart from small constexpr helpers that build or test codes, colours and versions, it
 * holds constants, enums and plain records, with no state. Vertex format codes and element
 * descriptions are turned into fetch layouts by VertexLayout, D3DMATRIX feeds the fixed-function
 * transform, and an HRESULT carries a call's outcome back. The declaration enums are one byte wide
 * to fit vertex elements; the other enums are 32 bits wide.
 */
#pragma once
// Numbers, records and result codes of the Direct3D 9 subset our software device implements. The
// numeric values are Direct3D 9's own, because the engine's render messages and reports carry them.

#include <cstdint>

namespace platform::d3d9
{

using HRESULT = std::int32_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using D3DCOLOR = std::uint32_t;

// Typed constants, not macros: a header that defines TRUE or FALSE as a macro before this point
// would break these declarations.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr HRESULT D3D_OK = 0;
// Puts a Direct3D code into the low 16 bits under the fixed prefix 0x8876. The prefix sets bit 31,
// so each result is negative as an HRESULT: code 2156 (0x86C) gives 0x8876086C.
constexpr HRESULT MakeError(std::uint32_t code)
{
    return static_cast<HRESULT>(0x88760000u | code);
}
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeError(2072);
constexpr HRESULT D3DERR_NOTFOUND = MakeError(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeError(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeError(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeError(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeError(2154);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeError(380);
constexpr HRESULT D3DERR_INVALIDCALL = MakeError(2156);
// A general system error, so it carries a different prefix from the MakeError codes; bit 31 is
// still set and FAILED still recognises it.
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// Tests the sign, not equality with D3D_OK, so a positive code also counts as success. This relies
// on HRESULT being signed; with an unsigned type no code could ever fail.
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

// Packs alpha into the top byte and blue into the lowest. Each channel is masked to 8 bits, so 256
// wraps to 0 and is not clamped. For example (255, 255, 128, 0) gives 0xFFFF8000, which a
// little-endian machine stores as the bytes 00 80 FF FF: blue, green, red, alpha. FetchElement
// reads the bytes in that order.
constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

enum D3DFORMAT : std::uint32_t
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_DXT1 = 0x31545844, // "DXT1"
    // The compressed formats are four characters packed with the first in the lowest byte, so
    // these codes differ only in the top byte, the digit: 0x32 is '2'.
    D3DFMT_DXT2 = 0x32545844,
    D3DFMT_DXT3 = 0x33545844,
    D3DFMT_DXT4 = 0x34545844,
    D3DFMT_DXT5 = 0x35545844,
};

enum D3DPOOL : std::uint32_t
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

// Usage values are single bits and may be combined, so test them with a mask, as the Texture
// constructor does for this one to decide whether its surface can be locked.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;

enum D3DRESOURCETYPE : std::uint32_t
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DMULTISAMPLE_TYPE : std::uint32_t
{
    D3DMULTISAMPLE_NONE = 0,
};

enum D3DDEVTYPE : std::uint32_t
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};

enum D3DSWAPEFFECT : std::uint32_t
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
// Bit 31 is set, so this value fits UINT but would turn negative in INT.
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

enum D3DBACKBUFFER_TYPE : std::uint32_t
{
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// Single bits that combine into one argument: target and depth together are 3.
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;

enum D3DPRIMITIVETYPE : std::uint32_t
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// The values are sparse table positions, not a running count. The highest one here, 206, stays
// below D3DRS_COUNT; a new state must do so too if it is to index a table of that size.
enum D3DRENDERSTATETYPE : std::uint32_t
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_STENCILENABLE = 52,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
};
constexpr DWORD D3DRS_COUNT = 256; // size of the device's render-state table

enum D3DZBUFFERTYPE : std::uint32_t
{
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
};

enum D3DCULL : std::uint32_t
{
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DCMPFUNC : std::uint32_t
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    // The enum's declared base type already fixes it at 32 bits, so this entry does not affect its
    // size.
    D3DCMP_FORCE_DWORD = 0x7fffffff,
};

// Each factor n corresponds to capability bit 1 << (n - 1) in the D3DPBLENDCAPS constants, so the
// two lists have to be kept in step.
enum D3DBLEND : std::uint32_t
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

enum D3DBLENDOP : std::uint32_t
{
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};

enum D3DTEXTURESTAGESTATETYPE : std::uint32_t
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
};
// Larger than the highest stage state listed above, 11, so an array of this size can be indexed
// directly by the state number, with slot 0 and the gaps unused.
constexpr DWORD D3DTSS_COUNT = 33;

enum D3DTEXTUREOP : std::uint32_t
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_SUBTRACT = 10,
};

// The low four bits of a texture argument name its source; mask with this before comparing with
// the values below, because higher bits are outside the source number.
constexpr DWORD D3DTA_SELECTMASK = 0x0000000f;
constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
constexpr DWORD D3DTA_CURRENT = 0x00000001;
constexpr DWORD D3DTA_TEXTURE = 0x00000002;
constexpr DWORD D3DTA_TFACTOR = 0x00000003;
constexpr DWORD D3DTA_SPECULAR = 0x00000004;

enum D3DSAMPLERSTATETYPE : std::uint32_t
{
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
};
// Sampler states start at 1, so an array of this size indexed by state number leaves slot 0
// unused.
constexpr DWORD D3DSAMP_COUNT = 14;

enum D3DTEXTUREFILTERTYPE : std::uint32_t
{
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

enum D3DTEXTUREADDRESS : std::uint32_t
{
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
};

// World lies far from view and projection, so these numbers are poor array indices: a table
// indexed directly would need at least 257 entries.
enum D3DTRANSFORMSTATETYPE : std::uint32_t
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_WORLD = 256,
};

// Flexible vertex format bits.
constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
// The position codes are values of one field, not independent flags: XYZ | XYZRHW is 0x006, which
// is XYZB1. Mask with D3DFVF_POSITION_MASK and compare the whole field; testing a single bit would
// mistake one layout for another.
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_XYZB1 = 0x006;
constexpr DWORD D3DFVF_XYZB2 = 0x008;
constexpr DWORD D3DFVF_XYZB3 = 0x00a;
constexpr DWORD D3DFVF_XYZB4 = 0x00c;
constexpr DWORD D3DFVF_XYZB5 = 0x00e;
// Contains the XYZ bit plus 0x4000, which is why the position mask includes 0x4000: without it
// this code would be taken for plain XYZ.
constexpr DWORD D3DFVF_XYZW = 0x4002;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_PSIZE = 0x020;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
// A four-bit number, not flags: 0x300 >> 8 is 3 coordinate sets. The field can hold up to 15, but
// LayoutFromFvf refuses more than 8.
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xf00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr DWORD D3DFVF_TEX0 = 0x000;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEX3 = 0x300;
constexpr DWORD D3DFVF_TEX4 = 0x400;
// This flag and the next lie outside the position mask, so they do not disturb the position
// comparison and must be tested on the full code.
constexpr DWORD D3DFVF_LASTBETA_UBYTE4 = 0x1000;
constexpr DWORD D3DFVF_LASTBETA_D3DCOLOR = 0x8000;

// One byte wide so that a value fits InputElement::type and D3DVERTEXELEMENT9::Type without
// narrowing. A type added here also needs a size in DeclTypeSize and a case in FetchElement.
enum D3DDECLTYPE : std::uint8_t
{
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : std::uint8_t
{
    D3DDECLMETHOD_DEFAULT = 0,
};

// POSITION and POSITIONT are separate on purpose: on the fixed-function path the second makes
// VertexProcessor skip the matrix. VertexShader::Create keeps five bits of a usage, so values must
// stay below 32.
enum D3DDECLUSAGE : std::uint8_t
{
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13,
};

// Two 16-bit fields followed by four bytes make 8 bytes with no padding; order and widths must
// stay as they are for arrays of elements laid out in Direct3D's form.
struct D3DVERTEXELEMENT9
{
    std::uint16_t Stream;
    std::uint16_t Offset;
    std::uint8_t Type;
    std::uint8_t Method;
    std::uint8_t Usage;
    std::uint8_t UsageIndex;
};
// The element that ends a declaration array. Stream 0xFF lies beyond the kMaxStreams (16) real
// streams, so it cannot be confused with an attribute.
constexpr D3DVERTEXELEMENT9 D3DDECL_END()
{
    return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
}

struct RECT
{
    std::int32_t left, top, right, bottom;
};

struct D3DRECT
{
    std::int32_t x1, y1, x2, y2;
};

struct D3DVIEWPORT9
{
    DWORD X, Y, Width, Height;
    float MinZ, MaxZ;
};

// The first index is the row. VertexProcessor multiplies a row vector from the left, so a
// translation sits in m[3][0] to m[3][2]; a matrix written for column vectors must be transposed
// first.
struct D3DMATRIX
{
    float m[4][4];
};

// Pitch is the distance in bytes from one row to the next, which can exceed the row's pixel bytes,
// so step by it and never by width times pixel size.
struct D3DLOCKED_RECT
{
    INT Pitch;
    void* pBits;
};

struct D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DVERTEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

// The window handle is opaque to the device; the presenter decides what a window is.
using HWND = void*;

// A plain record without default values: a local one declared without braces holds indeterminate
// fields, so initialise it before setting a few of them.
struct D3DPRESENT_PARAMETERS
{
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DDISPLAYMODE
{
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

// The text fields are fixed arrays that include the terminator: Driver and Description hold at
// most 511 characters, DeviceName 31.
struct D3DADAPTER_IDENTIFIER9
{
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    std::uint32_t DriverVersionLowPart;
    std::uint32_t DriverVersionHighPart;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    DWORD WHQLLevel;
};

struct D3DDEVICE_CREATION_PARAMETERS
{
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND hFocusWindow;
    DWORD BehaviorFlags;
};

// Bit n - 1 stands for the D3DBLEND factor n: D3DBLEND_SRCALPHA is 5, and 1 << 4 is 0x010.
constexpr DWORD D3DPBLENDCAPS_ZERO = 0x001;
constexpr DWORD D3DPBLENDCAPS_ONE = 0x002;
constexpr DWORD D3DPBLENDCAPS_SRCCOLOR = 0x004;
constexpr DWORD D3DPBLENDCAPS_INVSRCCOLOR = 0x008;
constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x010;
constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x020;
constexpr DWORD D3DPBLENDCAPS_DESTALPHA = 0x040;
constexpr DWORD D3DPBLENDCAPS_INVDESTALPHA = 0x080;
constexpr DWORD D3DPBLENDCAPS_DESTCOLOR = 0x100;
constexpr DWORD D3DPBLENDCAPS_INVDESTCOLOR = 0x200;

// The same scheme for D3DTEXTUREOP: D3DTOP_SUBTRACT is 10, and 1 << 9 is 0x200. The gaps are
// operations with no bit named here.
constexpr DWORD D3DTEXOPCAPS_DISABLE = 0x001;
constexpr DWORD D3DTEXOPCAPS_SELECTARG1 = 0x002;
constexpr DWORD D3DTEXOPCAPS_SELECTARG2 = 0x004;
constexpr DWORD D3DTEXOPCAPS_MODULATE = 0x008;
constexpr DWORD D3DTEXOPCAPS_ADD = 0x040;
constexpr DWORD D3DTEXOPCAPS_SUBTRACT = 0x200;

// The upper half marks a vertex program, the lower holds major and minor in a byte each: (1, 1)
// gives 0xFFFE0101. A minor above 255 would spill into the major number.
constexpr DWORD D3DVS_VERSION(unsigned major, unsigned minor)
{
    return 0xFFFE0000u | (major << 8) | minor;
}
// Differs from the vertex form only in the upper half, so a pixel version always compares greater
// than a vertex version with the same numbers.
constexpr DWORD D3DPS_VERSION(unsigned major, unsigned minor)
{
    return 0xFFFF0000u | (major << 8) | minor;
}

// The capability fields this device reports; the rest of Direct3D's record has no reader here.
struct D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD SrcBlendCaps;
    DWORD DestBlendCaps;
    DWORD TextureOpCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxSimultaneousTextures;
    DWORD MaxTextureBlendStages;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD VertexShaderVersion;
    DWORD MaxVertexShaderConst;
    DWORD PixelShaderVersion;
};

} // namespace platform::d3d9
