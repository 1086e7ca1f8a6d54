#pragma once
// Stand-ins for the screens and game scenes that are not written yet, so that the whole scene flow runs
// end to end. Each is replaced by its own scene in the factory once that exists.
//
// A screen placeholder shows its name and id on a panel and its possible outputs as numbered boxes,
// picked by a click or the digit key; Esc picks the cancel box. The exit placeholder's yes writes the
// settings and the save index and ends the program.
//
// The game placeholder (ids 3 to 15) keeps a frame counter and a colour as its state, saved and restored
// through the resume bytes, gives a thumbnail of its picture and the caption "仮のシーン" with its id; as
// id 3 it lets the cursor hide when idle, as the adventure scene does. The 0 key ends it. As a mini-game
// (ids 4 to 7, 11 to 15) it shows two boxes, failed (0) and cleared (1), picked by a click or the digit
// key, and hands back the game's result record.

#include "game/app/scene/CSceneBase.h"

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Core/Driver/Windows/IFont.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

class CScenePlaceholder : public CSceneBase
{
public:
    struct BOX
    {
        Vexa::mstring label;
        int value = 0;
    };

    explicit CScenePlaceholder(int id);

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    // The box picked this frame by digit, click or Esc; -1 for none.
    int PickedBox();
    // Acts on a picked box: the output it gives, or the exit.
    void Pick(int box);

    int m_Id;
    std::vector<BOX> m_Boxes;
    int m_CancelBox = 0;
    int m_Picked = -1;
    boost::shared_ptr<Vexa::ISceneInput> m_Input;
    boost::shared_ptr<Vexa::IFont> m_Font;
};

class CSceneGamePlaceholder : public CSceneBase
{
public:
    explicit CSceneGamePlaceholder(int id);

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Finalize(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    void Resume() override;
    void Suspend() override;
    // 8 bytes: the counter and the colour. No bytes: a fresh state. Any other size is damaged.
    void LoadState(const std::vector<unsigned char>& data) override;
    void SaveState(std::vector<unsigned char>& data) override;
    boost::shared_ptr<Vexa::CSurfaceRenderTarget> CreateThumbnail() override;
    Vexa::mstring GetCaption() override;

    void DrawPicture(Vexa::CGraphic& graphic);
    // The mini-game's result boxes: 0 failed, 1 cleared (screen rectangles).
    static Vexa::RECT2DF ResultBox(int cleared);

    int m_Id;
    int m_Result = 0; // the box picked: 1 cleared
    std::int32_t m_Counter = 0;
    std::uint32_t m_Colour = 0;
    boost::shared_ptr<Vexa::IFont> m_Font;
};

// The display name of a scene id.
Vexa::mstring GetSceneName(int id);
