#pragma once
// The scene of an id, as the scene manager's factory builds it (not yet initialised).

#include "game/app/scene/CSceneBase.h"

#include <boost/shared_ptr.hpp>

boost::shared_ptr<CSceneBase> CreateGameScene(int id);
