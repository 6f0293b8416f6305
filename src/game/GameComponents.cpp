// GameComponents.cpp
#include "game/GameComponents.h"

#include "inventory/MoneyUI.h"
#include "run/CameraFollow.h"
#include "run/LevelGenerator.h"
#include "run/PlayerMove.h"
#include "run/PlaynetMove.h"

namespace mv {

void registerGameComponents(Registry& r) {
  r.add<PlayerMove>("PlayerMove");
  r.add<PlaynetMove>("PlaynetMove");
  r.add<CameraFollow>("CameraFollow");
  r.add<LevelGenerator>("LevelGenerator");
  r.add<MoneyUI>("MoneyUI");
}

}  // namespace mv
