// The one place that knows every scene class: the composition root of the scene flow.

#include "game/app/scene/SceneFactory.h"

#include "game/app/scene/SceneId.h"
#include "game/system/config/CSceneConfig.h"
#include "game/system/dialog/CSceneYesNoDialog.h"
#include "game/system/fade/CSceneFadeOut.h"
#include "game/system/menu/CSceneMenu.h"
#include "game/system/notice/CSceneWarning.h"
#include "game/system/placeholder/CScenePlaceholder.h"
#include "game/system/roster/CSceneMeibo.h"

#include <boost/make_shared.hpp>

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
    case SCENE_MEIBO:
        return boost::make_shared<CSceneMeibo>();
    case SCENE_EXITMENU:
        return boost::make_shared<CSceneExitMenu>();
    case SCENE_GOTOTITLE:
        return boost::make_shared<CSceneGotoTitle>();
    default:
        break;
    }
    if (IsGameScene(id))
        return boost::make_shared<CSceneGamePlaceholder>(id); // stands in until the game scenes exist
    if (IsKnownScene(id))
        return boost::make_shared<CScenePlaceholder>(id); // stands in until the screen exists
    return {};
}
