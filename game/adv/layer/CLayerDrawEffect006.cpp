/*
 * Runs a state machine, at most one change per Update: loading, slide, wait, burst, fade, where
 * the fade is never left. Each change prepares the counters, timer or fragments that the next
 * state steps. Setup only starts the loads and fixes the count; the icons are made once everything
 * has loaded. From then on Draw paints the veil, label, icons and fragments from those shared
 * values.
 */
#include "game/adv/layer/CLayerDrawEffect006.h"

#include "game/adv/layer/LayerEffects3To7.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

#include <cmath>

namespace
{
const char SOURCE[] = ".\\adv\\layer\\CLayerDrawEffect006.cpp";
constexpr int ICON_SIZE = 40;
constexpr int CELL = 10;
constexpr int FADE_FRAMES = 36;
constexpr int WAIT_FRAMES = 60;
constexpr int BURST_FRAMES = 180;
const Vexa::RECT2DI ICON{0, 0, ICON_SIZE, ICON_SIZE};
const Vexa::RECT2DI LABEL{40, 0, 160, 40};
} // namespace

void CLayerDrawEffect006::Setup(int count)
{
    m_Picture.LoadFile(Vexa::String::FromASCII("adv\\effect\\006\\Parts01.png"));
    m_BreakSound.Load(Vexa::SOUNDTYPE_SE, Vexa::String::FromASCII("se\\system\\se1121300.wav"), false);
    m_AppearSound.Load(Vexa::SOUNDTYPE_SE, Vexa::String::FromASCII("se\\system\\se1504800.wav"), false);
    if (count > MAX_COUNT)
    {
        Vexa::CWarning(SOURCE, __LINE__) << "icon row of " << count << " cut to " << MAX_COUNT;
        count = MAX_COUNT;
    }
    m_Count = count;
    m_State = STATE_LOADING;
}

void CLayerDrawEffect006::PlaySound(Vexa::CSoundObject& sound)
{
    sound.Play(1);
}

bool CLayerDrawEffect006::IsLoading()
{
    // All three are asked on every call, as two results are stored before || can cut the test
    // short.
    const bool picture = m_Picture.IsLoading();
    const bool breakSound = m_BreakSound.IsLoading();
    return m_AppearSound.IsLoading() || picture || breakSound;
}

void CLayerDrawEffect006::Burst(int x, int y)
{
    for (int i = 0; i < ICON_SIZE; i += CELL)
        for (int j = 0; j < ICON_SIZE; j += CELL)
        {
            // Offset of the cell's centre from the icon's: -15, -5, 5 or 15. It is never 0, so the
            // division by length is defined. The corner cell (-15, -15) has length 21.2 and nx
            // -0.707.
            const int lx = i + CELL / 2 - ICON_SIZE / 2, ly = j + CELL / 2 - ICON_SIZE / 2;
            const float length = std::sqrt(static_cast<float>(lx * lx + ly * ly));
            const float nx = static_cast<float>(lx) / length;
            EFFECTFRAGMENT f;
            f.x = static_cast<float>(x + lx);
            f.y = static_cast<float>(y + ly);
            // Sideways speed is 1 to 5 pixels a frame times nx, so pieces fly away from the
            // middle; the upward start of 8 to 15 does not depend on the cell.
            f.vx = static_cast<float>(Vexa::GetRandomRange(5000, 1000)) * nx / 1000;
            f.vy = static_cast<float>(Vexa::GetRandomRange(-8000, -15000)) / 1000;
            f.sx = i;
            f.sy = j;
            f.sw = CELL;
            f.sh = CELL;
            m_Fragments.push_back(f);
        }
}

