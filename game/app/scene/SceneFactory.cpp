// The one place that knows every scene class: the composition root of the scene flow.

#include "game/app/scene/SceneFactory.h"

#include "game/app/scene/SceneId.h"
#include "game/system/fade/CSceneFadeOut.h"
#include "game/system/notice/CSceneWarning.h"
#include "game/system/placeholder/CScenePlaceholder.h"
#include "game/system/title/CSceneTittle.h"

#include <boost/make_shared.hpp>

boost::shared_ptr<CSceneBase> CreateGameScene(int id)
{
    switch (id)
    {
    case SCENE_FADEOUT:
        return boost::make_shared<CSceneFadeOut>();
    case SCENE_WARNING:
        return boost::make_shared<CSceneWarning>();
    case SCENE_TITTLE:
        return boost::make_shared<CSceneTittle>();
    default:
        break;
    }
    if (IsGameScene(id))
        return boost::make_shared<CSceneGamePlaceholder>(id); // stands in until the game scenes exist
    if (IsKnownScene(id))
        return boost::make_shared<CScenePlaceholder>(id); // stands in until the screen exists
    return {};
}
