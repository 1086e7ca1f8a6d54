#pragma once
// Drawing of evaluated SSA animations with one texture, in 2D or through the camera in 3D, and the
// masked sprite quad and textured polygon of the 3D script layers. Every call only records messages.

#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/SSAEvaluation.h"

#include <cstdint>
#include <vector>

namespace Vexa
{

// A vertex of the 3D sprite and polygon calls (24 bytes).
struct VERTEX_XYZSPRITE
{
    float x, y, z;
    std::uint32_t diffuse; // ARGB
    float u, v;
};

// The renderers: each state's matrix times m, alpha 0 to 255 scaling the parts' own.
void DrawSSAParts(CGraphicEx& graphics, const MATRIX4DF& m, CTexture& texture, const SSAPARTSTATELIST& list,
                  int alpha);
// Every part in colour mode colorMode (0 to 4) with one ARGB colour, opaque.
void DrawSSAPartsBlend(CGraphicEx& graphics, const MATRIX4DF& m, CTexture& texture,
                       const SSAPARTSTATELIST& list, int colorMode, std::uint32_t color);
// m is handed to the vertex shader; the parts keep their own space (y up).
void DrawSSAParts3D(CGraphicEx& graphics, const MATRIX4DF& m, CTexture& texture, const SSAPARTSTATELIST& list,
                    int alpha);

// The wrappers the game calls (positions in pixels of the virtual screen, or in 3D space).
void DrawSSA(const POINT2DF& p, CGraphicEx& graphics, CTexture& texture, const SSAPARTSTATELIST& list,
             int alpha);
void DrawSSAScale(const POINT2DF& s, const POINT2DF& p, CTexture& texture, CGraphicEx& graphics,
                  const SSAPARTSTATELIST& list, int alpha);
void DrawSSARotate(const POINT2DF& p, CGraphicEx& graphics, CTexture& texture, const SSAPARTSTATELIST& list,
                   float angle, const VECTOR3DF& axis);
void DrawSSAScaleRotate(const POINT2DF& p, const POINT2DF& s, CGraphicEx& graphics, CTexture& texture,
                        const SSAPARTSTATELIST& list, float angle, const VECTOR3DF& axis);
void DrawSSAScaleRotateBlend(const POINT2DF& p, const POINT2DF& s, CGraphicEx& graphics, CTexture& texture,
                             const SSAPARTSTATELIST& list, float angle, const VECTOR3DF& axis, int colorMode,
                             std::uint32_t color);
void DrawSSA3D(const VECTOR3DF& q, const POINT2DF& s, CGraphicEx& graphics, CTexture& texture,
               const SSAPARTSTATELIST& list);
void DrawSSA3DScaleRotate(const VECTOR3DF& q, const POINT2DF& s, CGraphicEx& graphics, CTexture& texture,
                          const SSAPARTSTATELIST& list, float angle, const VECTOR3DF& axis, int alpha);

void DrawMaskedSprite3D(const RECT2DI& source, CGraphicEx& graphics, const MATRIX4DF& world, CTexture& sprite,
                        CTexture& mask, const VECTOR3DF& centre, std::uint32_t color, bool add);
// A triangle fan of the vertices as given; fewer than 3 vertices draw nothing.
void DrawPolygon3D(const MATRIX4DF& world, CGraphicEx& graphics, CTexture& texture,
                   const std::vector<VERTEX_XYZSPRITE>& vertices);

} // namespace Vexa
