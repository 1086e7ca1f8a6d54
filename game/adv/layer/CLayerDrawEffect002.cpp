/*
 * Spawns thin quads in a box, throws each along its own direction and drops it after 50 moves.
 * Make turns routed values into a configured effect, through SetPreset or straight through Setup,
 * and Setup ends with 20 updates, so streaks are already spread out at the first draw. Update ages
 * the list and then calls Emit, while Draw only reads the list. Streaks keep moving while the
 * picture loads; just the drawing waits.
 */
#include "game/adv/layer/CLayerDrawEffect002.h"

#include "game/adv/layer/LayerEffects.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/MatrixMath.h"

#include <boost/make_shared.hpp>
#include <cmath>

namespace
{
const char SOURCE[] = ".\\adv\\layer\\CLayerDrawEffect002.cpp";

// A streak's length along its direction and its width across it.
constexpr float LENGTH = 124.0f;
constexpr float WIDTH = 5.0f;
constexpr int LIFE = 50;

Vexa::VECTOR3DF Along(const Vexa::VECTOR3DF& p, float s, const Vexa::VECTOR3DF& u)
{
    return {p.x + s * u.x, p.y + s * u.y, p.z + s * u.z};
}

void Move(Vexa::VECTOR3DF& p, const Vexa::VECTOR3DF& v)
{
    p.x += v.x;
    p.y += v.y;
    p.z += v.z;
}
} // namespace

boost::shared_ptr<CLayerDrawEffect002> CLayerDrawEffect002::Make(const EFFECTSETUP& setup)
{
    const std::vector<EFFECTVALUE>& v = setup.values;
    auto effect = boost::make_shared<CLayerDrawEffect002>();
    if (v.size() == 1)
    {
        if (!effect->SetPreset(v[0].i))
        {
            Vexa::CWarning(SOURCE, __LINE__) << "effect 2: no preset " << v[0].i;
            return {};
        }
        return effect;
    }
    // Too few values give null without a warning; values past the thirteenth are ignored.
    if (v.size() < 13)
        return {};
    effect->Setup(v[0].i, v[1].i, v[2].i, v[3].i, v[4].i, v[5].i, v[6].i, v[7].i, v[8].v, v[9].i, v[10].i,
                  v[11].i, v[12].i);
    return effect;
}

bool CLayerDrawEffect002::SetPreset(int preset)
{
    if (preset != 0 && preset != 1)
        return false;
    // The box spans x -900 to 900 and z 0 to 700 at y 700, and direction -90 sends the streaks
    // toward smaller y at 10 to 20 units a frame. Angle 0 makes the rotation in Draw the identity.
    Setup(-900, 700, 0, 1800, 0, 700, 10000, 20000, Vexa::VECTOR3DF{0, 0, 1}, 0, -90, -90,
          preset == 0 ? 20 : 60);
    return true;
}

void CLayerDrawEffect002::Setup(int x0, int y0, int z0, int w, int h, int d, int speedLow, int speedHigh,
                                const Vexa::VECTOR3DF& axis, int angle, int directionLow, int directionHigh,
                                int rate)
{
    m_Picture.LoadFile(Vexa::String::FromASCII("adv\\effect\\002\\Parts01.png"));
    m_X0 = x0;
    m_Y0 = y0;
    m_Z0 = z0;
    m_W = w;
    m_H = h;
    m_D = d;
    m_SpeedLow = speedLow;
    m_SpeedHigh = speedHigh;
    m_Axis = Vexa::NormalizeVector(axis);
    if (m_Axis.x == 0 && m_Axis.y == 0 && m_Axis.z == 0) // no direction to turn about: the screen's normal
        m_Axis = Vexa::VECTOR3DF{0, 0, 1};
    m_Angle = static_cast<float>(angle) * 0.017453292f;
    m_DirectionLow = directionLow;
    m_DirectionHigh = directionHigh;
    m_Rate = rate;
    m_Frame = 0;
    m_Streaks.clear();
    m_VertexShader.Create(4);
    m_PixelShader.Create(7);
    // Must come last: Update reads the box, speeds and rate stored above and counts m_Frame up
    // from 0 to 20.
    for (int i = 0; i < 20; ++i)
        Update();
}

