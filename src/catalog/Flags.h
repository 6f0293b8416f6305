// Flags.h — how ownership, reward and selection flags meet the save store: a flag counts as set
// only when its key is present and holds 1 (loading never clears one), and is written only as 1
// (FlagView::save in catalog/Profile.h).
#pragma once

#include <string_view>  // Required for: std::string_view

#include "platform/save/SaveStore.h"

namespace mv {

/// Sets `flag` if `key` is present and holds exactly 1; leaves it as it is otherwise.
inline void loadFlag(const SaveStore& store, std::string_view key, bool& flag) {
  if (store.has(key) && store.read(key, 1) == 1) flag = true;
}

}  // namespace mv
