#pragma once
// The front yard, built from tables in the program: nine pictures, thirteen ground pieces, three
// rectangle and two polygon objects, a picture cycling through three frames on polygon 1 (cycle A) and
// on a ground polygon (cycle B), three front polygons and seven front pieces. CFieldMap01 is the yard by
// day, CFieldMap31 at night (the same tables on other pictures), both with an ambient loop that grows
// louder near one point; CFieldMapTittle is the title screen's backdrop: its own pictures, the six
// large ground tiles only, no front piece at (988, 465), no sound.

#include "game/field/location/CFieldMapBase.h"
#include "game/field/object/FieldMapPieces.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <array>
#include <vector>

class CFieldMapFrontYard : public CFieldMapBase
{
public:
    static constexpr Vexa::POINT2DI ORIGIN{1255, -619};
    static constexpr int SLOTS = 9;

    struct CYCLE
    {
        Vexa::CLinearCounter<int> counter;
        int count = 0; // completed cycles
        int GetFrame() const { return counter.GetValue(); }
        void Advance();
    };

    void Load() override;
    void Update() override;
    void DrawBack(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    void DrawFront(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    void ClampScroll(Vexa::POINT2DI& scroll) override;
    std::vector<IFieldObject*> GetObjects() override;
    bool IsLoading() override;

    // Polygon 1's points for a frame of cycle A, and the ground polygon's for a frame of cycle B.
    static std::vector<Vexa::POINT2DI> CyclePicturePoints(int frame);
    static std::vector<Vexa::POINT2DI> CycleGroundPoints(int frame);

    std::array<Vexa::CTextureFile, SLOTS> m_Textures;
    Vexa::POINT2DI m_Origin;
    std::vector<IFieldObject*> m_Objects;
    std::vector<CFieldObjectRect> m_Rects;
    std::vector<CFieldObjectPolygon> m_Polygons;
    CYCLE m_CycleA, m_CycleB;

    // The picture of each slot.
    virtual Vexa::mstring GetPictureName(int slot) const = 0;

protected:
    // The title's backdrop leaves out the ground strips and the front piece at (988, 465).
    virtual bool IsTitle() const { return false; }
};

// The yard of the game, by day and by night, with its ambient loop.
class CFieldMapYard : public CFieldMapFrontYard
{
public:
    static constexpr int LOUDEST_X = 1400, LOUDEST_Y = 980;

    void Load() override;
    void OnHeroMove(const Vexa::POINT2DI& hero) override;
    // The pictures, then the sound; at the first ready answer the loop starts at volume 0.
    bool IsLoading() override;

    // The ambient volume (0 to 5000) at a map point.
    static int AmbientVolume(const Vexa::POINT2DI& hero);

    Vexa::CSoundObject m_Sound;
    bool m_IsSoundStarted = false;
};

class CFieldMap01 : public CFieldMapYard
{
public:
    Vexa::mstring GetPictureName(int slot) const override;
};

class CFieldMap31 : public CFieldMapYard
{
public:
    Vexa::mstring GetPictureName(int slot) const override;
};

class CFieldMapTittle : public CFieldMapFrontYard
{
public:
    Vexa::mstring GetPictureName(int slot) const override;

protected:
    bool IsTitle() const override { return true; }
};