void CLayerDrawEffect002::Emit()
{
    EFFECTSTREAK s;
    const Vexa::VECTOR3DF p{static_cast<float>(Vexa::GetRandomRange(m_X0 + m_W, m_X0)),
                            static_cast<float>(Vexa::GetRandomRange(m_Y0 + m_H, m_Y0)),
                            static_cast<float>(Vexa::GetRandomRange(m_Z0 + m_D, m_Z0))};
    const float speed = static_cast<float>(Vexa::GetRandomRange(m_SpeedHigh, m_SpeedLow)) / 1000.0f;
    const float theta =
        static_cast<float>(Vexa::GetRandomRange(m_DirectionHigh, m_DirectionLow)) * 0.017453292f;
    // u runs along the streak and n across it. For direction -90, u is (0, -1, 0) and n is (1, 0,
    // 0): c2 is p, c3 has a y smaller by 124, and c0 and c1 are those two points moved 5 in x.
    const Vexa::VECTOR3DF u{std::cos(theta), std::sin(theta), 0.0f};
    const Vexa::VECTOR3DF n{-std::sin(theta), std::cos(theta), 0.0f};
    s.velocity = {speed * u.x, speed * u.y, speed * u.z};
    s.life = LIFE;
    s.c2 = p;
    s.c3 = Along(p, LENGTH, u);
    s.c0 = Along(p, WIDTH, n);
    s.c1 = Along(s.c3, WIDTH, n);
    if (m_Streaks.size() < layereffect::MAX_LIVE)
        m_Streaks.push_back(s);
}

void CLayerDrawEffect002::Update()
{
    std::size_t kept = 0;
    // Survivors are copied down over removed streaks; kept never passes i, so no unread streak is
    // overwritten and the order stays.
    for (std::size_t i = 0; i < m_Streaks.size(); ++i)
    {
        EFFECTSTREAK& s = m_Streaks[i];
        // Tested before the move, so a streak stays in the list after its 50th move and goes on
        // the 51st update.
        if (s.life <= 0)
            continue;
        Move(s.c0, s.velocity);
        Move(s.c1, s.velocity);
        Move(s.c2, s.velocity);
        Move(s.c3, s.velocity);
        --s.life;
        // Raised after the move, so the first step uses the emitted speed: 10 units, then 11, then
        // 12.1.
        s.velocity = {s.velocity.x * 1.1f, s.velocity.y * 1.1f, s.velocity.z * 1.1f};
        m_Streaks[kept++] = s;
    }
    m_Streaks.resize(kept);
    const std::int64_t emits = layereffect::EmitsAt(m_Rate, m_Frame);
    // Stops at the cap instead of running through emissions that Emit would discard.
    for (std::int64_t i = 0; i < emits && m_Streaks.size() < layereffect::MAX_LIVE; ++i)
        Emit();
    ++m_Frame;
}

void CLayerDrawEffect002::Draw(Vexa::CGraphic& graphic)
{
    if (m_Streaks.empty() || m_Picture.IsLoading())
        return;
    layereffect::CEffectQuads quads;
    quads.Begin(m_Picture, m_Streaks.size());
    for (const EFFECTSTREAK& s : m_Streaks)
        quads.Add(s.c0, s.c1, s.c2, s.c3, 0xFFFFFFFFu);
    // The turn precedes the translation, so the axis runs through the effect's own origin; in the
    // other order the offset would be swung about it too.
    const Vexa::MATRIX4DF world = Vexa::MultiplyMatrix(Vexa::MakeRotationAxisMatrix(m_Axis, m_Angle),
                                                       Vexa::MakeTranslateMatrix(400.0f, 300.0f, 0.0f));
    quads.Draw(graphic, m_Picture, world, m_VertexShader, m_PixelShader);
}

bool CLayerDrawEffect002::IsLoading()
{
    return m_Picture.IsLoading();
}
