#pragma once
// The picture side of one field character: its picture and pattern animations chosen by character id,
// the shadow, the speech balloon, the highlight under the mouse (blink) and the darkening (shade), and
// the rectangle in which the mouse picks it.

#include "game/field/object/IFieldObject.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"

#include <cstdint>
#include <vector>

struct CHARAINFO;

class CharaObject : public IFieldObject
{
public:
    static constexpr float SMALL_SCALE = 0.7f;

    CharaObject() = default;
    CharaObject(const CharaObject&) = default;
    CharaObject& operator=(const CharaObject&) = default;
    virtual ~CharaObject() = default;

    // Binds the object to the character (not owned, must outlive it) and starts loading its files.
    void Setup(CHARAINFO* chara, bool small);
    // True while any of its files is still loading.
    bool IsLoading();
    // One frame of animation.
    void Update();

    Vexa::POINT2DI GetPosition() override;
    void Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll) override;
    // Draws at a screen point.
    void DrawAt(Vexa::CGraphic& graphic, const Vexa::POINT2DI& screen);

    // The highlight: pulses between 16 and 128, reversing every 30 frames; the owner ends it by clearing
    // m_IsBlink.
    void StartBlink();
    // The picking rectangle in drawing space.
    Vexa::RECT2DI GetHitRect() const;

    // The sprite number the character's pattern and direction choose, and whether it is mirrored; -1
    // when nothing is shown (a negative pattern or one at or beyond the id's pattern count).
    int GetSpriteNumber(bool* turned = nullptr) const;

    // Files by character id.
    static int GetPictureNumber(int charaId);
    static int GetPatternCount(int charaId);
    // Ids 500 to 524: one sprite per pattern, never turned, no shadow, never drawn small.
    static bool IsObjectId(int charaId) { return charaId >= 500 && charaId <= 524; }
    static int GetSpriteCount(int charaId);
    static Vexa::mstring GetCharaPictureName(int charaId);
    static Vexa::mstring GetPatternName(int charaId, int sprite);
    static Vexa::RECT2DI GetHitRectOf(int charaId);

    CHARAINFO* m_pChara = nullptr;
    Vexa::CTextureFile m_CharaTexture;
    Vexa::CTextureFile m_PartsTexture;
    std::vector<Vexa::CSpriteSSA> m_Pattern;
    int m_PatternTime = 0;
    Vexa::CTextureFile m_FukidashiTexture;
    Vexa::CSpriteSSA m_Fukidashi[2];
    int m_FukidashiTime = 0;
    Vexa::CLinearCounter<int> m_Blink;
    std::uint8_t m_IsBlink = 0;
    Vexa::CLinearCounter<int> m_Shade;
    std::uint8_t m_IsShade = 0;
    std::uint8_t m_IsSmall = 0;
};
