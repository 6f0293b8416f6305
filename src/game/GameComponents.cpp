// GameComponents.cpp
#include "game/GameComponents.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "inventory/PowerUpInventory.h"
#include "menu/LockerView.h"
#include "menu/SeasonView.h"
#include "menu/Selector.h"
#include "menu/ShopView.h"
#include "menu/Spind.h"
#include "shop/ParticleShop.h"
#include "shop/ShopManager.h"
#include "notify/NotificationManager.h"
#include "run/Bullet.h"
#include "run/ButtonHandle.h"
#include "run/SpawnPowerUp.h"
#include "run/CameraFollow.h"
#include "run/Enemy.h"
#include "run/LevelManager.h"
#include "run/SceneLoad.h"
#include "run/UIManager.h"
#include "run/UnlockLevel.h"
#include "season/SeasonInventory.h"
#include "season/RewardCode.h"
#include "season/SeasonShop.h"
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
  r.add<LevelManager>("LevelManager");
  r.add<UIManager>("UIManager");
  r.add<ButtonHandle>("ButtonHandle");
  r.add<UnlockLevel>("UnlockLevel");
  r.add<SceneLoad>("SceneLoad");
  r.add<LevelSelector>("LevelSelector");
  r.add<Enemy>("Enemy");
  r.add<Asteroit>("Asteroit");
  r.add<SeasonInventory>("SeasonInventory");
  r.add<Inventory>("Inventory");
  r.add<ParticleInventory>("ParticleInventory");
  r.add<PowerUpInventory>("PowerUpInventory");
  r.add<Selector>("Selector");
  r.add<Bullet>("Bullet");
  r.add<BulletDestruction>("BulletDestruction");
  r.add<SpawnPowerUp>("SpawnPowerUp");
  r.add<ShopManager>("ShopManager");
  r.add<ParticleShop>("ParticleShop");
  r.add<PowerUpShop>("PowerUpShop");
  r.add<Spind>("Spind");
  r.add<ShopView>("ShopView");
  r.add<SeasonView>("SeasonView");
  r.add<LockerView>("LockerView");
  r.add<AppRate>("AppRate");
  r.add<SeasonShop>("SeasonShop");
  r.add<RewardCode>("RewardCode");
  r.add<NotificationManager>("NotificationManager");
}

}  // namespace mv
