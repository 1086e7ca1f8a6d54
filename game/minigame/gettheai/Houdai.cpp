/*
 * Carries a throw from its cannon's delay to bullets in flight. Each cannon's Update raises a
 * counter that starts below zero and, once it reaches 0, hands over to that class's Fire, which
 * appends bullets to the shared TAMALIST through the tama helpers and sets m_IsFinished after its
 * last planned shot. From then on a bullet needs nothing from its cannon: it moves by a fixed
 * velocity and leaves it to the caller to ask about hits and the screen's margins. The y axis
 * points down, so an angle of 90 degrees falls straight.
 */
#include "game/minigame/gettheai/Houdai.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphic.h"

#include <boost/make_shared.hpp>
#include <cmath>

using namespace Vexa;

namespace
{
struct KINDINFO
{
    RECT2DI source;
    POINT2DF centre;
    RECT2DI hitBox; // relative to the truncated position
};
// Counted from the centre, each hit box lies inside its picture. Kind 0 has its centre at (14,
// 13), so its box covers 4 to 24 across and 3 to 21 down of a 25 by 23 picture.
const KINDINFO KINDS[CTamaNormal::KINDS] = {
    {{150, 265, 25, 23}, {14, 13}, {-10, -10, 20, 18}}, {{150, 288, 25, 31}, {13, 18}, {-8, -11, 16, 22}},
    {{150, 319, 25, 43}, {14, 23}, {-10, -21, 20, 38}}, {{150, 362, 25, 28}, {12, 16}, {-8, -12, 16, 22}},
    {{417, 0, 105, 105}, {45, 56}, {-38, -52, 81, 93}}, {{417, 105, 105, 98}, {45, 51}, {-37, -48, 79, 90}},
    {{522, 0, 99, 122}, {51, 57}, {-41, -52, 83, 110}}, {{522, 122, 99, 68}, {58, 32}, {-27, -26, 53, 55}},
    {{522, 190, 99, 82}, {47, 42}, {-33, -37, 69, 72}},
};
const char* const SHEET = "mini\\aiget\\Parts1.png";
constexpr float DEGREE = 0.017453292f;

const KINDINFO& Kind(int kind)
{
    // A kind outside the table falls back to entry 0, so the index cannot leave the array.
    return KINDS[kind >= 0 && kind < CTamaNormal::KINDS ? kind : 0];
}
} // namespace

CTamaNormal::CTamaNormal(float x, float y, float vx, float vy, int kind)
    : m_X(x), m_Y(y), m_VX(vx), m_VY(vy), m_Kind(kind)
{
    m_Sheet.LoadFile(Mstr(SHEET));
}

void CTamaNormal::GetPosition(int& x, int& y)
{
    x = static_cast<int>(m_X);
    y = static_cast<int>(m_Y);
}

bool CTamaNormal::HitTest(int x, int y, int width, int height)
{
    const RECT2DI& box = Kind(m_Kind).hitBox;
    // For kind 0 at (100.7, 50.2) the box starts at (90, 40) and ends at (110, 58); a rectangle
    // starting at x 110 still counts as hit.
    const int left = static_cast<int>(m_X) + box.x, top = static_cast<int>(m_Y) + box.y;
    return left + box.w >= x && x + width >= left && top + box.h >= y && y + height >= top;
}

bool CTamaNormal::IsOutside()
{
    // Truncation goes toward zero, so -0.9 still counts as 0 and 900.9 as 900; a bullet is outside
    // from -1 or 901 on.
    const int x = static_cast<int>(m_X), y = static_cast<int>(m_Y);
    return x < 0 || x > 900 || y < 0 || y > 700;
}

void CTamaNormal::Move()
{
    m_X += m_VX;
    m_Y += m_VY;
}

void CTamaNormal::DrawBody(CGraphic& graphic)
{
    const KINDINFO& kind = Kind(m_Kind);
    graphic.DrawTexture(m_Sheet, POINT2DF{m_X, m_Y}, kind.source, kind.centre, 255);
}

namespace tama
{
void Add(TAMALIST& list, float vx, float vy, float x, float y, int kind)
{
    auto bullet = boost::make_shared<CTamaNormal>(x, y, vx, vy, kind);
    bullet->OnCreate();
    list.push_back(bullet);
}

void AddSingle(TAMALIST& list, float vx, float vy, float x, float y)
{
    Add(list, vx, vy, x, y, static_cast<int>(GetRandom32() & 3u));
}

void Velocity(float speed, float degrees, float& vx, float& vy)
{
    const float a = degrees * DEGREE;
    vx = speed * std::cos(a);
    vy = speed * std::sin(a);
}
} // namespace tama

// The random start spreads out cannons added together: -1 fires on the first update, -30 on the
// thirtieth.
IHoudai::IHoudai() : m_Counter(GetRandomRange(-1, -30)) {}

