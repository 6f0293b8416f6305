// ShopRows.h — the menu's shop as the player meets it. The shops' own offers (bought shots, the
// free Monde, the season pass) are one row each; the lines of the shop and the locker are the
// skins and trails themselves (Catalog::shopRows(), lockerRows()), and every button that spends
// through a shop is one of Catalog::purchases().
#pragma once

#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: int32_t, uint8_t
#include <vector>   // Required for: std::vector

namespace mv::catalog {

/// Where a button's price comes from.
enum class Price : uint8_t {
  ButtonArgument,  ///< the argument of its wiring in the scene (every item, the shots, the pass)
  None,            ///< nothing is paid; the argument is not used
};

enum class OfferKind : uint8_t {
  Shots,  ///< `amount` bought shots for the inventory (ShopManager)
  Gift,   ///< `amount` Monde for nothing (ShopManager)
  Pass,   ///< the season pass (SeasonShop), its buy button `button` locked once bought
};

struct Offer {
  const char* shop;  ///< the shop component that sells it
  const char* op;    ///< its operation there
  OfferKind kind;
  int32_t amount = 0;
  const char* line = nullptr;    ///< Shots: the debug line once the price is found affordable
  const char* button = nullptr;  ///< Pass: its buy button's object name
  Price price = Price::ButtonArgument;
};

inline std::vector<Offer> gameOffers() {
  return {
      {.shop = "ShopManager", .op = "Munition1Kaufen", .kind = OfferKind::Shots, .amount = 25,
       .line = "Du hast genug Monde"},
      {.shop = "ShopManager", .op = "FreeMonde", .kind = OfferKind::Gift, .amount = 5, .price = Price::None},
      {.shop = "SeasonShop", .op = "Season1PassKaufen", .kind = OfferKind::Pass, .button = "Season1PassKaufen"},
  };
}

/// A line of the shop or the locker: a row of the skins or of the trails table.
struct ShopRow {
  enum class Table : uint8_t { Skins, Trails };
  Table table;
  std::size_t row;
};

/// A shop operation that a button spends (or is given Monde) through, and how the shop answers it.
struct Purchase {
  const char* shop;    ///< the shop component's type
  const char* op;      ///< its operation
  Price price;
  bool gift;           ///< it gives Monde instead of taking them
  bool saysShortfall;  ///< the shop says a shortfall on its own message line (the skin shop)
};

}  // namespace mv::catalog
