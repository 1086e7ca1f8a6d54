#pragma once
// The field select: the screen on which the player chooses the next place. A picture of the whole
// school, a button for each place the story offers now (they pop in one after the other, yet take hover
// and clicks from the first frame), the hero and his party in a row at the bottom right and, while the
// field countdown runs, a row of countdown marks. A click ends the scene with the chosen map index.

#include "game/field/scene/FieldSceneParts.h"
#include "game/story/records/CSceneFieldSelectInput.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

class CGameRoutineImpl;

namespace Vexa
{
class CSurfaceRenderTarget;
}

// A place button: waits its delay, grows, settles, then stands; the picture above its name plate.
class FieldSelectButtonListener : public Vexa::CGUIButton::Listener
{
public:
    enum STATE
    {
        STATE_WAIT = 0,
        STATE_GROW = 1,
        STATE_SETTLE = 2,
        STATE_SHOWN = 3,
    };

    FieldSelectButtonListener(Vexa::CTextureFile* parts, const Vexa::RECT2DI& plate,
                              const Vexa::RECT2DI& picture, std::uint8_t flag1, int delay)
        : m_pParts(parts), m_Plate(plate), m_Picture(picture), m_Flag1(flag1), m_Delay(delay)
    {
    }

    bool IsCollision(const Vexa::POINT2DI& point) override;
    void OnChangeState(bool, bool) override { m_Highlight = 0; }
    void UpdateFrame() override;
    void Draw(const Vexa::POINT2DI& position, Vexa::CGraphic& graphic) override;
    void OnFocusIn() override { m_Highlight = 1; }
    void OnFocusOut() override { m_Highlight = 0; }

    Vexa::CTextureFile* m_pParts;
    Vexa::RECT2DI m_Plate;
    Vexa::RECT2DI m_Picture;
    std::uint8_t m_Flag1; // kept with the button
    std::uint8_t m_Highlight = 0;
    int m_State = STATE_WAIT;
    int m_Delay;
    Vexa::CLinearCounter<float> m_ScaleX;
    Vexa::CLinearCounter<float> m_ScaleY;
    int m_FrameCount = 0;
};

class CSceneFieldSelectImpl : public CSceneImplBase
{
public:
    static constexpr int RESUME_SIZE = 536;
    static constexpr int RESUME_MARKERS = 30;
    static constexpr int RESUME_CHARAS = 10;
    static constexpr int PLACE_SLOTS = 27;
    static constexpr int PICTURES = 29;
    // The countdown marks drawn at most, whatever the countdown (one row along the top).
    static constexpr int MAX_COUNTDOWN_MARKS = 18;
    static const Vexa::POINT2DI SLOT_POSITIONS[PLACE_SLOTS];
    static const Vexa::RECT2DI SLOT_PLATES[PLACE_SLOTS];
    static const Vexa::RECT2DI PICTURE_RECTS[PICTURES];
    static constexpr Vexa::RECT2DI ALT_PLATE{924, 640, 76, 32};

    // The scene's 536 bytes in a save's resume file.
    static std::vector<unsigned char> ToBytes(const CSceneFieldSelectInput& input, int bgmNo);
    // False for bytes shorter than the record. The markers are taken as stored; Initialize leaves out
    // those whose slot is outside 0 to 26 and shows no picture for numbers outside 0 to 28.
    static bool FromBytes(const std::vector<unsigned char>& bytes, CSceneFieldSelectInput& out);

    ~CSceneFieldSelectImpl() override;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    void LoadState(const std::vector<unsigned char>& bytes);
    void SaveState(std::vector<unsigned char>& bytes);
    boost::shared_ptr<Vexa::CSurfaceRenderTarget> CreateThumbnail();
    static Vexa::mstring GetCaption();

    // Where character j of a row of n stands: they slide in from the right and end with the last at 730.
    static int CharaX(int slide, int n, int j) { return slide + 810 - 80 * n + 80 * j; }
    void OnGUIMessage(unsigned int id, Vexa::GUIMESSAGE message);
    bool IsLoading();
    FieldSelectButtonListener& Look(int id);

    // {x, y, button id} ordered by x then y, and {y, x, button id} ordered by y then x.
    using ORDERKEY = std::tuple<int, int, int>;

    Vexa::CGUIManager m_GUI;
    std::vector<Vexa::CGUIButton> m_Buttons;
    Vexa::CTextureFile m_Background;
    Vexa::CTextureFile m_Parts;
    Vexa::CSpriteSSA m_Clouds;
    int m_Frame = 0;
    int m_MapIndex = 0;
    int m_Result = 0;
    boost::shared_ptr<CSceneFieldSelectInput> m_Input;
    std::vector<Vexa::CSpriteSSA> m_CharaSprites;
    std::vector<Vexa::CTextureFile> m_CharaTextures;
    Vexa::CLinearCounter<float> m_Zoom;
    Vexa::CLinearCounter<int> m_CharaSlide;
    Vexa::CLinearCounter<int> m_CountdownSlide;
    std::set<ORDERKEY> m_OrderX;
    std::set<ORDERKEY> m_OrderY;

private:
    void MoveFocusByKeys();
    void ClearButtons();
};

class CSceneFieldSelect : public CFieldScenePimpl<CSceneFieldSelectImpl>
{
};
