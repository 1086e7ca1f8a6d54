/*
 * Turns a moving target point, a roll and an optional shake into the eye, target, up vector and
 * projection of an engine camera. Scrolls and turns only set counters, which Update advances one
 * step a frame along with the shake. Whatever changes the view clears m_IsViewValid, and GetCamera
 * then rebuilds through Build before handing the camera out, so a resting camera costs nothing.
 * Save and Load carry the counters and the shake settings, but not the shake's current offsets or
 * countdown.
 */
#include "game/adv/layer/CSceneCamera.h"

#include "game/adv/layer/CounterMove.h"
#include "game/adv/layer/LayerXml.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Graphic/MatrixMath.h"

#include <cmath>

namespace
{
// In radians: 60 degrees of view, its half of 30 used for the eye's distance, and 90 to turn a
// roll into an up direction. The first two must be changed together, or a unit at the target no
// longer covers one pixel.
constexpr float FIELD_OF_VIEW = 1.0471976f;
constexpr float HALF_FIELD_OF_VIEW = 0.5235988f;
constexpr float QUARTER_TURN = 1.5707964f;
constexpr float NEAR_PLANE = 1.0f;
constexpr float FAR_PLANE = 1000.0f;
} // namespace

CSceneCamera::CSceneCamera()
{
    Initialize(800, 600);
}

void CSceneCamera::Initialize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_X = StillCounter(static_cast<float>(width / 2));
    m_Y = StillCounter(static_cast<float>(height / 2));
    m_Z = StillCounter(0.0f);
    m_Rotation = StillCounter(0.0f);
    m_Shaking = 0;
    m_IsPerspective = 1;
    m_IsViewValid = false;
}

void CSceneCamera::ScrollTo(float x, float y, float z, int frames)
{
    MoveCounter(m_X, x, frames);
    MoveCounter(m_Y, y, frames);
    MoveCounter(m_Z, z, frames);
    m_IsViewValid = false;
}

void CSceneCamera::RotateTo(float angle, int frames)
{
    MoveCounter(m_Rotation, angle, frames);
    m_IsViewValid = false;
}

// The countdown of 0 makes the next Update draw the first offsets. The view is not marked here,
// because that Update marks it.
void CSceneCamera::StartShake(int resetCount, int width, int height, int depth)
{
    m_ShakeResetCount = resetCount;
    m_ShakeWidth = width;
    m_ShakeHeight = height;
    m_ShakeDepth = depth;
    m_ShakeX = m_ShakeY = m_ShakeZ = 0;
    m_ShakeCountdown = 0;
    m_Shaking = 1;
}

void CSceneCamera::StopShake()
{
    if (m_Shaking)
        m_ShakeX = m_ShakeY = m_ShakeZ = 0;
    m_Shaking = 0;
    m_IsViewValid = false;
}

void CSceneCamera::Update()
{
    // A counter with no steps or with all its steps done is left alone, so the view stays valid
    // once every move has arrived.
    for (Vexa::CLinearCounter<float>* counter : {&m_X, &m_Y, &m_Z, &m_Rotation})
        if (counter->step != 0 && counter->nowstep < counter->step)
        {
            ++counter->nowstep;
            m_IsViewValid = false;
        }
    if (!m_Shaking)
        return;
    // With a reset count of 3, offsets are drawn, the countdown goes 3, 2, 1, 0 and the fourth
    // frame draws again. With 0 it drops to -1 at once and moves on away from 0, so the first
    // offsets stay.
    if (m_ShakeCountdown == 0)
    {
        // Drawn in the order x, y, z.
        m_ShakeX = static_cast<float>(Vexa::GetRandomRange(m_ShakeWidth + 1, -m_ShakeWidth));
        m_ShakeY = static_cast<float>(Vexa::GetRandomRange(m_ShakeHeight + 1, -m_ShakeHeight));
        m_ShakeZ = static_cast<float>(Vexa::GetRandomRange(m_ShakeDepth + 1, -m_ShakeDepth));
        m_ShakeCountdown = m_ShakeResetCount;
        m_IsViewValid = false;
    }
    --m_ShakeCountdown;
}

