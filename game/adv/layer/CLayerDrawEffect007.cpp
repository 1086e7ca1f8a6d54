/*
 * Lays out a row of cards that spin about the y axis while moving into place. Update and Draw wait
 * until no card is loading, so the slowest picture holds back the whole row and the cards move in
 * step.
 */
#include "game/adv/layer/CLayerDrawEffect007.h"

#include "game/adv/layer/LayerDrawCommon.h"
#include "game/adv/layer/LayerEffects3To7.h"
#include "vexa/Graphic/CGraphic.h"

namespace
{
constexpr float TWO_TURNS = -12.566371f;
constexpr float CARD_SCALE = 0.6666667f;
const Vexa::RECT2DI CARD{0, 0, 180, 258};
} // namespace

void CLayerDrawEffect007::Setup(const std::vector<Vexa::mstring>& names)
{
    m_Cards.clear();
    const int n = static_cast<int>(names.size());
    for (int i = 0; i < n; ++i)
    {
        auto card = std::make_unique<EFFECTCARD>();
        layerdraw::LoadNamed(card->picture, names[static_cast<std::size_t>(i)]);
        // Centres the row on 400: three cards stand at 270, 400 and 530. At two thirds of 180 a
        // card is 120 wide, which leaves gaps of 10.
        card->x = (130 - 130 * n) / 2 + 400 + 130 * i;
        card->y = {-200, 300, RISE_FRAMES, 0};
        card->angle = {0, TWO_TURNS, RISE_FRAMES, 0};
        m_Cards.push_back(std::move(card));
    }
}

void CLayerDrawEffect007::Update()
{
    if (IsLoading())
        return;
    for (auto& card : m_Cards)
    {
        StepEffectCounter(card->y);
        StepEffectCounter(card->angle);
    }
}

void CLayerDrawEffect007::Draw(Vexa::CGraphic& graphic)
{
    if (IsLoading())
        return;
    for (auto& card : m_Cards)
    {
        // A card without a file name is not drawn but keeps its place.
        if (card->picture.GetFileName().empty())
            continue;
        graphic.DrawTexture3DScaledRotated(
            card->picture, {static_cast<float>(card->x), static_cast<float>(card->y.GetValue()), 0}, CARD,
            {90, 129, 0}, 255, {CARD_SCALE, CARD_SCALE}, card->angle.GetValue(), {0, 1, 0});
    }
}

bool CLayerDrawEffect007::IsLoading()
{
    bool loading = false;
    for (auto& card : m_Cards)
        loading = layerdraw::IsLoadingNamed(card->picture) || loading;
    return loading;
}
