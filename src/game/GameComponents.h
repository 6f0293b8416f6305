// GameComponents.h — the one place where the game's component types reach the engine.
#pragma once

#include <memory>  // Required for: std::shared_ptr

namespace mv {
class Registry;
struct Catalog;
/// Registers every game component type under its own name, the item fields and operations made
/// from the game's catalogue.
void registerGameComponents(Registry& r);
/// The same with the items of `catalog` (a test's, extending the game's). Throws
/// std::invalid_argument listing the catalogue's problems when it has any.
void registerGameComponents(Registry& r, std::shared_ptr<const Catalog> catalog);
}  // namespace mv
