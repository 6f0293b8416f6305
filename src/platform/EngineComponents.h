// EngineComponents.h — registers the engine's own component types (camera, labels, buttons,
// bodies, colliders). The game adds its own through registerGameComponents().
#pragma once

namespace mv {
class Registry;
void registerEngineComponents(Registry& r);
}  // namespace mv
