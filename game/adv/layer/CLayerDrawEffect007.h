#pragma once
// Effect 7: card pictures rising from below the screen into its middle in 48 frames while turning twice
// about the vertical axis; the row is centred on x = 400 with 130 between centres, and the cards stay.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureFile.h"

#include <memory>
#include <vector>

struct EFFECTCARD
{
    Vexa::CTextureFile picture;
    int x = 0;
    Vexa::CLinearCounter<int> y;
    Vexa::CLinearCounter<float> angle; // radians
};

class CLayerDrawEffect007 : public CLayerDrawEffectBase
{
public:
    static constexpr int RISE_FRAMES = 48;

    // One card a picture name, in order; no names, no cards.
    void Setup(const std::vector<Vexa::mstring>& names);
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    bool IsLoading() override;

    std::size_t GetCardCount() const { return m_Cards.size(); }
    const EFFECTCARD& GetCard(std::size_t i) const { return *m_Cards[i]; }

private:
    std::vector<std::unique_ptr<EFFECTCARD>> m_Cards;
};
