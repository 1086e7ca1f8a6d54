// The one place that knows every scene class: the composition root of the scene flow.

#include "game/app/scene/SceneFactory.h"

#include "game/adv/scene/CSceneADV.h"
#include "game/app/scene/SceneId.h"
#include "game/field/scene/CSceneFieldMap.h"
#include "game/field/select/CSceneFieldSelect.h"
#include "game/minigame/batting/CSceneBatting.h"
#include "game/minigame/bomber/CSceneBomber.h"
#include "game/minigame/climber/CSceneClimber.h"
#include "game/minigame/gettheai/CSceneGetTheAI.h"
#include "game/minigame/hammerthrow/CSceneHammerThrow.h"
#include "game/minigame/kawarawari/CSceneKawarawari.h"
#include "game/minigame/sasaki/CSceneSasaki.h"
#include "game/minigame/shooter/CSceneShooter.h"
#include "game/minigame/yama/CSceneYama.h"
#include "game/story/records/MinigameRecords.h"
#include "game/system/bgmmode/CSceneBGMMode.h"
#include "game/system/cg/CSceneCG.h"
#include "game/system/config/CSceneConfig.h"
#include "game/system/dialog/CSceneYesNoDialog.h"
#include "game/system/fade/CSceneFadeOut.h"
#include "game/system/kaisou/CSceneKaisou.h"
#include "game/system/menu/CSceneMenu.h"
#include "game/system/movie/CSceneMovie.h"
#include "game/system/notice/CSceneWarning.h"
#include "game/system/placeholder/CScenePlaceholder.h"
#include "game/system/roster/CSceneMeibo.h"
#include "game/system/saveload/CSceneLoad.h"
#include "game/system/saveload/CSceneSave.h"
#include "game/system/title/CSceneTittle.h"

#include <boost/make_shared.hpp>
#include <cstdlib>

namespace
{
// VEXA_MINIGAME_STAND_IN=1 keeps the game placeholder for the mini-games that are written too, so that
// the story can be played past them.
bool IsMinigameStandIn()
{
    const char* value = std::getenv("VEXA_MINIGAME_STAND_IN");
    return value && value[0] != '\0' && value[0] != '0';
}

// VEXA_ADV_STAND_IN=1 keeps the game placeholder for the adventure scene, for runs of the scene flow
// that have no scripts.
bool IsAdvStandIn()
{
    const char* value = std::getenv("VEXA_ADV_STAND_IN");
    return value && value[0] != '\0' && value[0] != '0';
}

// The scene of a mini-game that is written; empty while its id still has only the placeholder.
boost::shared_ptr<CSceneBase> CreateMinigameScene(int id)
{
    switch (id)
    {
    case SCENE_HAMMERTHROW:
        return boost::make_shared<CSceneHammerThrow>();
    case SCENE_YAMA:
        return boost::make_shared<CSceneYama>();
    case SCENE_KAWARAWARI:
        return boost::make_shared<CSceneKawarawari>();
    case SCENE_BATTING:
        return boost::make_shared<CSceneBatting>();
    case SCENE_BOMBER:
        return boost::make_shared<CSceneBomber>();
    case SCENE_CLIMBER:
        return boost::make_shared<CSceneClimber>();
    case SCENE_GETTHEAI:
        return boost::make_shared<CSceneGetTheAI>();
    case SCENE_SHOOTER:
        return boost::make_shared<CSceneShooter>();
    case SCENE_SASAKI:
        return boost::make_shared<CSceneSasaki>();
    default:
        return {};
    }
}
} // namespace

boost::shared_ptr<CSceneBase> CreateGameScene(int id)
{
    switch (id)
    {
    case SCENE_FADEOUT:
        return boost::make_shared<CSceneFadeOut>();
    case SCENE_WARNING:
        return boost::make_shared<CSceneWarning>();
    case SCENE_MENU:
        return boost::make_shared<CSceneMenu>();
    case SCENE_CONFIG:
        return boost::make_shared<CSceneConfig>();
    case SCENE_SAVE:
        return boost::make_shared<CSceneSave>();
    case SCENE_LOAD:
        return boost::make_shared<CSceneLoad>();
    case SCENE_MEIBO:
        return boost::make_shared<CSceneMeibo>();
    case SCENE_EXITMENU:
        return boost::make_shared<CSceneExitMenu>();
    case SCENE_GOTOTITLE:
        return boost::make_shared<CSceneGotoTitle>();
    case SCENE_TITTLE:
        return boost::make_shared<CSceneTittle>();
    case SCENE_FIELDMAP:
        return boost::make_shared<CSceneFieldMap>();
    case SCENE_FIELDSELECT:
        return boost::make_shared<CSceneFieldSelect>();
    case SCENE_ADV:
        if (IsAdvStandIn())
            break;
        return boost::make_shared<CSceneADV>();
    case SCENE_KAISOU:
        return boost::make_shared<CSceneKaisou>();
    case SCENE_CG:
        return boost::make_shared<CSceneCG>();
    case SCENE_BGMMODE:
        return boost::make_shared<CSceneBGMMode>();
    case SCENE_MOVIE:
        return boost::make_shared<CSceneMovie>();
    default:
        break;
    }
    if (IsMinigameScene(id) && !IsMinigameStandIn())
    {
        if (auto scene = CreateMinigameScene(id))
            return scene;
    }
    if (IsGameScene(id))
        return boost::make_shared<CSceneGamePlaceholder>(id); // stands in until the game scenes exist
    if (IsKnownScene(id))
        return boost::make_shared<CScenePlaceholder>(id); // stands in until the screen exists
    return {};
}
