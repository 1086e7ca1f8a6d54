#pragma once
// A camera of the 3D drawing: eye, target and up set by its owner, the view matrix the front end builds
// from them and caches here, and the projection the owner writes.

#include "vexa/Graphic/Matrix.h"

namespace Vexa
{

class CCamera
{
public:
    CCamera() = default;
    virtual ~CCamera() = default;
    CCamera(const CCamera&) = default;
    CCamera& operator=(const CCamera&) = default;

    // An orthographic box as large as the perspective frustum of fovy and aspect at distance depth,
    // moved so that points at that depth reach the depth buffer with the value they have there in the
    // perspective view, (depth - near) / (far - near).
    void SetOrthoProjection(float fovy, float aspect, float zNear, float zFar, float depth);

    VECTOR3DF m_Eye;
    VECTOR3DF m_Target;
    VECTOR3DF m_Up;
    MATRIX4DF m_View;
    MATRIX4DF m_Projection;
    // Eye, target and up are unchanged since m_View was built; whoever changes them clears it.
    bool m_IsViewValid = false;
};

} // namespace Vexa
