/*
 * Draws map places from a piece set and lays one more picture over them, whose strength follows
 * the hero's position. Load reads the pieces and sets the zone and a resting fade, so it has to
 * come before the updates and draws. Update hands FollowHero a zone test and two fade targets;
 * FollowHero steps the counter and restarts it at a zone crossing. DrawFront then turns the
 * counter's value into the alpha of texture number 8, after the last-drawn pieces.
 */
#include "game/field/location/CFieldMapFade.h"

#include "game/field/chara/IFieldContext.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CGraphic.h"

namespace
{
constexpr int FADE_FRAMES = 60;

Vexa::POINT2DF OriginOnScreen(const Vexa::POINT2DI& scroll)
{
    // With the scroll at (1500, -500) the origin lands at (-245, -119) on the screen.
    return Vexa::POINT2DF{static_cast<float>(CFieldMapFade::ORIGIN.x - scroll.x),
                          static_cast<float>(CFieldMapFade::ORIGIN.y - scroll.y)};
}

std::uint8_t Alpha(int value)
{
    // Without the limits the cast would wrap: 256 would become 0 and -1 would become 255.
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}
} // namespace

void CFieldMapFade::Load()
{
    m_Pieces.Load(GetPath(), ORIGIN);
    m_ZoneState = 1;
    const int value = InitialFade();
    // Start and end are equal, so the value rests until the first crossing. InitialFade matches
    // the subclass's zone 1 target (0 in the corridor, 255 in the club building); a hero who
    // starts in zone 0 sets off a fade at the first update.
    m_Fade = Vexa::CLinearCounter<int>{value, value, 0, 0};
}

void CFieldMapFade::DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    graphic.ClearColor(GroundColour());
    m_Pieces.DrawGround(graphic, scroll);
}

bool CFieldMapFade::GetHero(Vexa::POINT2DI& hero) const
{
    if (!m_pGameRoutine)
        return false;
    hero = m_pGameRoutine->GetHeroPoint();
    return true;
}

void CFieldMapFade::FadeTo(int end)
{
    m_Fade = Vexa::CLinearCounter<int>{m_Fade.GetValue(), end, FADE_FRAMES, 0};
}

void CFieldMapFade::FollowHero(bool (*inZone0)(const Vexa::POINT2DI&), int fadeInZone0, int fadeInZone1)
{
    // Stepped before the hero is looked up, so a running fade goes on even without a game routine.
    if (!m_Fade.IsEnd()) // a finished fade stays finished, however long the hero waits
        ++m_Fade.nowstep;
    Vexa::POINT2DI hero;
    if (!GetHero(hero))
        return;
    const bool zone0 = inZone0(hero);
    // Comparing with the stored zone starts a fade at the crossing alone; restarting it on each
    // frame would keep it from reaching its end.
    if (m_ZoneState == 1 && zone0)
    {
        m_ZoneState = 0;
        FadeTo(fadeInZone0);
    }
    else if (m_ZoneState == 0 && !zone0)
    {
        m_ZoneState = 1;
        FadeTo(fadeInZone1);
    }
}

void CFieldMapCorridor::Update()
{
    // Out of the corner the light fades in; back in the corner it fades out.
    FollowHero([](const Vexa::POINT2DI& hero) { return !IsInCorner(hero); }, 255, 0);
}

void CFieldMapCorridor::DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    m_Pieces.DrawLast(graphic, scroll);
    if (!DrawsLight())
        return;
    Vexa::CTextureFile* light = m_Pieces.GetTexture(8);
    if (!light)
        return;
    graphic.m_BlendState = Vexa::CGraphic::BLENDSTATE_ADD;
    // The 200 by 150 cut is enlarged nine times, to 1800 by 1350 pixels.
    graphic.DrawTextureScaled(*light, OriginOnScreen(scroll), Vexa::RECT2DI{816, 856, 200, 150},
                              Vexa::POINT2DF{0, 0}, Alpha(m_Fade.GetValue()), Vexa::SIZE2DF{9, 9});
    // The blend state belongs to the shared graphic object, so leaving it additive would brighten
    // whatever is drawn next.
    graphic.m_BlendState = Vexa::CGraphic::BLENDSTATE_NORMAL;
}

void CFieldMapCorridor::ClampScroll(Vexa::POINT2DI& scroll)
{
    // The far stops are written out as numbers: 2180 is 2980 - 800 and 180 is 780 - 600, so they
    // go with a view of 800 by 600 and must change along with VIEW_W and VIEW_H.
    if (scroll.x < 1260)
        scroll.x = 1260;
    else if (scroll.x + VIEW_W > 2980)
        scroll.x = 2180;
    if (scroll.y < -600)
        scroll.y = -600;
    else if (scroll.y + VIEW_H > 780)
        scroll.y = 180;
    // The corridor is no plain rectangle, so two ends are cut further, after y has its final
    // value: (1500, 160) becomes (1844, 160), and (1900, -580) becomes (1728, -580).
    if (scroll.y > 144 && scroll.x < 1844)
        scroll.x = 1844;
    if (scroll.y < -540 && scroll.x > 1728)
        scroll.x = 1728;
}

Vexa::mstring CFieldMap04::GetPath() const
{
    return Vexa::Mstr("field\\04廊下2F\\MapObject.txt");
}

Vexa::mstring CFieldMap21::GetPath() const
{
    return Vexa::Mstr("field\\21廊下2F_script421\\MapObject.txt");
}

Vexa::mstring CFieldMap34::GetPath() const
{
    return Vexa::Mstr("field\\34廊下2F夜\\MapObject.txt");
}

Vexa::mstring CFieldMap16::GetPath() const
{
    return Vexa::Mstr("field\\16部室棟\\MapObject.txt");
}

bool CFieldMap16::IsUnderRoof(const Vexa::POINT2DI& hero)
{
    // Left and top edges belong to a zone, right and bottom edges do not: at y = 1096 the second
    // zone has ended and the third begins, without a gap.
    static const Vexa::RECT2DI zones[] = {
        {624, 624, 752, 184}, {1160, 800, 272, 296}, {1240, 1096, 192, 360}};
    for (const Vexa::RECT2DI& z : zones)
        if (hero.x >= z.x && hero.x < z.x + z.w && hero.y >= z.y && hero.y < z.y + z.h)
            return true;
    return false;
}

void CFieldMap16::Update()
{
    // Under the roof it turns half transparent; away from it, opaque again.
    FollowHero(&IsUnderRoof, 128, 255);
}

void CFieldMap16::DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    m_Pieces.DrawLast(graphic, scroll);
    if (Vexa::CTextureFile* roof = m_Pieces.GetTexture(8))
        graphic.DrawTextureScaled(*roof, OriginOnScreen(scroll), Vexa::RECT2DI{0, 0, 800, 570},
                                  Vexa::POINT2DF{0, 0}, Alpha(m_Fade.GetValue()), Vexa::SIZE2DF{2, 1});
}

void CFieldMap16::ClampScroll(Vexa::POINT2DI& scroll)
{
    ClampScrollToArea(scroll, Vexa::RECT2DI{ORIGIN.x, ORIGIN.y, 1600, 1200});
}