// The reference is to the member, so a later rebuild changes the camera a caller still holds.
Vexa::CCamera& CSceneCamera::GetCamera()
{
    if (!m_IsViewValid)
        Build();
    return m_Camera;
}

void CSceneCamera::Build()
{
    Vexa::VECTOR3DF target{m_X.GetValue(), m_Y.GetValue(), m_Z.GetValue()};
    if (m_Shaking)
    {
        target.x += m_ShakeX;
        target.y += m_ShakeY;
        target.z += m_ShakeZ;
    }
    const float half = static_cast<float>(m_Height / 2);
    // At this distance the view is exactly as high as the screen: for 600 pixels it is 300 / tan
    // 30 degrees, about 519.6, and 2 * 519.6 * tan 30 degrees gives 600 again.
    const float distance = half / std::tan(HALF_FIELD_OF_VIEW);
    const float aspect = static_cast<float>(m_Width / 2) / half;
    if (m_IsPerspective)
        m_Camera.m_Projection = Vexa::MakePerspectiveFovMatrix(FIELD_OF_VIEW, aspect, NEAR_PLANE, FAR_PLANE);
    else
        m_Camera.SetOrthoProjection(FIELD_OF_VIEW, aspect, NEAR_PLANE, FAR_PLANE, distance);
    m_Camera.m_Eye = Vexa::VECTOR3DF{target.x, target.y, target.z - distance};
    m_Camera.m_Target = target;
    // A roll of 0 must give the up vector (0, 1, 0), which lies a quarter turn from the x axis.
    const float roll = m_Rotation.GetValue() + QUARTER_TURN;
    m_Camera.m_Up = Vexa::VECTOR3DF{std::cos(roll), std::sin(roll), 0};
    // The eye, target and up vector were written directly, so the engine camera's own flag has to
    // be cleared as well.
    m_Camera.m_IsViewValid = false;
    m_IsViewValid = true;
    ++m_BuildCount;
}

void CSceneCamera::Save(Vexa::CXMLWriter& writer) const
{
    layerxml::WriteInt(writer, "state", m_Shaking);
    layerxml::WriteCounter(writer, "posx", m_X);
    layerxml::WriteCounter(writer, "posy", m_Y);
    layerxml::WriteCounter(writer, "posz", m_Z);
    layerxml::WriteCounter(writer, "rot", m_Rotation);
    if (!m_Shaking)
        return;
    layerxml::WriteInt(writer, "shakewidth", m_ShakeWidth);
    layerxml::WriteInt(writer, "shakeheight", m_ShakeHeight);
    layerxml::WriteInt(writer, "shakedepth", m_ShakeDepth);
    layerxml::WriteInt(writer, "shakeresetcount", m_ShakeResetCount);
}

void CSceneCamera::Load(Vexa::CXMLReader& reader)
{
    // Everything is read into locals first, so keys may come in any order and a missing one gives
    // its default instead of keeping the old camera's value. The shake keys are missing whenever
    // the saved camera was not shaking.
    int state = 0, width = 0, height = 0, depth = 0, resetCount = 0;
    Vexa::CLinearCounter<float> x, y, z, rotation;
    for (; !reader.IsEnd(); reader.Next())
    {
        const std::string key = layerxml::Key(reader);
        if (key == "state")
            state = reader.GetInt();
        else if (key == "shakewidth")
            width = reader.GetInt();
        else if (key == "shakeheight")
            height = reader.GetInt();
        else if (key == "shakedepth")
            depth = reader.GetInt();
        else if (key == "shakeresetcount")
            resetCount = reader.GetInt();
        else if (!layerxml::ReadCounter(reader, key, "posx", x) &&
                 !layerxml::ReadCounter(reader, key, "posy", y) &&
                 !layerxml::ReadCounter(reader, key, "posz", z))
            layerxml::ReadCounter(reader, key, "rot", rotation);
    }
    m_Shaking = state;
    m_X = layerxml::Restored(x);
    m_Y = layerxml::Restored(y);
    m_Z = layerxml::Restored(z);
    m_Rotation = layerxml::Restored(rotation);
    m_ShakeResetCount = resetCount;
    m_ShakeWidth = width;
    m_ShakeHeight = height;
    m_ShakeDepth = depth;
    m_IsViewValid = false;
}
