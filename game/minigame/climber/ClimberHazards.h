#pragma once
// The building of the climbing game and what it throws at the climber: the window grid built row by row
// as the view rises (windows that rattle, open and sometimes pour a bucket of water), wall patches that
// crumble and shed a rock, objects falling from above and clouds that drop a lightning bolt when they
// pass over him. World y points up from the bottom of the building; the view keeps the height h shown at
// the bottom edge, so a world point is drawn at (x, 600 - (y - h)). Clouds alone live on the screen.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <list>

namespace Vexa
{
class CGraphic;
} // namespace Vexa

class CSceneMinigameBase;

namespace climber
{
constexpr int COLUMNS = 6;
constexpr int TOTAL_ROWS = 18;
constexpr float GOAL_HEIGHT = 3000.0f;
constexpr float ColumnX(int column)
{
    return 200.0f + 80.0f * static_cast<float>(column);
}
constexpr float RowY(int row)
{
    return 30.0f + 200.0f * static_cast<float>(row);
}
// Rectangles (x, y, w, h) overlap unless one lies entirely to one side of the other; touching edges
// count as overlap.
bool Overlaps(const Vexa::RECT2DF& a, const Vexa::RECT2DF& b);
} // namespace climber

class CClimbView
{
public:
    void Initialize();
    float ScreenY(float worldY) const { return 600.0f - (worldY - m_Height); }
    bool IsRising() const { return m_Height < m_GoalHeight; }

    float m_Height = 0.0f;
    float m_GoalHeight = climber::GOAL_HEIGHT;
    Vexa::CTextureFile m_Background;
    int m_TotalRows = climber::TOTAL_ROWS;
    int m_RowsBuilt = 0;
};

class CClimbObject
{
public:
    virtual ~CClimbObject();
    virtual void Draw(Vexa::CGraphic& graphic, const CClimbView& view) = 0;
};

enum CASEMENTSTATE : int
{
    CASEMENTSTATE_CLOSED = 0,
    CASEMENTSTATE_RATTLE = 1,
    CASEMENTSTATE_OPEN = 2, // opening, then open for its hold
    CASEMENTSTATE_CLOSE = 3,
    CASEMENTSTATE_GOAL = 4,
};

class CCasement : public CClimbObject
{
public:
    void Update();
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view) override;

    int m_State = CASEMENTSTATE_CLOSED;
    Vexa::CTexture* m_pSheet = nullptr;
    float m_X = 0.0f, m_Y = 0.0f; // the sill point
    int m_FrameCount = 0;
    int m_Hold = 0;
    int m_Open = 0; // how far the lower pane is raised, 0 to 50
};

class CWater : public CClimbObject
{
public:
    void Update();
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view) override;
    bool IsPouring() const { return m_FrameCount >= 150; }

    Vexa::CTexture* m_pSheet = nullptr;
    float m_BucketX = 0.0f, m_BucketY = 0.0f;
    float m_StreamX = 0.0f, m_StreamY = 0.0f;
    Vexa::RECT2DI m_StreamSource{212, 527, 60, 20};
    int m_FrameCount = 0;
    float m_Alpha = 0.0f;
    float m_Angle = 0.0f; // degrees
    bool m_Hit = false;
};

class CFall : public CClimbObject
{
public:
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view) override;
    float CentreY() const { return m_Kind == 0 ? 42.0f : 75.0f; }

    Vexa::CTexture* m_pSheet = nullptr;
    float m_X = 0.0f, m_Y = 0.0f;
    float m_Speed = 0.0f; // pixels a frame downward
    int m_Kind = 0;
};

class CThunder : public CClimbObject
{
public:
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view) override;

    Vexa::CTexture* m_pSheet = nullptr;
    float m_X = 0.0f, m_Y = 0.0f;
};

enum CLOUDSTATE : int
{
    CLOUDSTATE_DRIFT = 0,
    CLOUDSTATE_FLASH = 1,
};

class CCloud : public CClimbObject
{
public:
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view) override;
    // Whether a drifting cloud that has not fired yet stands over the climber at world (cx, cy): he is on
    // the screen, more than 30 pixels below it, and its x within [cx - 3, cx + 3).
    bool IsOver(const CClimbView& view, float cx, float cy) const;
    int SourceX() const;

    int m_State = CLOUDSTATE_DRIFT;
    Vexa::CTexture* m_pSheet = nullptr;
    float m_X = 0.0f, m_Y = 0.0f; // screen coordinates
    bool m_Leftward = false;
    bool m_Fired = false;
    int m_FrameCount = 0;
};

