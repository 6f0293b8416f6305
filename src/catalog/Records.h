// Records.h — a record of items on the persistent inventory object: the skins (Inventory), the
// trails (ParticleInventory), the season record (SeasonInventory). They do not see each other's
// types; what one asks of another goes through this: the skin inventory loads the season record
// when it starts and the season record the skins, and the live inventory hands a later scene's
// menu links to all of them.
#pragma once

#include "platform/Platform.h"

namespace mv {

class ItemRecord {
 public:
  /// Loads the record's flags from the store (it never clears one).
  virtual void loadRecord() = 0;
  /// Takes over the menu links of `arriving`, the same component on a newly started scene's copy.
  virtual void adoptSceneOf(Component& arriving) = 0;

 protected:
  virtual ~ItemRecord() = default;
};

}  // namespace mv
