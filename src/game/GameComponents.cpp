// GameComponents.cpp
#include "game/GameComponents.h"

#include <stdexcept>  // Required for: std::invalid_argument

#include "catalog/Catalog.h"
#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"
#include "inventory/ParticleInventory.h"
#include "inventory/PowerUpInventory.h"
#include "menu/ControlsView.h"
#include "menu/SettingsView.h"
#include "menu/LockerView.h"
#include "menu/SeasonView.h"
#include "menu/Selector.h"
#include "menu/ShopView.h"
#include "menu/Spind.h"
#include "notify/NotificationManager.h"
#include "run/Bullet.h"
#include "run/ButtonHandle.h"
#include "run/CameraFollow.h"
#include "run/FirstRunHint.h"
#include "run/Enemy.h"
#include "run/LevelGenerator.h"
#include "run/LevelManager.h"
#include "run/PlayerMove.h"
#include "run/PlaynetMove.h"
#include "run/SceneLoad.h"
#include "run/SpawnPowerUp.h"
#include "run/UIManager.h"
#include "run/UnlockLevel.h"
#include "shop/RewardCode.h"
#include "season/SeasonInventory.h"
#include "shop/SeasonShop.h"
#include "shop/ParticleShop.h"
#include "shop/ShopManager.h"

namespace mv {

namespace {

/// Registers T, made with and described from `catalog` (T(const Catalog&), T::describe(t, catalog)).
template <class T>
void addFromCatalog(Registry& r, const char* name, const std::shared_ptr<const Catalog>& catalog) {
  // The catalogue is captured as a shared_ptr by value, here and again in the maker below. T's
  // constructor receives only a reference, and Inventory and ParticleInventory keep a raw pointer
  // to it, so the catalogue has to outlive the components made from it.
  r.add<T>(name, [catalog](TypeBuilder<T>& t) {
    t.make([catalog] { return std::make_unique<T>(*catalog); });
    // The description must come from the same catalogue as the constructor: Inventory and
    // ParticleInventory capture row numbers here and later use them to index the vectors they
    // built from that catalogue's rows.
    T::describe(t, *catalog);
  });
}

}  // namespace

// Goes through the overload below, so the game's own catalogue passes the same check as one handed
// in.
void registerGameComponents(Registry& r) { registerGameComponents(r, gameCatalog()); }

void registerGameComponents(Registry& r, std::shared_ptr<const Catalog> catalog) {
  // Runs before the first add, so a rejected catalogue leaves the registry untouched. The pointer
  // is dereferenced unchecked and must not be null.
  if (const std::vector<std::string> problems = catalog->problems(); !problems.empty()) {
    std::string text = "the catalogue cannot make the game's components:";
    // Each problem goes on its own line, indented by two spaces; two problems make a message of
    // three lines, heading included.
    for (const std::string& p : problems) text += "\n  " + p;
    throw std::invalid_argument(text);
  }
  // Types whose constructor and description need the catalogue go through addFromCatalog; the
  // others are added by name alone.
  addFromCatalog<PlayerMove>(r, "PlayerMove", catalog);
  r.add<PlaynetMove>("PlaynetMove");
  r.add<CameraFollow>("CameraFollow");
  r.add<LevelGenerator>("LevelGenerator");
  r.add<MoneyUI>("MoneyUI");
  addFromCatalog<LevelManager>(r, "LevelManager", catalog);
  r.add<UIManager>("UIManager");
  r.add<ButtonHandle>("ButtonHandle");
  r.add<UnlockLevel>("UnlockLevel");
  r.add<SceneLoad>("SceneLoad");
  r.add<FirstRunHint>("FirstRunHint");
  r.add<LevelSelector>("LevelSelector");
  r.add<Enemy>("Enemy");
  r.add<Asteroit>("Asteroit");
  addFromCatalog<SeasonInventory>(r, "SeasonInventory", catalog);
  addFromCatalog<Inventory>(r, "Inventory", catalog);
  // A new shop row in the trails table gets its fields and operations through
  // ParticleInventory::describe, with no change here.
  addFromCatalog<ParticleInventory>(r, "ParticleInventory", catalog);
  addFromCatalog<PowerUpInventory>(r, "PowerUpInventory", catalog);
  addFromCatalog<Selector>(r, "Selector", catalog);
  r.add<Bullet>("Bullet");
  r.add<BulletDestruction>("BulletDestruction");
  addFromCatalog<SpawnPowerUp>(r, "SpawnPowerUp", catalog);
  addFromCatalog<ShopManager>(r, "ShopManager", catalog);
  addFromCatalog<ParticleShop>(r, "ParticleShop", catalog);
  addFromCatalog<PowerUpShop>(r, "PowerUpShop", catalog);
  r.add<Spind>("Spind");
  addFromCatalog<ShopView>(r, "ShopView", catalog);
  addFromCatalog<SeasonView>(r, "SeasonView", catalog);
  addFromCatalog<LockerView>(r, "LockerView", catalog);
  r.add<ControlsView>("ControlsView");
  r.add<SettingsView>("SettingsView");
  r.add<AppRate>("AppRate");
  addFromCatalog<SeasonShop>(r, "SeasonShop", catalog);
  r.add<RewardCode>("RewardCode");
  r.add<NotificationManager>("NotificationManager");
}

}  // namespace mv
