#pragma once
// The records the nine mini-games are started with and hand back. Every game's input carries its play
// mode as the story flow chooses it; GetTheAI also the lives at the start. Every game's output is the
// one result byte, read through the common base by the next-scene decision.

#include "game/app/scene/SceneId.h"

#include "vexa/FrameWork/IScene.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>

class CSceneHammerThrowInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

class CSceneBattingInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

class CSceneKawarawariInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

class CSceneYamaInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

class CSceneGetTheAIInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
    int m_Life = 3; // lives at the start
};

class CSceneSasakiInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

class CSceneBomberInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

class CSceneShooterInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

class CSceneClimberInput : public Vexa::ISceneInput
{
public:
    int m_Mode = 0;
};

// What every mini-game hands back: 1 when it was cleared, 0 when it was failed.
class CSceneMinigameOutput : public Vexa::ISceneOutput
{
public:
    std::uint8_t m_IsCleared = 0;
};

class CSceneHammerThrowOutput : public CSceneMinigameOutput
{
};
class CSceneBattingOutput : public CSceneMinigameOutput
{
};
class CSceneKawarawariOutput : public CSceneMinigameOutput
{
};
class CSceneYamaOutput : public CSceneMinigameOutput
{
};
class CSceneGetTheAIOutput : public CSceneMinigameOutput
{
};
class CSceneSasakiOutput : public CSceneMinigameOutput
{
};
class CSceneBomberOutput : public CSceneMinigameOutput
{
};
class CSceneShooterOutput : public CSceneMinigameOutput
{
};
class CSceneClimberOutput : public CSceneMinigameOutput
{
};

inline bool IsMinigameScene(int id)
{
    return (id >= SCENE_HAMMERTHROW && id <= SCENE_YAMA) || (id >= SCENE_GETTHEAI && id <= SCENE_CLIMBER);
}

namespace minigame_records_detail
{
template <class T> boost::shared_ptr<Vexa::ISceneInput> ModeInput(int mode)
{
    auto input = boost::make_shared<T>();
    input->m_Mode = mode;
    return input;
}
template <class T> boost::shared_ptr<CSceneMinigameOutput> Output(bool cleared)
{
    auto output = boost::make_shared<T>();
    output->m_IsCleared = cleared ? 1 : 0;
    return output;
}
} // namespace minigame_records_detail

// The input record of a mini-game's id with the play mode (and, for GetTheAI, the lives); empty for an
// id that is no mini-game.
inline boost::shared_ptr<Vexa::ISceneInput> MakeMinigameInput(int id, int mode, int life = 3)
{
    using namespace minigame_records_detail;
    switch (id)
    {
    case SCENE_HAMMERTHROW:
        return ModeInput<CSceneHammerThrowInput>(mode);
    case SCENE_BATTING:
        return ModeInput<CSceneBattingInput>(mode);
    case SCENE_KAWARAWARI:
        return ModeInput<CSceneKawarawariInput>(mode);
    case SCENE_YAMA:
        return ModeInput<CSceneYamaInput>(mode);
    case SCENE_GETTHEAI:
    {
        auto input = boost::make_shared<CSceneGetTheAIInput>();
        input->m_Mode = mode;
        input->m_Life = life;
        return input;
    }
    case SCENE_SASAKI:
        return ModeInput<CSceneSasakiInput>(mode);
    case SCENE_BOMBER:
        return ModeInput<CSceneBomberInput>(mode);
    case SCENE_SHOOTER:
        return ModeInput<CSceneShooterInput>(mode);
    case SCENE_CLIMBER:
        return ModeInput<CSceneClimberInput>(mode);
    default:
        return {};
    }
}

// The output record of a mini-game's id with its result byte; empty for an id that is no mini-game.
inline boost::shared_ptr<CSceneMinigameOutput> MakeMinigameOutput(int id, bool cleared)
{
    using namespace minigame_records_detail;
    switch (id)
    {
    case SCENE_HAMMERTHROW:
        return Output<CSceneHammerThrowOutput>(cleared);
    case SCENE_BATTING:
        return Output<CSceneBattingOutput>(cleared);
    case SCENE_KAWARAWARI:
        return Output<CSceneKawarawariOutput>(cleared);
    case SCENE_YAMA:
        return Output<CSceneYamaOutput>(cleared);
    case SCENE_GETTHEAI:
        return Output<CSceneGetTheAIOutput>(cleared);
    case SCENE_SASAKI:
        return Output<CSceneSasakiOutput>(cleared);
    case SCENE_BOMBER:
        return Output<CSceneBomberOutput>(cleared);
    case SCENE_SHOOTER:
        return Output<CSceneShooterOutput>(cleared);
    case SCENE_CLIMBER:
        return Output<CSceneClimberOutput>(cleared);
    default:
        return {};
    }
}
