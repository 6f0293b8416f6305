// Bullet.cpp
#include "run/Bullet.h"

#include "inventory/Inventory.h"
#include "inventory/ParticleInventory.h"
#include "inventory/PowerUpInventory.h"

namespace mv {

void Bullet::start() {
  // The bought shots are the profile's; the shoot button spends them while the player has an
  // inventory, the live one (a flight scene's "ShopManager" cannot carry one: the single live
  // instance would destroy it).
  myInventory.reset(Inventory::live(world()));

  // the stock, the worn ammunition and the spawn point where the shots have always been found
  powerUpInventory.reset(componentOf<PowerUpInventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  particleInventory.reset(componentOf<ParticleInventory>("Inventory"));  // by name: on the persistent "Inventory"
  BulletSpawn.reset(find("BulletSpawn"));  // by name: replaced on start by the scene's spawn point
  shown.show(MunitionsAnzeige.use(), "", StandardMunition);
  startRoutine(GetStandardMunition());
}

// Adds one shot after its wait and then starts a fresh instance of itself, so the supply has no
// upper limit: 2 at the start become 3 after about 5 s and 4 after about 10 s if none are fired.
Routine Bullet::GetStandardMunition() {
  co_await WaitSeconds{5.0f};
  StandardMunition = StandardMunition + 1;
  startRoutine(GetStandardMunition());
}

// While time stands (the pause panel, the game-over panel, the bonus stop) nothing may fire: a
// shot made then hangs frozen above the planet, and a bought shot spent on the game-over panel
// would be lost for good.
bool Bullet::frozen() { return world().time().timeScale() == 0.0f; }

void Bullet::update() {
  log(shotsLine());
  shown.show(MunitionsAnzeige.use(), "", StandardMunition);
  if (world().input().keyDown(Key::Space) && StandardMunition >= 1 && !frozen()) Attack();
}

void Bullet::fire(const TemplateRef& shot) {
  GameObject* spawn = BulletSpawn.get();
  if (!spawn) {
    world().log().warnOnce("Bullet.spawn", "Bullet: no object \"BulletSpawn\" (the planet is gone); no shot");
    return;
  }
  const Transform& at = spawn->transform();
  GameObject* copy = world().instantiate(shot, at.position(), at.rotation());
  // A null copy gives a null body, which skips both the sound and the push; a copy without a
  // Rigidbody2D still sounds but is not pushed.
  Rigidbody2D* body = copy ? copy->getComponent<Rigidbody2D>() : nullptr;
  clone.reset(body);
  if (copy) playSound(world(), "shot");
  if (body) body->addForce(at.up() * BulletSpeed, ForceMode::Force);
}

void Bullet::Attack() {
  ParticleInventory* p = particleInventory.use();
  fire(p && p->equipment().ammoLoaded() ? FrozenAmmo : BulletTemplate);
  StandardMunition = StandardMunition - 1;
  log(shotsLine());
}

void Bullet::Attack2() {
  fire(FrozenAmmo);
  log("attack");
}

void Bullet::ShootButton() {
  if (frozen()) return;
  Inventory* inv = myInventory.use();
  if (inv && profileOf(world()).takeShot()) {
    Attack2();
    log("hallo parkuhr");
    return;
  }
  if (StandardMunition >= 1) Attack();
}

void Bullet::describe(TypeBuilder<Bullet>& t) {
  t.field("BulletSpawn", &Bullet::BulletSpawn)
      .field("BulletTemplate", &Bullet::BulletTemplate)
      .field("FrozenAmmo", &Bullet::FrozenAmmo)
      .field("MunitionsAnzeige", &Bullet::MunitionsAnzeige)
      .field("BulletSpeed", &Bullet::BulletSpeed)
      .field("StandardMunition", &Bullet::StandardMunition)
      .field("Munition", &Bullet::Munition)
      .state("clone", &Bullet::clone)
      .state("myInventory", &Bullet::myInventory)
      .state("powerUpInventory", &Bullet::powerUpInventory)
      .state("particleInventory", &Bullet::particleInventory)
      .op("ShootButton", &Bullet::ShootButton)
      .op("Attack", &Bullet::Attack)
      .op("Attack2", &Bullet::Attack2);
}

}  // namespace mv
