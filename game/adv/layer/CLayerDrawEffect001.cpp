/*
 * Emits drifting particles that fade in, move in a straight line, fade out once they pass a limit,
 * and are drawn as quads of one shared picture. Make builds the effect from routed values, either
 * through a preset or through the full list, and both ways end in Setup, which starts the picture
 * load and fills the scene with particles of different ages. After that each Update moves and
 * retires particles before emitting new ones, and Draw only reads the list. Mode 0 works along y
 * and mode 1 along z.
 */
#include "game/adv/layer/CLayerDrawEffect001.h"

#include "game/adv/layer/LayerEffects.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>

namespace
{
const char SOURCE[] = ".\\adv\\layer\\CLayerDrawEffect001.cpp";

// The fields after the number stand in the order of Setup's parameters, with alpha apart because
// Setup does not take it. The angle is already in radians and the speed is per update, unlike the
// script arguments, which are converted on routing.
struct PRESET
{
    int number;
    int x0, y0, z0, w, h, d;
    float speed, angle, size;
    int rate, mode, prewarm;
    std::uint8_t alpha;
};

constexpr float DOWN = -1.5707964f;
constexpr PRESET PRESETS[] = {
    {0, 0, 600, 0, 800, 0, 0, 1.0f, DOWN, 0.25f, -10, 0, 1000, 255},
    {1, -200, 800, 1000, 0, 0, -800, 1.0f, DOWN, 0.25f, -10, 0, 1000, 255},
    {2, 120, 600, 680, 10, -800, -780, 1.6f, DOWN, 0.5f, -100, 0, 1000, 255},
    {10, -100, 740, 900, 100, -740, -900, 1.0f, DOWN, 0.5f, -10, 0, 1000, 204},
    {11, -200, 740, 1000, 0, -540, -800, 1.0f, DOWN, 0.4f, -10, 0, 1000, 102},
    {12, -100, 800, 900, 100, -800, -900, 3.0f, DOWN, 1.0f, -60, 0, 300, 255},
};

// Searched by number, since the preset numbers have a gap and are not indices into the table. Null
// means there is no such preset.
const PRESET* FindPreset(int number)
{
    for (const PRESET& p : PRESETS)
        if (p.number == number)
            return &p;
    return nullptr;
}

Vexa::CLinearCounter<unsigned char> Fade(unsigned char start, unsigned char end, int step, int nowstep)
{
    Vexa::CLinearCounter<unsigned char> fade;
    fade.start = start;
    fade.end = end;
    fade.step = step;
    fade.nowstep = nowstep;
    return fade;
}
} // namespace

bool CLayerDrawEffect001::IsPreset(int preset)
{
    return FindPreset(preset) != nullptr;
}

// Returns null for an unknown preset, for 2 to 11 values and for a mode other than 0 or 1. The
// checks come before the object is made, so a refused set-up starts no picture load.
boost::shared_ptr<CLayerDrawEffect001> CLayerDrawEffect001::Make(const EFFECTSETUP& setup)
{
    const std::vector<EFFECTVALUE>& v = setup.values;
    if (v.size() == 1)
    {
        if (!IsPreset(v[0].i))
        {
            Vexa::CWarning(SOURCE, __LINE__) << "effect 1: no preset " << v[0].i;
            return {};
        }
        auto effect = boost::make_shared<CLayerDrawEffect001>();
        effect->SetPreset(v[0].i);
        return effect;
    }
    if (v.size() < 12)
        return {};
    const int mode = v[10].i;
    // Emit and Update treat whatever is not 0 as mode 1, so other modes have to be refused here.
    if (mode != 0 && mode != 1)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "effect 1: no mode " << mode;
        return {};
    }
    auto effect = boost::make_shared<CLayerDrawEffect001>();
    effect->Setup(v[0].i, v[1].i, v[2].i, v[3].i, v[4].i, v[5].i, v[6].f, v[7].f, v[8].f, v[9].i, mode,
                  v[11].i);
    // Must follow Setup, which puts alpha back to 255. A setting of 150 percent arrives as 382 and
    // is cut to 255.
    if (v.size() >= 13) // percent of 255, kept within a byte
        effect->SetAlpha(static_cast<std::uint8_t>(std::clamp(v[12].i, 0, 255)));
    return effect;
}

