// GameComponents.h — the one place where the game's component types reach the engine.
#pragma once

namespace mv {
class Registry;
/// Registers every game component type under its own name.
void registerGameComponents(Registry& r);
}  // namespace mv
