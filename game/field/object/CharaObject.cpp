/*
 * Shows one field character with sprite animations and pictures picked by its character id. Setup
 * sizes and loads the sprites once, for the id the character has then, while pattern, direction
 * and balloon kind are read from the bound character at each call. GetSpriteNumber turns these
 * into one sprite and a mirror flag; Update and DrawAt both go through it, so a character it
 * refuses neither animates nor appears. Update only moves the clocks and counters on, and DrawAt
 * turns them into frames and colours. The id tables are static and need no object.
 */
#include "game/field/object/CharaObject.h"

#include "game/field/chara/CHARAINFO.h"
#include "game/field/map/FieldGeometry.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/DrawSSA.h"

#include <cstdio>

namespace
{
// In radians. Turned this far about VERTICAL, a flat picture comes out mirrored left to right,
// which is how one sprite serves two directions.
constexpr float HALF_TURN = 3.14159265358979f;
const Vexa::VECTOR3DF VERTICAL{0.0f, 1.0f, 0.0f};

struct RANGE
{
    int from, to;
};

struct PICTUREGROUP
{
    int number;
    std::vector<RANGE> ids;
};

// The character ids drawn with a shared picture; ids not listed keep their own number.
const std::vector<PICTUREGROUP>& PictureGroups()
{
    // Built on the first call and kept. GetPictureNumber takes the first group that holds the id,
    // so an id put in two groups would follow the earlier one.
    static const std::vector<PICTUREGROUP> groups = {
        {100, {{30, 30},   {41, 42},   {45, 45},   {47, 47},   {49, 50},   {53, 53},   {56, 57},   {59, 59},
               {69, 70},   {79, 79},   {82, 82},   {87, 89},   {91, 92},   {96, 96},   {99, 99},   {108, 110},
               {113, 114}, {117, 119}, {124, 127}, {130, 133}, {138, 139}, {148, 148}, {150, 152}, {154, 154},
               {162, 168}, {171, 172}, {179, 180}, {187, 188}, {193, 195}, {198, 198}, {200, 201}, {206, 206},
               {208, 214}, {222, 222}, {225, 226}, {229, 230}, {233, 236}, {239, 240}, {243, 247}, {252, 254},
               {258, 266}, {268, 269}, {271, 272}, {298, 299}, {333, 333}, {335, 335}, {337, 337}, {340, 341},
               {344, 344}, {346, 346}, {543, 543}}},
        {101, {{31, 31},   {43, 44},   {48, 48},   {51, 51},   {55, 55},   {61, 65},   {68, 68},   {71, 72},
               {80, 81},   {83, 86},   {90, 90},   {93, 93},   {97, 98},   {111, 112}, {115, 116}, {120, 121},
               {128, 129}, {134, 134}, {136, 137}, {143, 143}, {146, 147}, {149, 149}, {153, 153}, {155, 155},
               {158, 160}, {169, 170}, {173, 174}, {181, 182}, {186, 186}, {189, 192}, {196, 197}, {199, 199},
               {202, 205}, {207, 207}, {215, 221}, {223, 224}, {227, 228}, {231, 232}, {237, 238}, {241, 242},
               {248, 251}, {255, 257}, {267, 267}, {270, 270}, {277, 278}, {297, 297}, {327, 330}, {336, 336},
               {338, 338}, {342, 343}, {345, 345}, {347, 352}}},
        {102, {{32, 32}, {175, 176}}},
        {103, {{33, 33}, {541, 541}}},
        {104,
         {{34, 34},
          {52, 52},
          {77, 77},
          {94, 95},
          {122, 123},
          {144, 145},
          {156, 157},
          {177, 178},
          {185, 185},
          {274, 274},
          {282, 282},
          {339, 339},
          {354, 354},
          {542, 542}}},
        {105, {{35, 35}, {54, 54}, {183, 184}, {273, 273}, {275, 275}, {331, 332}, {357, 359}}},
        {106, {{36, 36}, {46, 46}, {66, 67}, {76, 76}, {78, 78}, {135, 135}, {142, 142}, {304, 326}}},
        {107, {{37, 37}, {58, 58}, {60, 60}, {140, 141}, {276, 276}, {279, 281}, {290, 296}, {300, 303}}},
        {108, {{38, 38}, {287, 289}}},
        {109, {{39, 39}, {283, 286}}},
        {110, {{40, 40}, {73, 75}, {353, 353}, {355, 356}}},
        {111, {{100, 107}}},
        {998, {{531, 531}}},
        {997, {{544, 544}}},
    };
    return groups;
}

bool InRanges(const std::vector<RANGE>& ranges, int id)
{
    for (const RANGE& r : ranges)
        if (id >= r.from && id <= r.to)
            return true;
    return false;
}

// Makes a file name from one or two numbers; a format with a single number leaves b unread. Names
// beyond 63 characters are cut off. With 100 and 3 the pattern format gives pattern100_03.ssa.
Vexa::mstring Format(const char* format, int a, int b = 0)
{
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return Vexa::String::FromASCII(name);
}

// The length of a sprite in ticks; a sprite of no length (no frame, or more frames a second than ticks)
// counts as one tick, so the clocks taken modulo it stay at 0.
int LengthOf(Vexa::CSpriteSSA& sprite)
{
    const int length = sprite.GetInfo() ? sprite.GetLength() : 0;
    return length < 1 ? 1 : length;
}

// The frame of a clock at the sprite's frame rate.
int FrameAt(Vexa::CSpriteSSA& sprite, int ticks)
{
    // The product is taken in 64 bits so that a large clock cannot overflow it, and the division
    // rounds down: at 30 frames a second ticks 0 and 1 both show frame 0, and tick 45 shows 45 *
    // 30 / 60 = 22.
    const auto& file = sprite.GetInfo();
    return file ? static_cast<int>(static_cast<long long>(ticks) * file->m_FrameRate / 60) : 0;
}
} // namespace

