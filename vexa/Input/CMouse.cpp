/*
 * Reads the mouse driver once per frame and maps the cursor from the source rectangle to the
 * destination rectangle. Initialize sizes the position and button tables from the driver, and both
 * rectangles should be set before the mapped position is used. UpdateFrame keeps the raw position
 * for IsRawPositionInSourceRect and the former positions for comparison, then steps the buttons.
 * ToClient maps the other way.
 */
#include "vexa/Input/CMouse.h"

#include "vexa/Auxiliary/ThreadCheck.h"
namespace Vexa
{

CMouse::~CMouse()
{
    // The driver is shared, so reset alone need not destroy it; Finalize is called explicitly.
    if (m_Driver)
        m_Driver->Finalize();
    m_Driver.reset();
}

void CMouse::Initialize(const boost::shared_ptr<IMouseDriver>& driver)
{
    m_Driver = driver;
    const int positions = driver ? driver->GetPositionCount() : 0;
    const int buttons = driver ? driver->GetButtonCount() : 0;
    m_Positions.assign(static_cast<std::size_t>(positions > 0 ? positions : 0), 0);
    m_PreviousPositions = m_Positions;
    m_Buttons.assign(static_cast<std::size_t>(buttons > 0 ? buttons : 0), BUTTONSTATE());
}

void CMouse::SetSourceRect(int left, int top, int width, int height)
{
    m_Source[0] = left;
    m_Source[1] = top;
    m_Source[2] = width;
    m_Source[3] = height;
}

void CMouse::SetDestinationRect(int left, int top, int width, int height)
{
    m_Destination[0] = left;
    m_Destination[1] = top;
    m_Destination[2] = width;
    m_Destination[3] = height;
}

void CMouse::ToClient(int x, int y, int& clientX, int& clientY) const
{
    clientX = x;
    clientY = y;
    // With any size at zero there is no scale to invert, and the point is returned unchanged.
    if (m_Source[2] == 0 || m_Source[3] == 0 || m_Destination[2] == 0 || m_Destination[3] == 0)
        return;
    // The inverse of the truncating division of UpdateFrame, rounded toward the larger side.
    const auto back = [](long long p, long long from, long long size, long long source, long long to)
    {
        // With source width 300, destination width 200 and both starting at 0, x = 1 gives 300 /
        // 200, rounded up to 2. UpdateFrame maps 2 to 400 / 300 = 1 again, whereas 1 would map to
        // 0.
        const long long q = (p - to) * source;
        const long long r = q >= 0 ? (q + size - 1) / size : -((-q) / size);
        return static_cast<int>(r + from);
    };
    clientX = back(x, m_Source[0], m_Destination[2], m_Source[2], m_Destination[0]);
    clientY = back(y, m_Source[1], m_Destination[3], m_Source[3], m_Destination[1]);
}

bool CMouse::IsRawPositionInSourceRect() const
{
    // 64-bit sums: a rectangle near the int limits must not wrap.
    const long long left = m_Source[0], top = m_Source[1];
    return m_RawX >= left && m_RawX < left + m_Source[2] && m_RawY >= top && m_RawY < top + m_Source[3];
}

void CMouse::UpdateFrame()
{
    VEXA_EXPECT_THREAD(Game);
    if (!m_Driver)
        return;
    m_PreviousPositions = m_Positions;
    std::vector<int> positions = m_Positions;
    MouseButtonBits bits;
    m_Driver->GetState(positions, bits);
    // Guarantees that entries 0 and 1 exist even if the driver reports fewer positions; the extra
    // ones are cut off again below.
    positions.resize(m_Positions.size() < 3 ? 3 : m_Positions.size());
    m_RawX = positions[0];
    m_RawY = positions[1];
    // A source area without size (a minimised window) maps nothing: the cursor stays where it was.
    if (m_Source[2] != 0 && m_Source[3] != 0)
    {
        // With source width 1280 and destination width 640, both from 0, raw 801 becomes 400. The
        // product is formed in 64 bits to avoid overflow.
        positions[0] =
            static_cast<int>(static_cast<long long>(m_RawX - m_Source[0]) * m_Destination[2] / m_Source[2]) +
            m_Destination[0];
        positions[1] =
            static_cast<int>(static_cast<long long>(m_RawY - m_Source[1]) * m_Destination[3] / m_Source[3]) +
            m_Destination[1];
    }
    else
    {
        positions[0] = At(m_PreviousPositions, 0);
        positions[1] = At(m_PreviousPositions, 1);
    }
    positions.resize(m_Positions.size());
    m_Positions = positions;
    for (std::size_t i = 0; i < m_Buttons.size(); ++i)
        StepButtonState(m_Buttons[i], i < bits.size() && bits.test(i));
}

} // namespace Vexa
