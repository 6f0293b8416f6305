// Rigidbody2D.cpp and the colliders: the bridge from objects to the physics world.
#include "platform/physics/Rigidbody2D.h"

#include "platform/core/World.h"
#include "platform/physics/Collider2D.h"

namespace mv {

// Bridges objects to the physics world by turning their transforms and settings into bodies and
// shapes. Rigidbody2D holds its settings until ensureBody() creates the body; from then on its
// setters and getters go to PhysicsWorld through the handle. A collider attaches its shape to the
// nearest Rigidbody2D on or above its object, or else to a static body made for that object. World
// keeps one body handle per object, which is how the two paths find each other's body.
BodyId Rigidbody2D::ensureBody() {
  PhysicsWorld& pw = world().physics();
  // A handle whose body is gone fails valid(), and a new body is then built from the stored
  // settings.
  if (body_ && pw.valid(body_)) return body_;
  GameObject& o = gameObject();
  if (o.destroyed()) return 0;
  if (uint32_t old = world().bodyOf(o)) pw.destroyBody(old);  // a static body a collider made first
  BodyDef d;
  d.type = type_;
  d.position = transform().position().xy();
  // Transforms hold degrees and the physics world takes radians: 90 becomes about 1.571.
  d.angle = transform().rotation() * kDegToRad;
  d.gravityScale = gravity_;
  d.velocity = startVelocity_;
  d.angularVelocity = startAngular_;
  d.linearDamping = linearDrag;
  d.angularDamping = angularDrag;
  d.fixedRotation = fixedRotation;
  d.bullet = continuous;
  d.allowSleep = !neverSleep;
  d.userData = o.id().packed();
  body_ = pw.createBody(d);
  world().setBodyOf(o, body_);
  if (!o.activeInHierarchy()) pw.setEnabled(body_, false);
  return body_;
}

void Rigidbody2D::setBodyType(BodyType t) {
  type_ = t;
  // type_ is kept as well, so a body created later starts with the same kind.
  if (body_) world().physics().setType(body_, t);
}
void Rigidbody2D::setGravityScale(float g) {
  gravity_ = g;
  if (body_) world().physics().setGravityScale(body_, g);
}

Vec2 Rigidbody2D::velocity() const { return body_ ? world().physics().velocity(body_) : startVelocity_; }
void Rigidbody2D::setVelocity(Vec2 v) {
  if (body_) world().physics().setVelocity(body_, v);
  else startVelocity_ = v;
}
float Rigidbody2D::angularVelocity() const {
  // Both sources are in radians per second: a start value set as 180 is stored as about 3.142 and
  // reads back as 180.
  return (body_ ? world().physics().angularVelocity(body_) : startAngular_) * kRadToDeg;
}
void Rigidbody2D::setAngularVelocity(float deg) {
  if (body_) world().physics().setAngularVelocity(body_, deg * kDegToRad);
  else startAngular_ = deg * kDegToRad;
}
void Rigidbody2D::addForce(Vec2 f, ForceMode mode) {
  // Unlike a velocity, a force or impulse given before the body exists is not stored; it is
  // dropped.
  if (!body_) return;
  if (mode == ForceMode::Force) world().physics().addForce(body_, f);
  else world().physics().addImpulse(body_, f);
}
void Rigidbody2D::addTorque(float torque) {
  if (body_) world().physics().addTorque(body_, torque);
}
float Rigidbody2D::mass() const { return body_ ? world().physics().mass(body_) : 0.0f; }

void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& t) {
  // The properties go through setters that also update a live body, while ensureBody() copies the
  // plain fields when it creates one.
  t.property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::setBodyType, true)
      .property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::setGravityScale, true)
      .field("linearDrag", &Rigidbody2D::linearDrag)
      .field("angularDrag", &Rigidbody2D::angularDrag)
      .field("fixedRotation", &Rigidbody2D::fixedRotation)
      .field("continuous", &Rigidbody2D::continuous)
      .field("neverSleep", &Rigidbody2D::neverSleep)
      .property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::setVelocity, true)
      .property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::setAngularVelocity, true);
}