bool CLayerDrawEffect001::SetPreset(int preset)
{
    const PRESET* p = FindPreset(preset);
    if (!p)
        return false;
    Setup(p->x0, p->y0, p->z0, p->w, p->h, p->d, p->speed, p->angle, p->size, p->rate, p->mode, p->prewarm);
    m_Alpha = p->alpha;
    return true;
}

void CLayerDrawEffect001::Setup(int x0, int y0, int z0, int w, int h, int d, float speed, float angle,
                                float size, int rate, int mode, int prewarm)
{
    m_Picture.LoadFile(Vexa::String::FromASCII("adv\\effect\\001\\parts01.png"));
    m_X0 = x0;
    m_Y0 = y0;
    m_Z0 = z0;
    m_W = w;
    m_H = h;
    m_D = d;
    m_Speed = speed;
    m_Angle = angle;
    m_Size = size;
    m_Rate = rate;
    m_Mode = mode;
    m_Frame = 0;
    m_Alpha = 255;
    m_Particles.clear();
    // Only a negative rate, meaning one particle every so many frames, is prewarmed; a negative
    // prewarm length counts as 600 frames. The fields above must be set by now because Emit reads
    // them.
    if (rate < 0)
    {
        const std::int64_t length = prewarm < 0 ? 600 : prewarm;
        const std::int64_t every = layereffect::Magnitude(rate);
        std::int64_t tries = 0;
        // Goes from the oldest particle to the youngest: rate -10 with prewarm 1000 gives ages
        // 1000, 990 and so on down to 10, so 100 tries. The limit counts tries, including
        // particles that Emit drops.
        for (; tries * every < length; ++tries)
        {
            if (tries == MAX_PREWARM)
            {
                Vexa::CWarning(SOURCE, __LINE__) << "effect 1: prewarm of " << length << " frames every "
                                                 << every << " stopped after " << MAX_PREWARM << " particles";
                break;
            }
            Emit(static_cast<int>(length - tries * every));
        }
    }
    m_VertexShader.Create(4);
    m_PixelShader.Create(7);
}

// Makes a particle as if it had been emitted the given number of updates ago: it is placed at its
// start, moved ahead by age times its velocity, and kept only if it is still inside the limits.
void CLayerDrawEffect001::Emit(int age)
{
    EFFECTPARTICLE p;
    if (m_Mode == 0)
    {
        p.x = static_cast<float>(Vexa::GetRandomRange(m_X0 + m_W, m_X0));
        p.y = static_cast<float>(m_Y0);
        p.z = static_cast<float>(Vexa::GetRandomRange(m_Z0, m_Z0 + m_D));
        // A random deviation from -10 to just under 10 degrees, in steps of a thousandth of a
        // degree, added to the angle so that the particles do not fall in parallel.
        const int spread = static_cast<int>(Vexa::GetRandom32() % 20000u) - 10000;
        const float theta = m_Angle + static_cast<float>(spread) / 1000.0f * 0.017453292f;
        p.vx = std::cos(theta) * m_Speed;
        p.vy = std::sin(theta) * m_Speed;
        p.vz = 0.0f;
    }
    else
    {
        p.x = static_cast<float>(Vexa::GetRandomRange(m_X0 + m_W, m_X0));
        p.y = static_cast<float>(Vexa::GetRandomRange(m_Y0, m_Y0 + m_H));
        // Starts on one of the two z limits, chosen by the sign of the speed. The test at the end
        // includes both limits, so a particle of age 0 is not dropped there.
        p.z = static_cast<float>(m_Speed >= 0 ? m_Z0 + m_D : m_Z0);
        p.vx = 0.0f;
        p.vy = std::cos(m_Angle) * m_Speed;
        p.vz = std::sin(m_Angle) * m_Speed;
    }
    const float a = static_cast<float>(age);
    p.x += a * p.vx;
    p.y += a * p.vy;
    p.z += a * p.vz;
    // A fade-in takes 60 steps, so an older particle begins fully shown, while one of age 30
    // begins halfway through its fade.
    if (age >= 60)
    {
        p.fade = Fade(255, 255, 0, 0);
        p.state = EFFECTPARTICLE::STATE_SHOWN;
    }
    else
    {
        p.fade = Fade(0, 255, 60, age);
        p.state = EFFECTPARTICLE::STATE_FADEIN;
    }
    const bool kept = m_Mode == 0 ? p.y >= static_cast<float>(m_Y0 + m_H)
                                  : static_cast<float>(m_Z0) <= p.z && p.z <= static_cast<float>(m_Z0 + m_D);
    if (kept && m_Particles.size() < layereffect::MAX_LIVE)
        m_Particles.push_back(p);
}

