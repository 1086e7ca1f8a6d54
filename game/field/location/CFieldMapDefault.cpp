/*
 * Shows a location through its piece set: ground pieces before the characters, objects handed out
 * for sorting among them, and the last pieces on top. The scroll point is subtracted when drawing
 * and is kept inside the scroll area by ClampScroll. Load starts the frame counter at 0 and Update
 * advances it, which gives CFieldMap15 the pace of its animations.
 */
#include "game/field/location/CFieldMapDefault.h"

#include "vexa/Graphic/CGraphic.h"

void ClampScrollToArea(Vexa::POINT2DI& scroll, const Vexa::RECT2DI& area)
{
    // For an area from x = 100 with width 1000, a scroll of 50 becomes 100, and one of 400 becomes
    // 300, since 400 + 800 passes the right edge at 1100. The area has to be at least as large as
    // the view for both bounds to hold.
    if (scroll.x < area.x)
        scroll.x = area.x;
    else if (area.x + area.w < scroll.x + CFieldMapBase::VIEW_W)
        scroll.x = area.x + area.w - CFieldMapBase::VIEW_W;
    if (scroll.y < area.y)
        scroll.y = area.y;
    else if (area.y + area.h < scroll.y + CFieldMapBase::VIEW_H)
        scroll.y = area.y + area.h - CFieldMapBase::VIEW_H;
}

CFieldMapDefault::CFieldMapDefault(const Vexa::POINT2DI& origin, const Vexa::SIZE2DI& size,
                                   const Vexa::mstring& path)
    : m_Path(path), m_Origin(origin), m_ScrollArea{origin.x, origin.y, size.w, size.h}
{
}

CFieldMapDefault::CFieldMapDefault(const Vexa::RECT2DI& scrollArea, const Vexa::POINT2DI& origin,
                                   const Vexa::mstring& path)
    : m_Path(path), m_Origin(origin), m_ScrollArea(scrollArea)
{
}

void CFieldMapDefault::Load()
{
    m_FrameCounter = 0;
    m_Pieces.Load(m_Path, m_Origin);
}

void CFieldMapDefault::Update()
{
    ++m_FrameCounter;
}

void CFieldMapDefault::DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    m_Pieces.DrawGround(graphic, scroll);
}

void CFieldMapDefault::DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    m_Pieces.DrawLast(graphic, scroll);
}

void CFieldMapDefault::ClampScroll(Vexa::POINT2DI& scroll)
{
    ClampScrollToArea(scroll, m_ScrollArea);
}

std::vector<IFieldObject*> CFieldMapDefault::GetObjects()
{
    // The caller gets its own list of pointers and can sort it without changing the order in the
    // set.
    return m_Pieces.m_Objects;
}

bool CFieldMapDefault::IsLoading()
{
    return m_Pieces.IsLoading();
}

void CFieldMap13::DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    const Vexa::COLOR_A8R8G8B8 sky{255, 207, 59, 255};
    const Vexa::COLOR_A8R8G8B8 white{255, 255, 255, 255};
    const Vexa::VECTOR3DF axis{0, 0, 1};
    // Screen coordinates without the scroll keep the sky still while the map moves. The gradient
    // fills rows 0 to 299 and plain white rows 300 to 399; the ground is drawn afterwards and
    // covers both where it has pieces.
    graphic.FillTransformed(Vexa::RECT2DF{0, 0, 800, 300}, Vexa::POINT2DF{0, 0}, Vexa::SIZE2DF{1, 1}, 0.0f,
                            axis, sky, sky, white, white);
    graphic.FillTransformed(Vexa::RECT2DF{0, 300, 800, 100}, Vexa::POINT2DF{0, 0}, Vexa::SIZE2DF{1, 1}, 0.0f,
                            axis, white, white, white, white);
    m_Pieces.DrawGround(graphic, scroll);
}

void CFieldMap15::DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    static const Vexa::RECT2DI first[3] = {{0, 488, 200, 120}, {0, 608, 200, 120}, {0, 728, 200, 120}};
    static const Vexa::RECT2DI second[3] = {{440, 0, 584, 300}, {440, 300, 584, 300}, {440, 300, 584, 300}};
    m_Pieces.DrawGround(graphic, scroll);
    Vexa::CTextureFile* texture = m_Pieces.GetTexture(6);
    // Without the texture the ground is still drawn and just the animations are left out.
    if (!texture)
        return;
    // The result is 0 to 2 and so fits both tables: counter 50 gives frame 2, counter 60 frame 0
    // again.
    const int n = GetAnimationFrame();
    const auto at = [&](int x, int y)
    {
        // Places are given relative to the map's origin: with origin (0, 0) and scroll (100, 50),
        // the point (789, 603) is drawn at (689, 553).
        return Vexa::POINT2DF{static_cast<float>(m_Origin.x + x - scroll.x),
                              static_cast<float>(m_Origin.y + y - scroll.y)};
    };
    graphic.DrawTexture(*texture, at(48, 231), first[n], Vexa::POINT2DF{0, 0}, 255);
    graphic.DrawTexture(*texture, at(789, 603), second[n], Vexa::POINT2DF{0, 0}, 255);
}
