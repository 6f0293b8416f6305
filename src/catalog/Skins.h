// Skins.h — the planet skins: one row per skin, and everything the game knows of it. The
// inventory's fields and operations, the shop's sales, the locker, the loadout and the save keys
// are all made from these rows; a new skin is a new row and its template (skins/KEY).
#pragma once

#include <cstdint>  // Required for: uint8_t
#include <vector>   // Required for: std::vector

namespace mv::catalog {

/// The message line a skin answers on: the shop's (Inventory.CurrentItemAnzeige) or the season
/// panel's (Inventory.CurrentItemAnzeige2).
enum class Line : uint8_t { Shop, Season };

/// One skin. A shop skin is sold by ShopManager's `buyOp` for the argument of its buy button's
/// wiring (the scene sets the price); a season skin (no `buyOp`) is a season reward.
struct Skin {
  // what it is
  const char* key;           ///< Inventory's ownership field and its save key; LevelManager's template field
  const char* selectionKey;  ///< Inventory's selection field and its save key
  const char* selectOp;      ///< Inventory's operation that wears it, and the name of its wear button
  const char* title;         ///< what the player calls it
  const char* look;          ///< its template (the planet that flies; the locker shows its picture)
  // where it comes from
  const char* buyOp = nullptr;           ///< ShopManager's operation that sells it
  const char* buyButton = nullptr;       ///< the object name of its buy button
  const char* buyButtonField = nullptr;  ///< Inventory's field that keeps that button as the open shop found it
  const char* rewardButton = nullptr;    ///< a season skin: the Selector's field of the reward button it locks once owned
  bool activateLocksButton = false;      ///< its Activate operation also locks the button in buyButtonField
  // what it says
  Line line = Line::Shop;
  const char* notOwnedText = nullptr;  ///< said on its line when it is worn before it is owned
  const char* selectedText = nullptr;  ///< said on its line when it is worn
  const char* selectLog = nullptr;     ///< the debug line when it is worn; none: no line
  const char* saveLine = nullptr;      ///< the debug line when its ownership is saved
  // how it flies
  const char* copyName = nullptr;    ///< the name of its copy in flight, which the trail is fastened to
  float trailHeight = 0.0f;          ///< how far below the planet the trail sits
  const char* firstTrail = nullptr;  ///< a trail (key) it wears before any other that is selected
  int flightRank = 0;                ///< of several selected skins (a save edited by hand) the lowest rank flies
  // the main menu's old detail panel (empty, kept for the scenes that name it)
  const char* panel = nullptr;  ///< Selector's field of that panel
  int panelReach = 0;           ///< which of the menu's moves hide it (Selector's panel moves: reach ≥ this)
};

/// The game's skins, in the order their flags load, save and are checked: the shop's first
/// twelve, the two of the season pass, the shop's last three.
inline std::vector<Skin> gameSkins() {
  constexpr const char* kShopNotOwned = "Skin nicht gekauft";
  return {
      {.key = "Skin1", .selectionKey = "Skin1Sel", .selectOp = "Skin1Select", .title = "Mars", .look = "skins/Skin1",
       .buyOp = "Skin1Kaufen", .buyButton = "Skin1Kaufen", .buyButtonField = "myButton1", .activateLocksButton = true,
       .notOwnedText = kShopNotOwned, .selectedText = "Mars Skin ausgewählt!", .selectLog = "Mars Ausgewählt",
       .saveLine = "skin gespeicchert 1", .copyName = "Skin1(Clone)", .trailHeight = -1.0f, .firstTrail = "Particle1",
       .flightRank = 1, .panel = "Skin1SelPanel", .panelReach = 2},
      {.key = "Skin2", .selectionKey = "Skin2Sel", .selectOp = "Skin2Select", .title = "Erde", .look = "skins/Skin2",
       .buyOp = "Skin2Kaufen", .buyButton = "Skin2Kaufen", .buyButtonField = "myButton2", .notOwnedText = kShopNotOwned,
       .selectedText = "Erde Skin ausgewählt!", .selectLog = "Erde Ausgewählt", .saveLine = "skin gespeicchert 2",
       .copyName = "Skin2(Clone)", .trailHeight = -1.0f, .flightRank = 2, .panel = "Skin2SelPanel", .panelReach = 2},
      {.key = "Skin3", .selectionKey = "Skin3Sel", .selectOp = "Skin3Select", .title = "Blaues Eis",
       .look = "skins/Skin3", .buyOp = "Skin3Kaufen", .buyButton = "Skin3Kaufen", .buyButtonField = "myButton3",
       .notOwnedText = kShopNotOwned, .selectedText = "Blauer Ice Skin ausgewählt!", .saveLine = "skin gespeicchert 3",
       .copyName = "Skin3(Clone)", .trailHeight = -1.0f, .flightRank = 3, .panel = "Skin3SelPanel", .panelReach = 2},
      {.key = "DessertSkin", .selectionKey = "DessertSkinSel", .selectOp = "DessertSkinSelect", .title = "Wüste",
       .look = "skins/DessertSkin", .buyOp = "DessertSkinKaufen", .buyButton = "DessertSkinKaufen",
       .buyButtonField = "myButton4", .notOwnedText = kShopNotOwned, .selectedText = "Wüsten Skin ausgewählt!",
       .selectLog = "DessertSkin Ausgewählt", .saveLine = "skin gespeicchert dessert", .copyName = "Skin4(Clone)",
       .trailHeight = -1.0f, .flightRank = 4, .panel = "DessertSkinPanel", .panelReach = 3},
      {.key = "WhiteShadowSkin", .selectionKey = "WhiteShadowSkinSel", .selectOp = "WhiteShadowSkinSelect",
       .title = "Weißer Schatten", .look = "skins/WhiteShadowSkin", .buyOp = "WhiteShadowSkinKaufen",
       .buyButton = "WhiteShadowSkinKaufen", .buyButtonField = "myButton5", .notOwnedText = kShopNotOwned,
       .selectedText = "Weißer Schatten Skin ausgewählt!", .selectLog = "WhiteShadowSkin Ausgewählt",
       .saveLine = "skin gespeicchert SHADOW", .copyName = "Skin5(Clone)", .trailHeight = -1.0f, .flightRank = 5,
       .panel = "WhiteShadowSkinPanel", .panelReach = 3},
      {.key = "AlgaSkin", .selectionKey = "AlgaSkinSel", .selectOp = "AlgaSkinSelect", .title = "Algen",
       .look = "skins/AlgaSkin", .buyOp = "AlgaSkinKaufen", .buyButton = "AlgaSkinKaufen", .buyButtonField = "myButton6",
       .notOwnedText = kShopNotOwned, .selectedText = "Algen Skin ausgewählt!", .selectLog = "AlgaSkin Ausgewählt",
       .saveLine = "skin gespeicchert Alga", .copyName = "Skin6(Clone)", .trailHeight = -1.0f, .flightRank = 6,
       .panel = "AlgaSkinPanel", .panelReach = 4},
      {.key = "AcidSkin", .selectionKey = "AcidSkinSel", .selectOp = "AcidSkinSelect", .title = "Säure",
       .look = "skins/AcidSkin", .buyOp = "AcidSkinKaufen", .buyButton = "AcidSkinKaufen", .buyButtonField = "myButton7",
       .notOwnedText = kShopNotOwned, .selectedText = "Säuren Skin ausgewählt!", .selectLog = "AcidSkin Ausgewählt",
       .saveLine = "skin gespeicchert Acid", .copyName = "Skin7(Clone)", .trailHeight = -2.0f, .flightRank = 7,
       .panel = "AcidSkinPanel", .panelReach = 4},
      {.key = "DirtSkin", .selectionKey = "DirtSkinSel", .selectOp = "DirtSkinSelect", .title = "Dreck",
       .look = "skins/DirtSkin", .buyOp = "DirtSkinKaufen", .buyButton = "DirtSkinKaufen", .buyButtonField = "myButton8",
       .notOwnedText = kShopNotOwned, .selectedText = "Drecks Skin ausgewählt!", .selectLog = "DirtSkin Ausgewählt",
       .saveLine = "skin gespeicchert Dirt", .copyName = "Skin8(Clone)", .trailHeight = -2.0f, .flightRank = 8,
       .panel = "DirtSkinPanel", .panelReach = 4},
      {.key = "UtupiaSkin", .selectionKey = "UtupiaSkinSel", .selectOp = "UptupiaSkinSelect", .title = "Utupia",
       .look = "skins/UtupiaSkin", .buyOp = "UtupiaSkinKaufen", .buyButton = "UtupiaSkinKaufen",
       .buyButtonField = "myButton9", .notOwnedText = kShopNotOwned, .selectedText = "Utupia Skin ausgewählt!",
       .selectLog = "UtupiaSkin Ausgewählt", .saveLine = "skin gespeicchert Utupia", .copyName = "Skin9(Clone)",
       .trailHeight = -2.0f, .flightRank = 9, .panel = "UtupiaSkinPanel", .panelReach = 4},
      {.key = "FrozenTropenSkin", .selectionKey = "FrozenTropenSkinSel", .selectOp = "FrozenTropenSkinSelect",
       .title = "Frostige Tropen", .look = "skins/FrozenTropenSkin", .buyOp = "FrozenTropenSkinKaufen",
       .buyButton = "FrozenTropenSkinKaufen", .buyButtonField = "myButton10", .notOwnedText = kShopNotOwned,
       .selectedText = "FrozenTropen Skin ausgewählt!", .selectLog = "FrozenSkin Ausgewählt",
       .saveLine = "skin gespeicchert FrozenTropen", .copyName = "FrozenTropenSkin(Clone)", .trailHeight = -2.5f,
       .flightRank = 10},
      {.key = "SuperEarthSkin", .selectionKey = "SuperEarthSkinSel", .selectOp = "SuperEarthSkinSelect",
       .title = "Super-Erde", .look = "skins/SuperEarthSkin", .buyOp = "SuperEarthSkinKaufen",
       .buyButton = "SuperEarthSkinKaufen", .buyButtonField = "myButton11", .notOwnedText = kShopNotOwned,
       .selectedText = "SuperEarth Skin ausgewählt!", .selectLog = "Super earthskin Ausgewählt",
       .saveLine = "skin gespeicchert SuperEarth", .copyName = "SuperEarthSkin(Clone)", .trailHeight = -2.5f,
       .flightRank = 11},
      {.key = "LifelessLavaSkin", .selectionKey = "LifelessLavaSkinSel", .selectOp = "LifelessLavaSkinSelect",
       .title = "Leblose Lava", .look = "skins/LifelessLavaSkin", .buyOp = "LifenessLavaSkinKaufen",
       .buyButton = "LifelessLavaSkinKaufen", .buyButtonField = "myButton12", .notOwnedText = kShopNotOwned,
       .selectedText = "LifelessLava Skin ausgewählt!", .selectLog = "Lava skin Ausgewählt",
       .saveLine = "skin gespeicchert LifelessLava", .copyName = "LifenessLavaSkin(Clone)", .trailHeight = -2.5f,
       .flightRank = 12},
      {.key = "WaterDessertSkin", .selectionKey = "WaterDessertSkinSel", .selectOp = "WaterDessertSkinSelect",
       .title = "Wasser-Wüste", .look = "skins/WaterDessertSkin", .rewardButton = "SeasonPassLvl1Button",
       .line = Line::Season,
       .notOwnedText =
           "Kaufe dir den Season Pass und oder erreiche Level 1! Vergiss nicht deine Belohnungen einzusammeln.",
       .selectedText = "Wasser Wüsten Skin ausgewählt", .selectLog = "WaterDessertSkin Ausgewählt",
       .saveLine = "WaterDessertSkin gespeicchert ", .copyName = "WaterDessertSkin(Clone)", .trailHeight = -2.0f,
       .flightRank = 14, .panel = "WaterDessertSkinPanel", .panelReach = 1},
      {.key = "CartoonSkin", .selectionKey = "CartoonSkinSel", .selectOp = "CartoonSkinSelect", .title = "Cartoon",
       .look = "skins/CartoonSkin", .rewardButton = "SeasonPassLvl10Button", .line = Line::Season,
       .notOwnedText =
           "Kaufe dir den Season Pass und oder erreiche Level 10! Vergiss nicht deine Belohnungen einzusammeln.",
       .selectedText = "Cartoon Skin ausgewählt", .selectLog = "cartoonskin Ausgewählt",
       .saveLine = "CartoonSkin gespeicchert ", .copyName = "CartoonSkin(Clone)", .trailHeight = -2.5f,
       .flightRank = 13},
      {.key = "FrozenEarthSkin", .selectionKey = "FrozenEarthSkinSel", .selectOp = "FrozenEarthSkinSelect",
       .title = "Frostiger Winter", .look = "skins/FrozenEarthSkin", .buyOp = "FrozenEarthSkinKaufen",
       .buyButton = "FrozenEarthSkinKaufen", .buyButtonField = "FrozenEarthSkinButton", .notOwnedText = kShopNotOwned,
       .selectedText = "Frostigen Winter Skin ausgewählt!", .selectLog = "Frozen skin Ausgewählt",
       .saveLine = "skin gespeicchert FrozenEarth", .copyName = "FrozenEarthSkin(Clone)", .trailHeight = -2.0f,
       .flightRank = 15},
      {.key = "PinkSkin", .selectionKey = "PinkSkinSel", .selectOp = "PinkSkinSelect", .title = "Pinkes Paradies",
       .look = "skins/PinkSkin", .buyOp = "PinkSkinKaufen", .buyButton = "PinkSkinKaufen",
       .buyButtonField = "PinkSkinButton", .notOwnedText = kShopNotOwned,
       .selectedText = "Pinker Paradies Skin ausgewählt!", .selectLog = "Pink skin Ausgewählt",
       .saveLine = "skin gespeicchert PinkSkin", .copyName = "PinkSkin(Clone)", .trailHeight = -2.0f, .flightRank = 16},
      {.key = "OldDessertSkin", .selectionKey = "OldDessertSkinSel", .selectOp = "OldDessertSkinSelect",
       .title = "Alte Wüste", .look = "skins/OldDessertSkin", .buyOp = "OldDessertSkinKaufen",
       .buyButton = "OldDessertSkinKaufen", .buyButtonField = "OldDessertSkinButton", .notOwnedText = kShopNotOwned,
       .selectedText = "Alter Wüsten Skin ausgewählt!", .selectLog = "OldDessert skin Ausgewählt",
       .saveLine = "skin gespeicchert OldDessert", .copyName = "OldDessertSkin(Clone)", .trailHeight = -2.0f,
       .flightRank = 17},
  };
}

}  // namespace mv::catalog