void IHoudai::Update(int x, int y, IDrawObject& target, TAMALIST& list)
{
    ++m_Counter;
    if (m_Counter < 0)
        return;
    if (m_Counter == 0)
    {
        const mstring name = GetShotSoundName();
        if (!name.empty())
        {
            m_ShotSound.Load(SOUNDTYPE_SE, name, false);
            m_ShotSound.Play(1);
        }
    }
    // The shots are counted by the growth of the list, so Fire may only append; removing bullets
    // inside it would falsify m_Fired.
    const std::size_t before = list.size();
    Fire(x, y, target, list);
    m_Fired += static_cast<int>(list.size() - before);
}

void CHoudaiNormal::Fire(int x, int y, IDrawObject& target, TAMALIST& list)
{
    if (m_Counter != 0)
        return;
    int tx = 0, ty = 0;
    target.GetPosition(tx, ty);
    float dx = static_cast<float>(tx - x), dy = static_cast<float>(ty - y);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Dividing by the length keeps the speed the same at every distance: an offset of (30, 40) has
    // length 50 and becomes (0.6, 0.8), which at speed 5 gives (3, 4).
    if (length > 0)
    {
        dx /= length;
        dy /= length;
    }
    else
    {
        dx = 0; // aimed from the target's own place: straight down
        dy = 1;
    }
    tama::AddSingle(list, dx * m_Speed, dy * m_Speed, static_cast<float>(x), static_cast<float>(y));
    m_IsFinished = true;
}

mstring CHoudaiNormal::GetShotSoundName()
{
    return Mstr("se\\投げ振り\\se0130500.wav");
}

void CHoudaiNormal2::Fire(int x, int y, IDrawObject&, TAMALIST& list)
{
    if (m_Counter != 0)
        return;
    tama::AddSingle(list, 0, m_Speed, static_cast<float>(x), static_cast<float>(y));
    m_IsFinished = true;
}

mstring CHoudaiNormal2::GetShotSoundName()
{
    return Mstr("se\\投げ振り\\se0130500.wav");
}

void CHoudaiNWay::Fire(int x, int y, IDrawObject&, TAMALIST& list)
{
    if (m_Counter != 0)
        return;
    for (int i = 0; i < m_Count; ++i)
    {
        float vx = 0, vy = 0;
        // The halving is an integer division. Five shots with a spread of 10 leave at 70, 80, 90,
        // 100 and 110 degrees, while four leave at 70 to 100, without a mirror of the first.
        tama::Velocity(m_Speed, 90 + m_Spread * static_cast<float>(i - m_Count / 2), vx, vy);
        tama::AddSingle(list, vx, vy, static_cast<float>(x), static_cast<float>(y));
    }
    m_IsFinished = true;
}

mstring CHoudaiNWay::GetShotSoundName()
{
    return Mstr("se\\投げ振り\\se0712500.wav");
}

void CHoudaiNWay2::Fire(int x, int y, IDrawObject&, TAMALIST& list)
{
    // Raised to at least 1 because the interval divides the counter below.
    const int interval = m_Interval > 0 ? m_Interval : 1;
    if (m_Counter % interval != 0)
        return;
    const int k = m_Counter / interval;
    float vx = 0, vy = 0;
    tama::Velocity(m_Speed, 90 + m_Spread * static_cast<float>(k - m_Count / 2), vx, vy);
    tama::AddSingle(list, vx, vy, static_cast<float>(x), static_cast<float>(y));
    // Five shots at an interval of 3 fall on counters 0, 3, 6, 9 and 12, and the last sets the
    // flag. The count must be at least 1 for this test to match. The flag does not stop the firing
    // itself; the turn continues as long as Update is called.
    if (k + 1 == m_Count)
        m_IsFinished = true;
}

mstring CHoudaiNWay2::GetShotSoundName()
{
    return Mstr("se\\投げ振り\\se0710400.wav");
}

void CHoudaiKyaaaa::Fire(int x, int y, IDrawObject& target, TAMALIST& list)
{
    if (m_Counter != 0)
        return;
    int tx = 0, ty = 0;
    target.GetPosition(tx, ty);
    // The middle bullet is aimed at the target, the others 20 and 40 degrees to either side. No
    // guard for a zero distance is needed, since atan2 of two zeros gives angle 0.
    const float base = std::atan2(static_cast<float>(ty - y), static_cast<float>(tx - x));
    const int kinds[5] = {8, 7, 7, 7, 6};
    for (int i = 0; i < 5; ++i)
    {
        const float a = base + 20 * DEGREE * static_cast<float>(i - 2);
        tama::Add(list, m_Speed * std::cos(a), m_Speed * std::sin(a), static_cast<float>(x),
                  static_cast<float>(y), kinds[i]);
    }
    m_IsFinished = true;
}

mstring CHoudaiKyaaaa::GetShotSoundName()
{
    return Mstr("se\\声\\v002010048.wav");
}

void CHoudaiHentai::Fire(int x, int y, IDrawObject&, TAMALIST& list)
{
    if (m_Counter != 0)
        return;
    tama::Add(list, 0, m_Speed, static_cast<float>(x - 45), static_cast<float>(y + 10), 4);
    tama::Add(list, 0, m_Speed, static_cast<float>(x + 45), static_cast<float>(y + 10), 5);
    m_IsFinished = true;
}

mstring CHoudaiHentai::GetShotSoundName()
{
    return Mstr("se\\声\\v002010042.wav");
}
