#pragma once
// The places whose picture follows the hero: the second-floor corridor in three versions (a light laid
// additively over the corridor fades out while the hero stands in its corner; the night version runs
// the fade without drawing it) and the club building (its roof turns half transparent while the hero
// walks under it). Each reads its own "MapObject.txt" at the draw origin (1255, -619).

#include "game/field/location/CFieldMapBase.h"
#include "game/field/location/CFieldMapPieceSet.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Color.h"

class CFieldMapFade : public CFieldMapBase
{
public:
    static constexpr Vexa::POINT2DI ORIGIN{1255, -619};

    void Load() override;
    void DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    std::vector<IFieldObject*> GetObjects() override { return m_Pieces.m_Objects; }
    bool IsLoading() override { return m_Pieces.IsLoading(); }

    virtual Vexa::mstring GetPath() const = 0;

    CFieldMapPieceSet m_Pieces;
    int m_ZoneState = 0;
    Vexa::CLinearCounter<int> m_Fade;

protected:
    // The fade's value when the place is loaded, and the colour the ground is cleared to.
    virtual int InitialFade() const = 0;
    virtual Vexa::COLOR_R8G8B8 GroundColour() const { return Vexa::COLOR_R8G8B8{24, 27, 35}; }
    // The hero's map point; false without a game routine.
    bool GetHero(Vexa::POINT2DI& hero) const;
    // Restarts the fade from the value reached toward a new end over 60 frames.
    void FadeTo(int end);
    // One frame of the fade, then the zone by the hero's point: zone 1 (where the place starts) turns to
    // zone 0 when the test holds, fading toward fadeInZone0; zone 0 back to 1 when it fails.
    void FollowHero(bool (*inZone0)(const Vexa::POINT2DI&), int fadeInZone0, int fadeInZone1);
};

// The corridor's common bodies: fade update by the corner, the light overlay, the corridor bounds.
class CFieldMapCorridor : public CFieldMapFade
{
public:
    void Update() override;
    void DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    void ClampScroll(Vexa::POINT2DI& scroll) override;
    static bool IsInCorner(const Vexa::POINT2DI& hero) { return hero.x <= 840 && hero.y >= 680; }

protected:
    int InitialFade() const override { return 0; }
    virtual bool DrawsLight() const { return true; }
};

class CFieldMap04 : public CFieldMapCorridor
{
public:
    Vexa::mstring GetPath() const override;
};

class CFieldMap21 : public CFieldMapCorridor
{
public:
    Vexa::mstring GetPath() const override;
};

class CFieldMap34 : public CFieldMapCorridor
{
public:
    Vexa::mstring GetPath() const override;

protected:
    Vexa::COLOR_R8G8B8 GroundColour() const override { return Vexa::COLOR_R8G8B8{0, 0, 0}; }
    bool DrawsLight() const override { return false; }
};

class CFieldMap16 : public CFieldMapFade
{
public:
    void Update() override;
    void DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    void ClampScroll(Vexa::POINT2DI& scroll) override;
    Vexa::mstring GetPath() const override;
    static bool IsUnderRoof(const Vexa::POINT2DI& hero);

protected:
    int InitialFade() const override { return 255; }
};