// Tries the two computed blocks first, then the groups, and falls back to the id itself. So 525 to
// 530 give 900 to 905, 534 gives 5 from the small table, 41 gives 100 from the first group, and 0
// stays 0.
int CharaObject::GetPictureNumber(int charaId)
{
    if (charaId >= 525 && charaId <= 530)
        return 900 + (charaId - 525);
    if (charaId >= 532 && charaId <= 540)
    {
        // One entry for each id from 532 to 540; widening the test above needs a longer table, or
        // the index runs past its end.
        static const int numbers[] = {17, 7, 5, 4, 10, 1, 3, 20, 22};
        return numbers[charaId - 532];
    }
    for (const PICTUREGROUP& group : PictureGroups())
        if (InRanges(group.ids, charaId))
            return group.number;
    return charaId;
}

int CharaObject::GetPatternCount(int charaId)
{
    static const std::vector<RANGE> three = {{0, 13},    {15, 16},   {18, 24},   {27, 28},   {100, 107},
                                             {130, 132}, {208, 214}, {283, 286}, {334, 334}, {355, 356}};
    if (InRanges(three, charaId))
        return 3;
    if (charaId == 525)
        return 4;
    if (charaId == 531 || charaId == 534 || charaId == 535 || IsObjectId(charaId))
        return 1;
    return 2;
}

// Two sprites per pattern serve four directions, the other two being mirrored: id 0 has 3 patterns
// and 6 sprites, id 525 has 8 sprites, id 500 just 1.
int CharaObject::GetSpriteCount(int charaId)
{
    return IsObjectId(charaId) ? GetPatternCount(charaId) : 2 * GetPatternCount(charaId);
}

Vexa::mstring CharaObject::GetCharaPictureName(int charaId)
{
    // Ids 526 to 530 share picture 901 but keep pattern files of their own, 901 to 905, since
    // GetPatternName goes by GetPictureNumber alone.
    const int number = charaId >= 526 && charaId <= 530 ? 901 : GetPictureNumber(charaId);
    return Format("field\\chara\\chara%03d.png", number);
}

Vexa::mstring CharaObject::GetPatternName(int charaId, int sprite)
{
    return Format("field\\chara\\pattern%03d_%02d.ssa", GetPictureNumber(charaId), sprite);
}

Vexa::RECT2DI CharaObject::GetHitRectOf(int charaId)
{
    switch (charaId)
    {
    case 500:
        return {-16, -147, 40, 80};
    case 503:
        return {-322, 125, 70, 75};
    case 515:
        return {-55, -90, 50, 40};
    default:
        return {-25, -80, 50, 85};
    }
}

