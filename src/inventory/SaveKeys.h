// SaveKeys.h — the keys of the save store that more than one place knows. Every key is the
// text of the field it stores; the per-item keys are the rows' of the catalogue (src/catalog/),
// the counts' the profile's (catalog/Profile.h).
#pragma once

#include "catalog/Profile.h"

namespace mv::keys {

// The skin inventory's own (the items' keys are their rows' in the catalogue).
inline constexpr const char* Season1Pass = "Season1Pass";

// Run.
inline constexpr const char* Level1 = "Level1";

}  // namespace mv::keys
