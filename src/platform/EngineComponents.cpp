// EngineComponents.cpp — the engine's component types in the reflection table.
#include "platform/EngineComponents.h"

#include "platform/audio/SceneMusic.h"
#include "platform/core/Camera.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SceneLooks.h"
#include "platform/render/Shape.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Button.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/HideAfter.h"
#include "platform/ui/LatestLabel.h"
#include "platform/ui/MessageLine.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/OnStart.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {

// Enters the engine's component types in the registry, each under a text name, and hands over the
// factory for the physics simulation. Code that looks a type up through the registry, as the shop
// view does with Button, depends on its entry here.
void registerEngineComponents(Registry& r) {
  r.add<Camera>("Camera");
  r.add<Text>("Text");
  r.add<TextInput>("TextInput");
  r.add<Button>("Button");
  r.add<OnStart>("OnStart");
  r.add<HideAfter>("HideAfter");
  r.add<Rigidbody2D>("Rigidbody2D");
  r.add<CircleCollider2D>("CircleCollider2D");
  r.add<BoxCollider2D>("BoxCollider2D");
  // A factory and not a component: the lambda captures nothing, so it can run after this function
  // has returned. Each call builds a new PhysicsWorld from the given gravity and scale, owned by
  // whoever receives the pointer.
  r.setBodies([](Vec2 gravity, float unitsPerMeter) -> std::unique_ptr<Bodies> {
    return std::make_unique<PhysicsWorld>(gravity, unitsPerMeter);
  });
  r.add<Shape>("Shape");
  r.add<Trail>("Trail");
  r.add<Icon>("Icon");
  r.add<BackKey>("BackKey");
  r.add<Panel>("Panel");
  r.add<Backdrop>("Backdrop");
  r.add<LatestLabel>("LatestLabel");
  r.add<MessageLine>("MessageLine");
  r.add<FieldText>("FieldText");
  r.add<Weather>("Weather");
  r.add<SteeringPads>("SteeringPads");
  r.add<Music>("Music");
}

}  // namespace mv