std::string FieldTraits<BodyType>::check(const Value& j, ValueContext&) {
  if (j.isString()) {
    const std::string s = j.asString();
    // The match is case-sensitive: "static" is refused.
    if (s == "Dynamic" || s == "Kinematic" || s == "Static") return {};
  }
  return detail::expected("\"Dynamic\", \"Kinematic\" or \"Static\"", j);
}
void FieldTraits<BodyType>::assign(BodyType& f, const Value& j, ValueContext&) {
  const std::string s = j.asString();
  // Any other string becomes Dynamic, so refusing unknown names is left to check().
  f = s == "Static" ? BodyType::Static : s == "Kinematic" ? BodyType::Kinematic : BodyType::Dynamic;
}
std::string FieldTraits<BodyType>::print(BodyType t) {
  return t == BodyType::Static ? "\"Static\"" : t == BodyType::Kinematic ? "\"Kinematic\"" : "\"Dynamic\"";
}

// ---- colliders ------------------------------------------------------------------------------

void Collider2D::attach() {
  if (attached_) return;
  GameObject& o = gameObject();
  if (o.destroyed()) return;
  PhysicsWorld& pw = world().physics();
  // The nearest body above (or on) this object takes the shape.
  GameObject* owner = &o;
  Rigidbody2D* rb = nullptr;
  for (GameObject* g = &o; g; g = g->parent())
    if ((rb = g->getComponent<Rigidbody2D>())) {
      owner = g;
      break;
    }
  BodyId body;
  if (rb) {
    // Creates the body if the collider gets here before the Rigidbody2D has done so.
    body = rb->ensureBody();
  } else {
    // Colliders on the same object without a Rigidbody2D share one static body.
    body = world().bodyOf(o);
    if (!body || !pw.valid(body)) {
      BodyDef d;
      d.type = BodyType::Static;
      d.position = transform().position().xy();
      d.angle = transform().rotation() * kDegToRad;
      d.userData = o.id().packed();
      body = pw.createBody(d);
      world().setBodyOf(o, body);
      if (!o.activeInHierarchy()) pw.setEnabled(body, false);
    }
  }
  // attached_ is still false here, so a later call can try again.
  if (!body) return;
  ShapeDef s = shape();
  if (owner != &o) {
    // A collider below its body's object: place the shape where the collider stands.
    const Vec3 rel = transform().position() - owner->transform().position();
    // Turning by the negative angle brings the world-space distance into the owner's frame: with
    // the owner at 90 degrees, rel (0, 2) becomes (2, 0).
    const float r = -owner->transform().rotation() * kDegToRad;
    const float c = std::cos(r), sn = std::sin(r);
    s.offset = Vec2{rel.x * c - rel.y * sn, rel.x * sn + rel.y * c} + s.offset;
  }
  s.isTrigger = isTrigger;
  // Layers above the lowest 16 bits are dropped, since ShapeDef holds 16.
  s.category = static_cast<uint16_t>(category & 0xFFFF);
  s.mask = static_cast<uint16_t>(mask & 0xFFFF);
  s.density = density;
  s.friction = friction;
  s.restitution = bounciness;
  // Contacts report the collider's own object, even when the body belongs to an ancestor.
  s.userData = o.id().packed();
  pw.addShape(body, s);
  attached_ = true;
}

// Gives geometry only; attach() fills in the trigger flag, layers, material and userData
// afterwards.
ShapeDef CircleCollider2D::shape() const {
  ShapeDef s;
  s.kind = ShapeDef::Kind::Circle;
  s.offset = offset;
  s.radius = radius;
  return s;
}

ShapeDef BoxCollider2D::shape() const {
  ShapeDef s;
  s.kind = ShapeDef::Kind::Box;
  s.offset = offset;
  // Full width and height, not half extents.
  s.size = size;
  return s;
}

}  // namespace mv
