#include "game/story/CGameRoutine.h"

#include "game/app/save/SavePaths.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>

using namespace Vexa;

CGameRoutine* g_pGameRoutine = nullptr;

namespace
{
const char SOURCE[] = ".\\story\\CGameRoutine";

// The script the adventure placeholder plays after a new game.
constexpr int FIRST_SCRIPT = 1;

void Put32(std::vector<unsigned char>& out, std::size_t at, std::int32_t v)
{
    std::memcpy(&out[at], &v, 4);
}
std::int32_t Get32(const std::vector<unsigned char>& in, std::size_t at)
{
    std::int32_t v;
    std::memcpy(&v, &in[at], 4);
    return v;
}
} // namespace

void CGameRoutineImpl::NewGame()
{
    m_LastSceneId = 0;
    m_MapIndex = 0;
    std::fill(std::begin(m_StoryVariables), std::end(m_StoryVariables), 0);
    std::fill(std::begin(m_PlayCounts), std::end(m_PlayCounts), 0);
    m_Cards.clear();
    m_ExitsEnabled = 0;
    m_IsStarted = false;
    m_HeroBytes.fill(0);
    m_HeroBytes[8] = 4; // no direction
    m_TrailPartyBytes.fill(0);
    m_TrailPartyBytes[8] = 4;                              // the trail ends at once
    std::memset(&m_TrailPartyBytes[5864 - 4664], 0xFF, 4); // no party
}

void CGameRoutineImpl::DecideNextScene(const boost::shared_ptr<ISceneOutput>& output, int& nextId,
                                       boost::shared_ptr<ISceneInput>& nextInput)
{
    if (!output && !IsGameScene(m_LastSceneId))
    {
        nextId = SCENE_ADV;
        nextInput = boost::make_shared<CSceneADVInput>(FIRST_SCRIPT);
        m_LastSceneId = SCENE_ADV;
        m_IsStarted = true;
        return;
    }
    nextId = SCENE_TITTLE;
    nextInput.reset();
}

std::vector<unsigned char> CGameRoutineImpl::ToBytes() const
{
    std::vector<unsigned char> out(SAVEDATA_SIZE, 0);
    Put32(out, 0, m_LastSceneId);
    Put32(out, 4, m_MapIndex);
    std::memcpy(&out[8], m_HeroBytes.data(), m_HeroBytes.size());
    std::memcpy(&out[20], m_StoryVariables, sizeof(m_StoryVariables));
    std::memcpy(&out[1620], m_PlayCounts, sizeof(m_PlayCounts));
    for (int i = 0; i < CARD_SLOTS; ++i)
        Put32(out, 4620 + 4 * i, i < static_cast<int>(m_Cards.size()) ? m_Cards[i] : -1);
    out[4660] = m_ExitsEnabled ? 1 : 0;
    std::memcpy(&out[4664], m_TrailPartyBytes.data(), m_TrailPartyBytes.size());
    return out;
}

void CGameRoutineImpl::FromBytes(const std::vector<unsigned char>& in)
{
    m_LastSceneId = Get32(in, 0);
    m_MapIndex = Get32(in, 4);
    std::memcpy(m_HeroBytes.data(), &in[8], m_HeroBytes.size());
    std::memcpy(m_StoryVariables, &in[20], sizeof(m_StoryVariables));
    std::memcpy(m_PlayCounts, &in[1620], sizeof(m_PlayCounts));
    m_Cards.clear();
    for (int i = 0; i < CARD_SLOTS; ++i)
    {
        const int card = Get32(in, 4620 + 4 * i);
        if (card != -1)
            m_Cards.push_back(card);
    }
    m_ExitsEnabled = in[4660] ? 1 : 0;
    std::memcpy(m_TrailPartyBytes.data(), &in[4664], m_TrailPartyBytes.size());
    m_IsStarted = true;
}

bool CGameRoutineImpl::Save(int slot)
{
    const std::vector<unsigned char> bytes = ToBytes();
    return WriteFileAll(GetGameSaveFilePath(slot), SAVEDATA_SIZE, bytes.data()) == SAVEDATA_SIZE;
}

void CGameRoutineImpl::Load(int slot)
{
    std::vector<unsigned char> bytes;
    const mstring path = GetGameSaveFilePath(slot);
    ReadFileAll(bytes, path);
    if (bytes.size() < static_cast<std::size_t>(SAVEDATA_SIZE))
        throw CException(SOURCE, Mstr("ゲームデータが壊れています ") + path, __LINE__);
    FromBytes(bytes);
}

void CGameRoutineImpl::RemoveCard(int card)
{
    const auto it = std::find(m_Cards.begin(), m_Cards.end(), card);
    if (it != m_Cards.end())
        m_Cards.erase(it);
}

CGameRoutine::CGameRoutine() : m_pImpl(boost::make_shared<CGameRoutineImpl>()) {}

void CGameRoutine::NewGame(CSystemData* systemData)
{
    m_pImpl->m_pSystemData = systemData;
    g_pGameRoutine = this;
    m_pImpl->NewGame();
}

void CGameRoutine::DecideNextScene(const boost::shared_ptr<ISceneOutput>& output, int& nextId,
                                   boost::shared_ptr<ISceneInput>& nextInput)
{
    m_pImpl->DecideNextScene(output, nextId, nextInput);
}

boost::shared_ptr<IGameRoutine> CGameRoutine::Clone() const
{
    auto copy = boost::make_shared<CGameRoutine>();
    *copy->m_pImpl = *m_pImpl;
    return copy;
}

void CGameRoutine::Assign(const IGameRoutine& other)
{
    if (const auto* routine = dynamic_cast<const CGameRoutine*>(&other))
        *m_pImpl = *routine->m_pImpl;
}