void CLayerDrawEffect001::Update()
{
    const float bottom = static_cast<float>(m_Y0 + m_H);
    const float nearZ = static_cast<float>(m_Z0), farZ = static_cast<float>(m_Z0 + m_D);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Particles.size(); ++i)
    {
        EFFECTPARTICLE& p = m_Particles[i];
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        bool removed = false;
        // A change of state uses up the update, so the limits are first tested in the update after
        // the fade-in ends. A mode 1 particle therefore has time to move off the limit it started
        // on.
        switch (p.state)
        {
        case EFFECTPARTICLE::STATE_FADEIN:
            if (p.fade.IsEnd())
                p.state = EFFECTPARTICLE::STATE_SHOWN;
            else
                ++p.fade.nowstep;
            break;
        case EFFECTPARTICLE::STATE_SHOWN:
        {
            bool leaves;
            if (m_Mode == 0)
                leaves = m_Angle > 0 ? p.y > 1000.0f : p.y < bottom;
            else
                leaves = p.z <= nearZ || p.z >= farZ;
            if (leaves)
            {
                p.state = EFFECTPARTICLE::STATE_FADEOUT;
                p.fade = Fade(255, 0, 60, 0);
            }
            break;
        }
        default:
            if (p.fade.IsEnd())
                removed = true;
            else
                ++p.fade.nowstep;
            break;
        }
        if (!removed)
            m_Particles[kept++] = p;
    }
    m_Particles.resize(kept);
    const std::int64_t emits = layereffect::EmitsAt(m_Rate, m_Frame);
    // Emitted after the movement, so a new particle is first drawn at its starting point.
    // Particles still fading out count towards the limit as well.
    for (std::int64_t i = 0; i < emits && m_Particles.size() < layereffect::MAX_LIVE; ++i)
        Emit(0);
    ++m_Frame;
}

void CLayerDrawEffect001::Draw(Vexa::CGraphic& graphic)
{
    if (m_Picture.IsLoading() || m_Particles.empty())
        return;
    const Vexa::SIZE2DI size = m_Picture.GetSize();
    // Half the scaled size, since a particle's position is the centre of its quad: a picture 64
    // wide at size 0.25 gives 8.
    const float hw = static_cast<float>(size.w) * m_Size / 2.0f,
                hh = static_cast<float>(size.h) * m_Size / 2.0f;
    layereffect::CEffectQuads quads;
    quads.Begin(m_Picture, m_Particles.size());
    for (const EFFECTPARTICLE& p : m_Particles)
    {
        // The particle's fade scaled by the alpha of the whole effect: 128 with alpha 204 gives
        // 102. The product is divided by 255 so that it stays within the top byte of the colour.
        const std::uint32_t alpha = static_cast<std::uint32_t>(p.fade.GetValue()) * m_Alpha / 255u;
        quads.Add({p.x - hw, p.y + hh, p.z}, {p.x + hw, p.y + hh, p.z}, {p.x - hw, p.y - hh, p.z},
                  {p.x + hw, p.y - hh, p.z}, alpha << 24 | 0xFFFFFFu);
    }
    quads.Draw(graphic, m_Picture, Vexa::IdentityMatrix(), m_VertexShader, m_PixelShader);
}

bool CLayerDrawEffect001::IsLoading()
{
    return m_Picture.IsLoading();
}
