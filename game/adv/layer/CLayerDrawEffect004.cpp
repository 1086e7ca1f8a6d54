/*
 * Keeps a list of strips that move along z at constant speed, with a random pause between new
 * ones. Update moves and drops strips, then either counts the pause down or adds one; Draw gets
 * each strip's matrix from LineWorld. Both do nothing until the picture has loaded.
 */
#include "game/adv/layer/CLayerDrawEffect004.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/MatrixMath.h"

namespace
{
constexpr float QUARTER_TURN = 1.5707964f;
const Vexa::RECT2DI STRIP{0, 0, 124, 6};

// A thousandth of a random integer, as a fraction.
float Thousandths(int value)
{
    return static_cast<float>(value) / 1000;
}
} // namespace

void CLayerDrawEffect004::Setup()
{
    m_Picture.LoadFile(Vexa::String::FromASCII("adv\\effect\\004\\Parts01.png"));
    m_Timer = 0;
    m_Lines.clear();
}

void CLayerDrawEffect004::Update()
{
    if (IsLoading())
        return;
    std::size_t kept = 0;
    for (EFFECTLINE& line : m_Lines)
    {
        // Tested before the move, so a strip passes the limit once: from 300 at 20 a frame it is
        // at -1000 after 65 moves, at -1020 after 66, and goes on the next update.
        if (line.z < REMOVE_DEPTH)
            continue;
        line.z += line.speed;
        m_Lines[kept++] = line;
    }
    m_Lines.resize(kept);

    if (m_Timer > 0)
    {
        --m_Timer;
        return;
    }
    EFFECTLINE line;
    line.x = static_cast<float>(Vexa::GetRandomRange(800, 0));
    line.y = static_cast<float>(Vexa::GetRandomRange(600, 0));
    line.z = static_cast<float>(Vexa::GetRandomRange(600, 300));
    line.length = Thousandths(Vexa::GetRandomRange(1500, 800));
    line.width = Thousandths(Vexa::GetRandomRange(800, 500));
    line.speed = -Thousandths(Vexa::GetRandomRange(20000, 10000));
    m_Lines.push_back(line);
    // A pause of 5 uses up five updates, and the sixth adds the next strip.
    m_Timer = Vexa::GetRandomRange(20, 5);
}

Vexa::MATRIX4DF CLayerDrawEffect004::LineWorld(const EFFECTLINE& line)
{
    using namespace Vexa;
    // Scaling has to come first: the turns lay the length along z, where the scale's 0 would
    // flatten it.
    MATRIX4DF m = MakeScaleMatrix(line.length, line.width, 0);
    m = MultiplyMatrix(m, MakeRotationAxisMatrix({0, 0, 1}, QUARTER_TURN));
    m = MultiplyMatrix(m, MakeRotationAxisMatrix({1, 0, 0}, QUARTER_TURN));
    return MultiplyMatrix(m, MakeTranslateMatrix(line.x - 0.5f, line.y + 0.5f, line.z));
}

void CLayerDrawEffect004::Draw(Vexa::CGraphic& graphic)
{
    if (IsLoading())
        return;
    const Vexa::COLOR_A8R8G8B8 white{255, 255, 255, 255};
    for (const EFFECTLINE& line : m_Lines)
        graphic.DrawTexture3DMatrix(m_Picture, LineWorld(line), STRIP, {62, 3, 0}, white, white, white,
                                    white);
}

bool CLayerDrawEffect004::IsLoading()
{
    return m_Picture.IsLoading();
}
