// The game-state file of a save slot, "game%03d.dat": one little-endian record of 5,944 bytes.
//
//     0  int32       last scene id            1620  3000 x uint8  play counts
//     4  int32       map index                4620  10 x int32    held cards, free slots -1
//     8  int32 x 2   hero x, y (cell centre)  4660  uint8         exits enabled, then 3 bytes of 0
//    16  int32       hero direction (0 to 4)  4664  100 x 12      trail {x, y, direction}, then an end
//    20  400 x int32 story variables                              entry of direction 4 and x, y 0
//                                             5864  20 x int32    party ids, then -1, then 0

#include "game/story/CGameRoutine.h"

#include "game/app/save/SavePaths.h"
#include "game/app/scene/SceneId.h"
#include "game/field/map/FieldGeometry.h"
#include "game/field/map/HitMapFiles.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <cstring>

using namespace Vexa;

namespace
{
const char SOURCE[] = ".\\story\\GameSaveFile";

constexpr std::size_t AT_LAST_SCENE = 0, AT_MAP = 4, AT_HERO_X = 8, AT_HERO_Y = 12, AT_HERO_DIRECTION = 16;
constexpr std::size_t AT_VARIABLES = 20, AT_PLAY_COUNTS = 1620, AT_CARDS = 4620, AT_EXITS = 4660;
constexpr std::size_t AT_TRAIL = 4664, AT_PARTY = 5864;
constexpr int TRAIL_SLOTS = 100, PARTY_SLOTS = 20;
constexpr int TRAIL_END = 4;

void Put32(std::vector<unsigned char>& out, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t Get32(const std::vector<unsigned char>& in, std::size_t at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

[[noreturn]] void Refuse(const mstring& name, const char* why, int line)
{
    throw CException(SOURCE,
                     Mstr("ゲームデータが壊れています ") + name + String::FromASCII(" (") +
                         String::FromASCII(why) + String::FromASCII(")"),
                     line);
}
} // namespace

std::vector<unsigned char> CGameRoutineImpl::ToBytes() const
{
    std::vector<unsigned char> out(SAVEDATA_SIZE, 0);
    CCharaHero::SAVEDATA hero;
    m_Hero.Save(hero);
    Put32(out, AT_LAST_SCENE, m_LastSceneId);
    Put32(out, AT_MAP, m_MapIndex);
    Put32(out, AT_HERO_X, hero.x);
    Put32(out, AT_HERO_Y, hero.y);
    Put32(out, AT_HERO_DIRECTION, hero.direction);
    for (int i = 0; i < STORY_VARIABLE_COUNT; ++i)
        Put32(out, AT_VARIABLES + 4 * static_cast<std::size_t>(i), m_StoryVariables[i]);
    std::memcpy(&out[AT_PLAY_COUNTS], m_PlayCounts, sizeof m_PlayCounts);
    // The record has ten card slots; the list never holds more, and nothing is written past them.
    for (int i = 0; i < CARD_SLOTS; ++i)
        Put32(out, AT_CARDS + 4 * static_cast<std::size_t>(i),
              i < static_cast<int>(m_Cards.size()) ? m_Cards[static_cast<std::size_t>(i)] : -1);
    out[AT_EXITS] = m_ExitsEnabled ? 1 : 0;
    const std::size_t trail = std::min<std::size_t>(hero.trail.size(), TRAIL_SLOTS - 1);
    for (std::size_t i = 0; i < trail; ++i)
    {
        Put32(out, AT_TRAIL + 12 * i, hero.trail[i].x);
        Put32(out, AT_TRAIL + 12 * i + 4, hero.trail[i].y);
        Put32(out, AT_TRAIL + 12 * i + 8, hero.trail[i].direction);
    }
    Put32(out, AT_TRAIL + 12 * trail + 8, TRAIL_END);
    const std::size_t party = std::min<std::size_t>(hero.party.size(), PARTY_SLOTS);
    for (std::size_t i = 0; i < party; ++i)
        Put32(out, AT_PARTY + 4 * i, hero.party[i]);
    if (party < static_cast<std::size_t>(PARTY_SLOTS))
        Put32(out, AT_PARTY + 4 * party, -1);
    return out;
}

void CGameRoutineImpl::FromBytes(const std::vector<unsigned char>& in, const mstring& name)
{
    // Everything is read and checked before anything of the story state changes.
    if (in.size() != static_cast<std::size_t>(SAVEDATA_SIZE))
        Refuse(name, "size", __LINE__);
    const int lastScene = Get32(in, AT_LAST_SCENE);
    if (lastScene != SCENE_ADV && lastScene != SCENE_FIELDMAP && lastScene != SCENE_FIELDSELECT)
        Refuse(name, "scene", __LINE__);
    const int map = Get32(in, AT_MAP);
    if (Field::GetHitMapFileName(map).empty())
        Refuse(name, "map", __LINE__);
    CCharaHero::SAVEDATA hero;
    hero.x = Get32(in, AT_HERO_X);
    hero.y = Get32(in, AT_HERO_Y);
    hero.direction = Get32(in, AT_HERO_DIRECTION);
    if (hero.direction < 0 || hero.direction > 4)
        Refuse(name, "direction", __LINE__);
    for (std::size_t i = 0; i < static_cast<std::size_t>(TRAIL_SLOTS); ++i)
    {
        const TRAILINFO entry{Get32(in, AT_TRAIL + 12 * i), Get32(in, AT_TRAIL + 12 * i + 4),
                              Get32(in, AT_TRAIL + 12 * i + 8)};
        if (entry.direction == TRAIL_END)
            break;
        hero.trail.push_back(entry);
    }
    if (hero.trail.size() < static_cast<std::size_t>(CCharaHero::TRAIL_LENGTH))
        Refuse(name, "trail", __LINE__);
    for (std::size_t i = 0; i < static_cast<std::size_t>(PARTY_SLOTS); ++i)
    {
        const int id = Get32(in, AT_PARTY + 4 * i);
        if (id == -1)
            break;
        hero.party.push_back(id);
    }
    if (hero.party.size() > static_cast<std::size_t>(CCharaHero::MAX_PARTY))
        Refuse(name, "party", __LINE__);
    std::vector<int> cards;
    for (std::size_t i = 0; i < static_cast<std::size_t>(CARD_SLOTS); ++i)
    {
        const int card = Get32(in, AT_CARDS + 4 * i);
        if (card != -1) // a free slot does not end the list
            cards.push_back(card);
    }

    // The one step that can still fail: the map's walkability map, which leaves the old one when it does.
    LoadHitMap(map);

    m_MapIndex = map;
    m_LastSceneId = lastScene;
    for (int i = 0; i < STORY_VARIABLE_COUNT; ++i)
        m_StoryVariables[i] = Get32(in, AT_VARIABLES + 4 * static_cast<std::size_t>(i));
    std::memcpy(m_PlayCounts, &in[AT_PLAY_COUNTS], sizeof m_PlayCounts);
    m_ExitsEnabled = in[AT_EXITS] ? 1 : 0;
    m_Cards.swap(cards);
    m_Hero.Load(hero);
    m_NextScene.reset();
    m_HeroMoved = 0;

    PopulateMap(map);
    // A character (or a wall) standing on the hero's cell now: he starts at the entry point instead.
    const POINT2DI point = m_Hero.m_Info.GetPoint();
    const POINT2DI cell = Field::CellOf(point);
    m_HitMap.RemoveOccupant(point);
    const bool onMap =
        point.x >= 0 && point.y >= 0 && cell.x < m_HitMap.GetWidth() && cell.y < m_HitMap.GetHeight();
    const int count = onMap ? m_HitMap.GetCount(cell.y * m_HitMap.GetWidth() + cell.x) : 255;
    m_HitMap.AddOccupant(point);
    if (count > 0)
        PlaceHeroAtEntry(map);
    m_IsStarted = 1;
}

bool CGameRoutineImpl::Save(int slot)
{
    const std::vector<unsigned char> bytes = ToBytes();
    return WriteFileAll(GetGameSaveFilePath(slot), SAVEDATA_SIZE, bytes.data()) == SAVEDATA_SIZE;
}

void CGameRoutineImpl::Load(int slot)
{
    const mstring path = GetGameSaveFilePath(slot);
    std::vector<unsigned char> bytes;
    ReadFileAll(bytes, path);
    FromBytes(bytes, path);
}