void CharaObject::Setup(CHARAINFO* chara, bool small)
{
    m_pChara = chara;
    if (!chara)
        return; // nothing to show: every operation then draws and animates nothing
    const int id = chara->m_CharaId;
    m_Pattern.assign(static_cast<std::size_t>(GetSpriteCount(id)), Vexa::CSpriteSSA());
    for (std::size_t i = 0; i < m_Pattern.size(); ++i)
        m_Pattern[i].LoadFile(GetPatternName(id, static_cast<int>(i)));
    m_CharaTexture.LoadFile(GetCharaPictureName(id));
    m_PatternTime = 0;
    m_FukidashiTexture.LoadFile(Vexa::Mstr("field\\Fukidashi.png"));
    m_Fukidashi[0].LoadFile(Vexa::Mstr("field\\Fukidashi1.ssa"));
    m_Fukidashi[1].LoadFile(Vexa::Mstr("field\\Fukidashi2.ssa"));
    // One draw of the shared random sequence, interleaved with those of the NPC routines.
    m_FukidashiTime = static_cast<int>(Vexa::GetRandom32() % 100u);
    m_PartsTexture.LoadFile(Vexa::Mstr("system\\FieldMap\\Parts01.png"));
    m_IsBlink = 0;
    m_IsShade = 0;
    m_IsSmall = small ? 1 : 0;
}

bool CharaObject::IsLoading()
{
    for (Vexa::CSpriteSSA& sprite : m_Pattern)
        if (sprite.IsLoading())
            return true;
    return m_FukidashiTexture.IsLoading() || m_PartsTexture.IsLoading() || m_CharaTexture.IsLoading() ||
           m_Fukidashi[0].IsLoading() || m_Fukidashi[1].IsLoading();
}

int CharaObject::GetSpriteNumber(bool* turned) const
{
    if (turned)
        *turned = false;
    if (!m_pChara)
        return -1;
    const int id = m_pChara->m_CharaId;
    const int p = m_pChara->m_Pattern;
    if (p < 0 || p >= GetPatternCount(id))
        return -1;
    if (IsObjectId(id))
        return 0;
    // Sprites lie in pairs, the even one for directions 0 and 3 and the odd one for 1 and 2.
    // Pattern 1 in direction 2 gives sprite 3 mirrored; in direction 3, sprite 2 mirrored.
    switch (m_pChara->m_Direction)
    {
    case 1:
        return 2 * p + 1;
    case 2:
        if (turned)
            *turned = true;
        return 2 * p + 1;
    case 3:
        if (turned)
            *turned = true;
        return 2 * p;
    default: // 0, and the facings without a sprite of their own
        return 2 * p;
    }
}

void CharaObject::Update()
{
    const int sprite = GetSpriteNumber();
    // m_Pattern was sized in Setup, but the id is read afresh, so the number is checked against
    // the list too. Returning here also stops the balloon, blink and shade.
    if (sprite < 0 || static_cast<std::size_t>(sprite) >= m_Pattern.size())
        return;
    // The clock is shared by all the pattern sprites and wrapped at the length of the one shown
    // now: on a change to a sprite of 40 ticks, clock 50 goes on at 51 % 40 = 11.
    m_PatternTime = (m_PatternTime + 1) % LengthOf(m_Pattern[static_cast<std::size_t>(sprite)]);
    const int kind = m_pChara->m_Fukidashi;
    if (kind == 1 || kind == 2)
        m_FukidashiTime = (m_FukidashiTime + 1) % LengthOf(m_Fukidashi[kind - 1]);
    if (m_IsBlink)
    {
        ++m_Blink.nowstep;
        // Turns the pulse round by swapping its ends: 16 to 128 for 30 frames, then 128 to 16. A
        // counter with no steps is swapped at once, which keeps nowstep at 0.
        if (m_Blink.step == 0 || m_Blink.nowstep >= m_Blink.step)
        {
            std::swap(m_Blink.start, m_Blink.end);
            m_Blink.nowstep = 0;
        }
    }
    // Unlike the blink, the shade runs through once and then holds its last value.
    if (m_IsShade && !m_Shade.IsEnd())
        ++m_Shade.nowstep;
}

Vexa::POINT2DI CharaObject::GetPosition()
{
    return m_pChara ? Field::ToDrawPoint(m_pChara->GetPoint()) : Vexa::POINT2DI{};
}

void CharaObject::Draw(Vexa::CGraphic& graphic, const Vexa::POINT2DI& scroll)
{
    if (GetSpriteNumber() < 0)
        return;
    const Vexa::POINT2DI p = GetPosition();
    DrawAt(graphic, Vexa::POINT2DI{p.x - scroll.x, p.y - scroll.y});
}

