/*
 * Steps a frame number round a timed path and, independently, a growing scale. Draw asks World for
 * the matrix at the current frame; World takes the position from PathPoint and the turn from
 * Heading, which samples the path twice. Update takes a remainder by the last key's time, so Setup
 * must have stored a usable path before it runs.
 */
#include "game/adv/layer/CLayerDrawEffect005.h"

#include "game/adv/layer/LayerEffects3To7.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/MatrixMath.h"

#include <cmath>

namespace
{
constexpr float QUARTER_TURN = 1.5707964f;
} // namespace

bool CLayerDrawEffect005::IsUsablePath(const std::vector<PATHKEY>& keys)
{
    if (keys.size() < 3 || keys.back().time <= 0)
        return false;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time <= keys[i - 1].time)
            return false;
    return true;
}

void CLayerDrawEffect005::Setup(const std::vector<PATHKEY>& keys)
{
    m_Model.LoadFile(Vexa::String::FromASCII("adv\\effect\\005\\koma_hu.lwo"));
    m_Shadow.LoadFile(Vexa::String::FromASCII("adv\\effect\\005\\shadow.bmp"));
    m_Frame = 0;
    m_Keys = keys;
    m_Scale = {0.1f, 0.3f, 400, 0};
}

void CLayerDrawEffect005::Update()
{
    if (IsLoading())
        return;
    // With a last time of 300 the frame runs up to 299 and then back to 0. The loop does not
    // restart the scale.
    m_Frame = (m_Frame + 1) % m_Keys.back().time;
    StepEffectCounter(m_Scale);
}

Vexa::VECTOR3DF CLayerDrawEffect005::PathPoint(float t) const
{
    float p[3] = {};
    GetCatmullRomPoint(static_cast<int>(m_Keys.size()), m_Keys.data(), p, t);
    return {p[0], p[1], p[2]};
}

float CLayerDrawEffect005::Heading(int frame) const
{
    const Vexa::VECTOR3DF p1 = PathPoint(static_cast<float>(frame));
    const Vexa::VECTOR3DF p0 = PathPoint(static_cast<float>(frame - 1));
    // Height is left out, so a climbing path does not tilt the model.
    const float dx = p1.x - p0.x, dz = p1.z - p0.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length == 0)
        return 0; // atan2 of the zero vector
    return std::atan2(dz / length, dx / length);
}

Vexa::MATRIX4DF CLayerDrawEffect005::World(int frame) const
{
    using namespace Vexa;
    const VECTOR3DF p1 = PathPoint(static_cast<float>(frame));
    // The current scale, whatever frame is asked for.
    const float s = m_Scale.GetValue();
    MATRIX4DF m = MakeScaleMatrix(s, s, s);
    // Travel along +z gives a heading of pi / 2 and so no turn; travel along +x gives 0 and a
    // quarter turn.
    m = MultiplyMatrix(m, MakeRotationAxisMatrix({0, 1, 0}, QUARTER_TURN - Heading(frame)));
    return MultiplyMatrix(m, MakeTranslateMatrix(p1.x, p1.y, p1.z));
}

void CLayerDrawEffect005::Draw(Vexa::CGraphic& graphic)
{
    if (IsLoading())
        return;
    graphic.DrawModel(m_Model, World(m_Frame));
}

bool CLayerDrawEffect005::IsLoading()
{
    // Stored first, so || cannot skip either file's query.
    const bool model = m_Model.IsLoading();
    return m_Shadow.IsLoading() || model;
}
