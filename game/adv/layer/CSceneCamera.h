#pragma once
// The camera the adventure scene's layers are drawn through: an animated target point and roll, an
// optional random shake, and the engine camera rebuilt only after something changed. At rest one world
// unit at depth 0 is one screen pixel, the screen's bottom-left corner at (0, 0).

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CCamera.h"

namespace Vexa
{
class CXMLReader;
class CXMLWriter;
} // namespace Vexa

class CSceneCamera
{
public:
    // As after Initialize (800, 600).
    CSceneCamera();

    // The screen size; the target jumps to its centre (integer halves), the roll to 0, no shake,
    // perspective projection.
    void Initialize(int width, int height);
    // Moves the target from where it stands over frames.
    void ScrollTo(float x, float y, float z, int frames);
    // Moves the roll (radians) over frames.
    void RotateTo(float angle, int frames);
    // Shakes the target by random integer offsets up to width, height and depth, new ones every
    // resetCount frames (0: the first ones stay).
    void StartShake(int resetCount, int width, int height, int depth);
    // Back to the unshaken target.
    void StopShake();
    // One frame: the moves advance, the shake draws new offsets when due.
    void Update();
    // The engine camera, rebuilt first when something changed.
    Vexa::CCamera& GetCamera();

    // The keys of "camerastatus".
    void Save(Vexa::CXMLWriter& writer) const;
    void Load(Vexa::CXMLReader& reader);

    const Vexa::CLinearCounter<float>& GetX() const { return m_X; }
    const Vexa::CLinearCounter<float>& GetY() const { return m_Y; }
    const Vexa::CLinearCounter<float>& GetZ() const { return m_Z; }
    const Vexa::CLinearCounter<float>& GetRotation() const { return m_Rotation; }
    bool IsShaking() const { return m_Shaking != 0; }
    // The offsets the shake adds to the target now.
    Vexa::VECTOR3DF GetShakeOffset() const { return {m_ShakeX, m_ShakeY, m_ShakeZ}; }
    // How often the engine camera was rebuilt.
    int GetBuildCount() const { return m_BuildCount; }

    // 1: perspective projection; 0: the orthographic box of the same frustum at the eye's distance.
    unsigned char m_IsPerspective = 1;

private:
    void Build();

    Vexa::CLinearCounter<float> m_X, m_Y, m_Z;
    Vexa::CLinearCounter<float> m_Rotation;
    bool m_IsViewValid = false;
    Vexa::CCamera m_Camera;
    int m_Shaking = 0;
    int m_Width = 800;
    int m_Height = 600;
    int m_ShakeResetCount = 0;
    int m_ShakeWidth = 0, m_ShakeHeight = 0, m_ShakeDepth = 0;
    int m_ShakeCountdown = 0;
    float m_ShakeX = 0, m_ShakeY = 0, m_ShakeZ = 0;
    int m_BuildCount = 0;
};