void CLayerDrawEffect006::Update()
{
    switch (m_State)
    {
    case STATE_LOADING:
        if (IsLoading())
            return;
        m_State = STATE_SLIDE;
        m_Icons.clear();
        for (int k = 0; k < m_Count; ++k)
        {
            EFFECTICON icon;
            // The last icon is always centred at 772 and the row grows to the left: three icons
            // stand at 682, 727 and 772.
            icon.x = 817 - 45 * m_Count + 45 * k;
            icon.y = 67;
            icon.alpha = {255, 255, 0, 0};
            m_Icons.push_back(icon);
        }
        // Draw adds this to y: at -100 the icons' centres are at -33, wholly above the screen.
        m_Slide = {-100, 0, FADE_FRAMES, 0};
        PlaySound(m_AppearSound);
        m_Dim = {0, 127, FADE_FRAMES, 0};
        m_LabelAlpha = {255, 255, 0, 0};
        return;
    case STATE_SLIDE:
        StepEffectCounter(m_Dim);
        StepEffectCounter(m_Slide);
        if (m_Slide.IsEnd())
        {
            m_Timer = WAIT_FRAMES;
            m_State = STATE_WAIT;
        }
        return;
    case STATE_WAIT:
        --m_Timer;
        if (m_Timer > 0)
            return;
        m_State = STATE_BURST;
        m_Timer = BURST_FRAMES;
        // An empty row (a count below 1) has no icon to burst: the timings run on without it.
        if (!m_Icons.empty())
        {
            // The slide has ended at 0, so the stored position is where the icon is drawn. Burst
            // needs it before the erase removes the icon.
            Burst(m_Icons.front().x, m_Icons.front().y);
            m_Icons.erase(m_Icons.begin());
            PlaySound(m_BreakSound);
        }
        return;
    case STATE_BURST:
        for (EFFECTFRAGMENT& f : m_Fragments)
        {
            f.x += f.vx;
            f.y += f.vy;
            // Added after the move: a start of -15 climbs 15 + 14 + ... + 1 = 120 pixels before it
            // falls.
            f.vy += 1;
        }
        --m_Timer;
        // Lasts until the timer is below 0, so the fragments move 181 times. Even a start of -15
        // then ends 13575 pixels lower, far off the screen, so the fragments still listed during
        // the fade are out of sight.
        if (m_Timer >= 0)
            return;
        m_State = STATE_FADE;
        for (EFFECTICON& icon : m_Icons)
            icon.alpha = {255, 0, FADE_FRAMES, 0};
        // Starts from the veil's present value, so the darkness does not jump.
        m_Dim = {m_Dim.GetValue(), 0, FADE_FRAMES, 0};
        m_LabelAlpha = {255, 0, FADE_FRAMES, 0};
        return;
    default:
        for (EFFECTICON& icon : m_Icons)
            StepEffectCounter(icon.alpha);
        StepEffectCounter(m_Dim);
        StepEffectCounter(m_LabelAlpha);
        return;
    }
}

void CLayerDrawEffect006::Draw(Vexa::CGraphic& graphic)
{
    if (m_State == STATE_LOADING)
        return;
    const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    const Vexa::COLOR_A8R8G8B8 veil{0, 0, 0, byte(m_Dim.GetValue())};
    // Painted first, so the veil darkens what lies beneath it and not the label, icons or
    // fragments.
    graphic.FillTransformed({0, 0, 800, 600}, {0, 0}, {1, 1}, 0, {0, 1, 0}, veil, veil, veil, veil);
    const float s = static_cast<float>(m_Slide.GetValue());
    graphic.DrawTexture(m_Picture, {635, s + 10}, LABEL, {0, 0}, byte(m_LabelAlpha.GetValue()));
    for (const EFFECTICON& icon : m_Icons)
        graphic.DrawTexture(m_Picture, {static_cast<float>(icon.x), static_cast<float>(icon.y) + s}, ICON,
                            {20, 20}, byte(icon.alpha.GetValue()));
    for (const EFFECTFRAGMENT& f : m_Fragments)
        graphic.DrawTexture(m_Picture, {f.x, f.y}, {f.sx, f.sy, f.sw, f.sh},
                            {static_cast<float>(f.sw) / 2, static_cast<float>(f.sh) / 2}, 255);
}
