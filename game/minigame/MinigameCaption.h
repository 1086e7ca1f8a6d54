#pragma once
// The three captions of the mini-game frame, drawn from 96 x 96 cells of one letter sheet: the five
// letters that rise, hold and fly away spinning with a trail before play; the six that rise and stay
// when a game is cleared; the eight that drop, bounce, hold and fall off spinning when it is failed.
// A letter's position is the position of its centre.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CTextureFile.h"

#include <array>
#include <deque>

namespace Vexa
{
class CGraphic;
}

// "mini\common\micom001.png"
Vexa::mstring MinigameCaptionSheetName();

class CStartCaption
{
public:
    static constexpr int LETTERS = 5;
    static constexpr int TRAIL_LENGTH = 10;

    struct TRAIL
    {
        int x = 0;
        int y = 0;
        float angle = 0.0f;
    };
    struct LETTER
    {
        Vexa::CLinearCounter<int> x;
        Vexa::CLinearCounter<int> y;
        Vexa::CLinearCounter<float> angle;
        int lap = 0;
        std::deque<TRAIL> trail; // oldest first, at most TRAIL_LENGTH
        int state = 0;
        int delay = 0;
        int cell = 0;
    };

    // Requests the sheet and resets the letters: waiting, start countdown 1.
    void Initialize();
    void Update();
    void Draw(Vexa::CGraphic& graphic);

    int m_State = 0; // 0 waiting, 1 rising, 2 holding, 3 flying away, 4 gone
    int m_StartCount = 1;
    Vexa::CTextureFile m_Texture;
    std::array<LETTER, LETTERS> m_Letters;
    int m_HoldCount = 0;
    int m_FinishedCount = 0; // letter-frames spent at the fly-away targets
};

class CClearCaption
{
public:
    static constexpr int LETTERS = 6;

    struct LETTER
    {
        int cell = 0;
        int x = 0;
        Vexa::CLinearCounter<int> y;
        int state = 0;
        int delay = 0;
    };

    void Initialize();
    void Update();
    void Draw(Vexa::CGraphic& graphic);

    int m_State = 0; // 0 running, 1 done
    Vexa::CTextureFile m_Texture;
    std::array<LETTER, LETTERS> m_Letters;
    int m_HoldCount = 0;
};

class CFailCaption
{
public:
    static constexpr int LETTERS = 8;

    struct LETTER
    {
        int cell = 0;
        int x = 0;
        Vexa::CLinearCounter<int> y;
        Vexa::CLinearCounter<float> angle;
        int lap = 0;
        int state = 0;
        int delay = 0;
    };

    void Initialize();
    void Update();
    void Draw(Vexa::CGraphic& graphic);

    int m_State = 0; // 0 dropping, 1 holding, 2 falling off, 3 gone
    Vexa::CTextureFile m_Texture;
    std::array<LETTER, LETTERS> m_Letters;
    int m_HoldCount = 0;
};
