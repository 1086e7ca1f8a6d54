#pragma once
// The field map scene: one place of the school as a quarter-view map with every character of the game
// routine on it. The player walks the hero by clicking the ground or holding the arrow keys, sends him to
// a character by clicking it, leaves through exit cells, opens the menu with the right button and
// switches the walking pace with the button at the bottom right. Each frame runs the game routine's
// field step; as soon as it stores a pending next scene the scene ends.

#include "game/field/object/CharaObject.h"
#include "game/field/object/FieldDepthOrder.h"
#include "game/field/scene/FieldSceneParts.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

struct CHARAINFO;
class CFieldMapBase;
class CGameRoutineImpl;
class CSceneFieldMap;

namespace Vexa
{
class CSurfaceRenderTarget;
}

// The pace button's look: rectangle A of the parts sheet while the slow pace is on, B while running.
class FieldMapButtonListener : public Vexa::CGUIButton::Listener
{
public:
    FieldMapButtonListener(Vexa::CTextureFile* parts, std::uint8_t highlight)
        : m_pParts(parts), m_Highlight(highlight)
    {
    }
    bool IsCollision(const Vexa::POINT2DI& point) override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;

    Vexa::CTextureFile* m_pParts;
    Vexa::RECT2DI m_RectA{48, 0, 80, 96};
    Vexa::RECT2DI m_RectB{128, 0, 80, 96};
    std::uint8_t m_Highlight;
};

class CSceneFieldMapImpl : public CSceneImplBase
{
public:
    enum STATE
    {
        STATE_INTRO = 0,
        STATE_WALK = 1,
    };
    enum SOUND
    {
        SOUND_FOOTSTEP = 0,
        SOUND_HOVER = 1,
        SOUND_TALK = 2,
        SOUND_COUNT = 3,
    };
    static constexpr int RESUME_SIZE = 12;
    static constexpr int PACE_BUTTON_ID = 0;
    static constexpr Vexa::POINT2DI PACE_BUTTON_POSITION{745, 545};
    static constexpr int FOOTSTEP_INTERVAL = 15;
    static constexpr int FADE_FRAMES = 36;
    // The countdown icons drawn at most, whatever the countdown (one row along the top).
    static constexpr int MAX_COUNTDOWN_ICONS = 20;
    static const char* const SOUND_FILES[SOUND_COUNT];

    // The scene's bytes in a save's resume file.
    struct RESUMEDATA
    {
        std::int32_t mapIndex = 0;
        std::int32_t bgmNo = -1;
        std::uint8_t exitsEnabled = 0;

        std::vector<unsigned char> ToBytes() const;
        // False for bytes shorter than the record.
        static bool FromBytes(const std::vector<unsigned char>& bytes, RESUMEDATA& out);
    };

    CSceneFieldMapImpl();
    ~CSceneFieldMapImpl() override;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>&) override {}
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    void Resume() override;
    void Suspend() override {}
    void LoadState(const std::vector<unsigned char>& bytes);
    void SaveState(std::vector<unsigned char>& bytes) const;
    boost::shared_ptr<Vexa::CSurfaceRenderTarget> CreateThumbnail();
    Vexa::mstring GetCaption() const { return CaptionOf(m_MapIndex); }

    // The caption of a save made on a map ("" for maps without one).
    static Vexa::mstring CaptionOf(int mapIndex);
    // The map cell under a drawing-space point.
    static Vexa::POINT2DI CellOf(Vexa::POINT2DI draw);
    // The first character object (hero, party, NPCs) that can be talked to, touches the view and holds
    // the drawing-space point in its hit rectangle; none when no object matches.
    CharaObject* PickCharacter(Vexa::POINT2DI draw);
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);
    bool IsLoading();
    // The field under the interface: the ground, the objects and characters in depth order, the front.
    void DrawField(Vexa::CGraphic& graphic);

    CGameRoutineImpl& Routine() const;
    FieldMapButtonListener& PaceLook();

    int m_MapIndex = 0;
    int m_BGMNo = -1;
    Vexa::CTextureFile m_Parts;
    int m_State = STATE_INTRO;
    Vexa::CLinearCounter<int> m_Fade;
    boost::shared_ptr<CFieldMapBase> m_Location;
    Vexa::POINT2DI m_Scroll{0, 0};
    Vexa::CGUIManager m_GUI;
    Vexa::CGUIButton m_PaceButton;
    std::vector<CharaObject> m_Charas;
    CharaObject* m_pHero = nullptr;
    CharaObject* m_pHovered = nullptr;
    int m_FootstepCountdown = 0;
    std::uint8_t m_SlowWalk = 1;
    std::uint8_t m_OverButton = 0;
    std::uint8_t m_ExitsEnabled = 0;
    Vexa::CLinearCounter<int> m_HudOffset;
    Vexa::CSoundObject m_Sounds[SOUND_COUNT];

private:
    void Setup(int mapIndex, int bgmNo);
    void BuildField(int mapIndex, int bgmNo);
    void UpdateIntro();
    void UpdateWalk();
    void UpdateMouse(Vexa::POINT2DI mouse);
    void UpdateArrowKeys();
    void SetHeroPace();
    // One character object for each character, the hero's remembered.
    void BindCharacters(const std::vector<CHARAINFO*>& list);
    void SetCursor(int animation);
    void DrawCountdown(Vexa::CGraphic& graphic);

    CFieldDepthOrder m_Order;
};

class CSceneFieldMap : public CFieldScenePimpl<CSceneFieldMapImpl>
{
};
