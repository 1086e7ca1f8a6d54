#pragma once
// The soldiers of Bomber: they march in from the right along five lanes, a normal one straight on, a
// cross one shifting a lane every 80 frames. The soldier list spawns them by a schedule of the clock,
// tests each against the bombs and reports the first that gets through to the bomber's line.

#include "game/minigame/IDrawObject.h"
#include "game/minigame/bomber/BomberTrace.h"

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"

#include <boost/shared_ptr.hpp>
#include <list>

class CBombManager;

enum SOLDIERSTATE : int
{
    SOLDIERSTATE_WALK = 0,
    SOLDIERSTATE_STOP = 1,
};

// The ground line of a lane (0 to 4 from the top).
inline float LaneY(int lane)
{
    return static_cast<float>(260 + 62 * lane);
}

class CSoldier : public IDrawObject
{
public:
    void Draw(Vexa::CGraphic& graphic) override;
    void GetPosition(int& x, int& y) override;
    virtual void Initialize() = 0;
    virtual void Update() = 0;
    virtual void OnDraw(Vexa::CGraphic&) {}

    // The hit box in the field.
    Vexa::RECT2DF GetBox() const;

    int m_State = SOLDIERSTATE_WALK;
    Vexa::CTexture* m_pSheet = nullptr;
    Vexa::CSpriteSSA* m_pWalk = nullptr;
    Vexa::RECT2DI m_HitBox{}; // relative to the position
    float m_X = 0, m_Y = 0;
    int m_Lane = 0;
    float m_Speed = 0;
    int m_FrameCount = 0;
};

class CSoldierNormal : public CSoldier
{
public:
    void Initialize() override;
    void Update() override;
};

class CSoldierCross : public CSoldier
{
public:
    static constexpr int WAIT = 80;

    void Initialize() override;
    void Update() override;

    int m_TargetLane = 0;
    int m_Wait = 0;
};

class CSoldierManager
{
public:
    using SOLDIERLIST = std::list<boost::shared_ptr<CSoldier>>;

    // Requests the sheet and the walks, then as Reset.
    void Initialize(bool schedule1);
    // No soldiers, stopped, the clock and the last lane -1.
    void Reset(bool schedule1);
    bool IsLoading();
    void Start() { m_Running = 1; }
    void AddNormal(int lane, float speed);
    void AddCross(int lane, float speed);
    void Update(CBombManager& bombs);
    bool IsBreakthrough();
    // The bombs in list order against a soldier's box, stopping at the first that hits it.
    static bool IsHitByBombs(const Vexa::RECT2DF& box, CBombManager& bombs);
    void Stop();

    int m_Running = 0;
    SOLDIERLIST m_Soldiers;
    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_NormalWalk;
    Vexa::CSpriteSSA m_CrossWalk;
    unsigned char m_Schedule1 = 0;
    int m_Clock = -1;
    int m_LastLane = -1;
    BomberTraceFunction m_Trace;

private:
    int NewLane();
    void Schedule0(int c);
    void Schedule1(int c);
    void Spawn(bool cross, int lane, int speedPerMille);
    void Add(const boost::shared_ptr<CSoldier>& soldier, Vexa::CSpriteSSA& walk, int lane, float speed);
};