void CharaObject::DrawAt(Vexa::CGraphic& graphic, const Vexa::POINT2DI& screen)
{
    bool turned = false;
    const int sprite = GetSpriteNumber(&turned);
    if (sprite < 0 || static_cast<std::size_t>(sprite) >= m_Pattern.size())
        return;
    const int id = m_pChara->m_CharaId;
    const int direction = m_pChara->m_Direction;
    const float s = m_IsSmall && !IsObjectId(id) ? SMALL_SCALE : 1.0f;
    const Vexa::POINT2DF q{static_cast<float>(screen.x), static_cast<float>(screen.y)};

    // The shadow goes first so that the sprite covers it. Its 48 by 32 cut is centred on the point
    // by (24, 16), and directions 1 and 3 mirror it.
    if (!IsObjectId(id) && direction >= 0 && direction <= 3)
        graphic.DrawTextureScaledRotated(m_PartsTexture, q, Vexa::RECT2DI{0, 0, 48, 32},
                                         Vexa::POINT2DF{24, 16}, 255, Vexa::SIZE2DF{s, s},
                                         direction == 1 || direction == 3 ? HALF_TURN : 0.0f, VERTICAL);

    // The sprite animations draw through the application's graphics object, which has their shaders.
    auto* ex = dynamic_cast<Vexa::CGraphicEx*>(&graphic);
    if (!ex)
        return;
    Vexa::CSpriteSSA& pattern = m_Pattern[static_cast<std::size_t>(sprite)];
    if (pattern.GetInfo())
    {
        Vexa::CSpriteSSA::PARTSTATELIST parts;
        pattern.GetPartsAtFrame(FrameAt(pattern, m_PatternTime), parts, false);
        const float angle = turned ? HALF_TURN : 0.0f;
        const Vexa::POINT2DF scale{s, s};
        const auto white = [](int alpha)
        { return static_cast<std::uint32_t>(alpha & 0xFF) << 24 | 0x00FFFFFFu; };
        if (m_IsBlink)
            Vexa::DrawSSAScaleRotateBlend(q, scale, *ex, m_CharaTexture, parts, angle, VERTICAL, 3,
                                          white(m_Blink.GetValue()));
        else if (m_IsShade)
            Vexa::DrawSSAScaleRotateBlend(q, scale, *ex, m_CharaTexture, parts, angle, VERTICAL, 4,
                                          white(m_Shade.GetValue()));
        else
            Vexa::DrawSSAScaleRotate(q, scale, *ex, m_CharaTexture, parts, angle, VERTICAL);
    }

    const int kind = m_pChara->m_Fukidashi;
    if (kind == 1 || kind == 2)
    {
        Vexa::CSpriteSSA& balloon = m_Fukidashi[kind - 1];
        if (!balloon.GetInfo())
            return;
        Vexa::CSpriteSSA::PARTSTATELIST parts;
        balloon.GetPartsAtFrame(FrameAt(balloon, m_FukidashiTime), parts, false);
        // The balloon is set off up and to the right, and is not mirrored with the character: for
        // a character at (400, 300) the full-size offset gives (435, 220).
        const Vexa::POINT2DF at =
            m_IsSmall ? Vexa::POINT2DF{q.x + 27, q.y - 50} : Vexa::POINT2DF{q.x + 35, q.y - 80};
        Vexa::DrawSSAScaleRotate(at, Vexa::POINT2DF{s, s}, *ex, m_FukidashiTexture, parts, 0.0f, VERTICAL);
    }
}

void CharaObject::StartBlink()
{
    m_IsBlink = 1;
    m_Blink.start = 16;
    m_Blink.end = 128;
    m_Blink.step = 30;
    m_Blink.nowstep = 0;
}

// Moves the offsets of GetHitRectOf to the character's drawing point: at (400, 300) the default
// offsets give {375, 220, 50, 85}.
Vexa::RECT2DI CharaObject::GetHitRect() const
{
    if (!m_pChara)
        return {};
    const Vexa::RECT2DI r = GetHitRectOf(m_pChara->m_CharaId);
    const Vexa::POINT2DI p = Field::ToDrawPoint(m_pChara->GetPoint());
    return {r.x + p.x, r.y + p.y, r.w, r.h};
}
