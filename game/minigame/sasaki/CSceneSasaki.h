#pragma once
// The crowd search: a crowd wanders around a place of the school and the player must find one character
// among them (its picture in the panel at the top right) and click it. The view scrolls when the mouse
// nears an edge, the character under the mouse blinks, a wrong click costs ten seconds. Three stages in
// three places share one allowance of 99 seconds; a find in the third clears the game, running out of
// time fails it.

#include "game/field/map/CQuarterMap.h"
#include "game/field/object/CharaObject.h"
#include "game/field/object/FieldDepthOrder.h"
#include "game/minigame/CSceneMinigameBase.h"
#include "game/minigame/MinigameSceneOf.h"
#include "game/minigame/sasaki/SasakiCrowd.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <vector>

class IGameApp;
class CFieldMapBase;

enum SASAKISTATE : int
{
    SASAKISTATE_READY = 0,   // before play; the crowd already wanders
    SASAKISTATE_SEARCH = 1,  // the time runs
    SASAKISTATE_FOUND = 2,   // 37 frames: the others darken and vanish
    SASAKISTATE_FADEOUT = 3, // 36 frames to black
    SASAKISTATE_LOADING = 4, // the next place loads; nothing is drawn
    SASAKISTATE_END = 5,
};

class CSceneSasakiImpl
{
public:
    static constexpr int MUSIC_TRACK = 35;
    static constexpr int TIME_ALLOWANCE = 5940; // frames for all three stages
    static constexpr int PENALTY_FRAMES = 60;   // a wrong click: 10 more frames of time lost each
    static constexpr int PENALTY_COST = 10;
    static constexpr int STAGES = 3;
    static constexpr int FOUND_DELAY = 36, FADE_FRAMES = 36, SHADE_FRAMES = 18, WARM_UP = 20;

    struct PLACEINFO
    {
        int mapIndex;
        Vexa::POINT2DI firstScroll;
        bool small;
    };

    virtual ~CSceneSasakiImpl() = default;

    // The game object's operations, called by the scene in the frame's slot order.
    virtual void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input);
    virtual void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output);
    virtual void Update();
    virtual void Draw(Vexa::CGraphic& graphic);
    virtual void StartGame();
    virtual Vexa::mstring GetExplanationFileName();
    virtual bool IsLoading();

    // The place of a mode's stage; the place's map index, first scroll point and size of characters.
    static int PlaceOf(int mode, int stage);
    static const PLACEINFO& InfoOf(int place);
    // The location of a place, made but not loaded.
    static boost::shared_ptr<CFieldMapBase> MakeLocation(int place);

    // The state Initialize leaves before the first stage is built, touching no resource. A mode outside
    // 0 to 2 plays as mode 0 (with a warning line).
    void Reset(int mode);
    // Builds the current stage: location, scroll, walkability map, list, crowd and characters.
    void BuildStage();
    // One update with this frame's mouse point (screen) and left-button push.
    void Step(Vexa::POINT2DI mouse, bool leftPushed);
    // The character under a drawing-space point: of those whose hit rectangle meets the view and holds
    // the point, the first with the largest drawing y; -1 for none.
    int Pick(Vexa::POINT2DI point);
    // The characters or the place still loading.
    bool IsStageLoading();
    // The place's update, the characters' animations, then the walkers' steps.
    void UpdateCrowd();
    int GetPlace() const { return PlaceOf(m_Mode, m_Stage); }
    int GetTargetId() const { return Sasaki::TargetId(m_Mode); }

    IGameApp* m_pApp = nullptr;
    CSceneMinigameBase* m_pScene = nullptr;
    int m_State = SASAKISTATE_READY;
    int m_StateFrame = 0;
    unsigned char m_Result = 0;
    boost::shared_ptr<CFieldMapBase> m_pPlace;
    Vexa::POINT2DI m_Scroll{0, 0};
    Vexa::CTextureFile m_Sheet;
    // Sized once a stage: the characters point into the crowd, so neither grows while a stage lasts.
    std::vector<CharaObject> m_Characters;
    std::vector<WALKERINFO> m_Crowd;
    CQuarterMap m_Walkability;
    int m_Hovered = -1; // index of the character under the mouse
    int m_Mode = 0;
    int m_Stage = 0;
    int m_Time = TIME_ALLOWANCE;
    int m_Penalty = 0;
    Vexa::CLinearCounter<int> m_FoundDelay;
    Vexa::CLinearCounter<int> m_Fade;
    unsigned char m_TargetOnly = 0;
    Vexa::CSoundObject m_FoundSound;
    Vexa::CSoundObject m_WrongSound;
    Vexa::POINT2DI m_Mouse{0, 0}; // the mouse's screen point of the last update, for the scope

private:
    void Search(Vexa::POINT2DI mouse, bool leftPushed);
    void Click();
    void End(bool cleared);
    void Trace(const char* word, std::initializer_list<int> numbers = {}) const;

    CFieldDepthOrder m_Order;
};

class CSceneSasaki : public CSceneMinigameOf<CSceneSasakiImpl>
{
};
