// SeasonView.h — the season pass as the player reads it: for every reward what it gives,
// whether it needs the pass, and whether it is collected, locked or ready; the player's level
// and pass on top; the pass's price and an answer to every reward press ("Erreiche erst
// Level 4"). It reads the season shop, the inventories and the wallet and writes only faces and
// messages. Its slots are the catalogue's season rewards, its trail buttons the season trails'.
#pragma once

#include <vector>  // Required for: std::vector

#include "catalog/Catalog.h"
#include "menu/MenuFace.h"

namespace mv {

class MoneyUI;
class SeasonShop;

class SeasonView final : public Component {
 public:
  explicit SeasonView(const Catalog& catalog) : catalog_(&catalog) {}

  void start() override;
  void update() override;

  Ref<SeasonShop> shop;      ///< the season shop whose rewards it shows
  Ref<MoneyUI> wallet;       ///< the player's level and Monde
  Ref<GameObject> status;    ///< the line with the level and the pass
  Ref<GameObject> price;     ///< the pass's price on its purchase panel

  static void describe(TypeBuilder<SeasonView>& t, const Catalog&);

 private:
  struct Slot {
    face::Watched button;
    std::size_t row = 0;   ///< row of the seasonRewards table
    int32_t level = 0;     ///< the level its button asks for
    bool collected = false;
  };
  enum class State : uint8_t { Collected, NeedsPass, NeedsLevel, Ready };
  State stateOf(const Slot& s) const;
  void answer(const Slot& s, bool wasCollected);

  /// A season trail's wear button.
  struct TrailButton {
    face::Watched button;
    std::size_t row;  ///< row of the trails table
  };

  const Catalog* catalog_;
  std::vector<Slot> slots_;
  std::vector<TrailButton> trailButtons_;
};

}  // namespace mv