class CWall : public CClimbObject
{
public:
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view) override;

    Vexa::CTexture* m_pSheet = nullptr;
    float m_X = 0.0f, m_Y = 0.0f;
    Vexa::RECT2DI m_Source{0, 468, 71, 64};
    bool m_Hit = false;
};

class CRock : public CClimbObject
{
public:
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view) override;

    Vexa::CTexture* m_pSheet = nullptr;
    float m_X = 0.0f, m_Y = 0.0f;
    int m_FrameCount = 0;
};

class CCasementManager
{
public:
    static constexpr int WAITING = 0, BUILD = 1, RUNNING = 2;

    void Initialize();
    void Start();
    bool IsLoading();
    void Update(CClimbView& view);
    void DrawWindows(Vexa::CGraphic& graphic, const CClimbView& view);
    void DrawWater(Vexa::CGraphic& graphic, const CClimbView& view);
    bool IsHit(const Vexa::RECT2DF& handBox) const;
    bool IsWaterHit(const Vexa::RECT2DF& headBox);
    bool IsGoal(const CClimbView& view, const Vexa::RECT2DF& handBox) const;

    void AddRow(int row);
    void AddGoal(int row);
    void AddWater(float x, float y);
    void RemoveBottomRow();
    void OpenRandomWindow(const CClimbView& view);
    // The frames between two openings at this many built rows.
    static int OpeningPeriod(int rowsBuilt);

    int m_State = BUILD;
    std::list<boost::shared_ptr<CCasement>> m_Windows; // oldest first
    std::list<boost::shared_ptr<CWater>> m_Water;
    Vexa::CTextureFile m_Sheet;
    int m_FrameCount = 0;
    const CSceneMinigameBase* m_pTrace = nullptr;
};

class CWallManager
{
public:
    void Initialize();
    bool IsLoading();
    void Update(const CClimbView& view);
    void DrawWalls(Vexa::CGraphic& graphic, const CClimbView& view);
    void DrawRock(Vexa::CGraphic& graphic, const CClimbView& view);
    bool IsHit(const Vexa::RECT2DF& handBox);
    // Up to two patches on the row, never twice on one slot in a row.
    void AddRow(int row);

    int m_State = 0; // 0 build on the next update, 1 running
    std::list<boost::shared_ptr<CWall>> m_Walls;
    boost::shared_ptr<CRock> m_Rock;
    Vexa::CTextureFile m_Sheet;
    int m_RowCounter = 0;
    const CSceneMinigameBase* m_pTrace = nullptr;
};

class CFallManager
{
public:
    void Initialize(bool harder);
    void Start();
    bool IsLoading();
    void Update(const CClimbView& view);
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view);
    bool IsHit(const Vexa::RECT2DF& headBox);
    void Add(const CClimbView& view, float speed);
    // The speed range (high, low, in hundredths) of the falls due at frame count c with r rows built, in
    // the order they are added; high 0 where none is due.
    struct DUE
    {
        int high = 0, low = 0;
    };
    static void Schedule(bool harder, int c, int r, DUE (&due)[2]);

    bool m_Running = false;
    std::list<boost::shared_ptr<CFall>> m_Falls;
    Vexa::CTextureFile m_Sheet;
    int m_FrameCount = 0;
    bool m_Harder = false;
    const CSceneMinigameBase* m_pTrace = nullptr;
};

class CCloudManager
{
public:
    void Initialize();
    bool IsLoading();
    void Update(const CClimbView& view, float climberX, float climberY);
    void DrawClouds(Vexa::CGraphic& graphic, const CClimbView& view);
    void DrawBolts(Vexa::CGraphic& graphic, const CClimbView& view);
    bool IsHit(const Vexa::RECT2DF& bodyBox);
    void AddCloud();

    int m_State = 0; // 0 waiting for the sixth row, 1 running
    std::list<boost::shared_ptr<CCloud>> m_Clouds;
    std::list<boost::shared_ptr<CThunder>> m_Bolts;
    Vexa::CTextureFile m_Sheet;
    Vexa::CSoundObject m_Thunder;
    int m_FrameCount = 0;
    bool m_LightningOff = false;
    const CSceneMinigameBase* m_pTrace = nullptr;
};
