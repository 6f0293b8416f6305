// Trails.cpp — emitting, ageing and drawing the particles of a Trail.
#include "platform/render/Trails.h"

#include <algorithm>  // Required for: std::clamp(), std::min()
#include <cmath>      // Required for: std::fabs()

#include "platform/core/World.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Procedural.h"
#include "platform/render/Viewport.h"
#include "platform/render/Shape.h"

namespace mv {

namespace {

/// How fast an object moves: its own body's velocity or the nearest parent's.
Vec2 velocityOf(const GameObject& o) {
  for (const GameObject* a = &o; a; a = a->parent())
    if (const auto* body = a->getComponent<Rigidbody2D>()) return body->velocity();
  return {};
}

}  // namespace

float Trails::random() {
  // The unsigned product wraps modulo 2^32, which is the generator's modulus. Dropping the low 8
  // bits leaves 24, which a float holds exactly, so the result is at least 0 and below 1.
  rng_ = rng_ * 1664525u + 1013904223u;
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void Trails::advance(World& world, float dt) {
  // Raising the step first makes every stored trail stale; those met below are stamped again and
  // endFrame() erases the rest, including trails of inactive or sleeping objects.
  ++step_;
  // Only the objects that carry a trail: a long track must not cost this step anything.
  for (GameObject* o : world.objectsOfType(world.registry().find<Trail>())) {
    if (!o->activeInHierarchy() || o->sleeping()) continue;
    const Trail* t = o->getComponent<Trail>();
    if (!t) continue;
    State& st = states_[o->sequence()];
    st.seen = step_;
    update(st, *t, o->transform().position().xy(), velocityOf(*o), dt);
  }
  endFrame();
}

void Trails::draw(Canvas& c, GameObject& o, const Trail& t, Vec2 cam, const Viewport& vp, float ppu, float dt) {
  State& st = states_[o.sequence()];
  // The stamp keeps a trail from ageing twice in one step, for example when advance() ran just
  // before a still picture. An empty trail is updated even so, to let update() lay one out when dt
  // is 0.
  if (st.seen != step_ || st.particles.empty()) update(st, t, o.transform().position().xy(), velocityOf(o), dt);
  st.seen = step_;
  paint(c, st, t, cam, vp, ppu);
}

void Trails::endFrame() {
  std::erase_if(states_, [&](const auto& kv) { return kv.second.seen != step_; });
}

void Trails::update(State& st, const Trail& t, Vec2 pos, Vec2 velocity, float dt) {
  for (Particle& p : st.particles) p.age += dt;
  std::erase_if(st.particles, [&](const Particle& p) { return p.age >= t.lifetime; });
  if (dt <= 0 && st.particles.empty() && t.rate > 0 && t.lifetime > 0) {
    // a still picture (a screenshot) has no history: lay the trail out along the motion
    const int n = std::min(300, static_cast<int>(t.rate * t.lifetime));
    for (int i = 0; i < n; ++i) {
      Particle p;
      // Each particle gets its own slice of the lifetime and a random spot in it: with 24 over 0.6
      // s, one per 0.025 s. This avoids gaps and clumps, and older ones lie further back against
      // the velocity.
      p.age = t.lifetime * (i + random()) / static_cast<float>(n);
      p.pos = {pos.x - velocity.x * p.age + (random() - 0.5f) * 2.0f * t.spread,
               pos.y - velocity.y * p.age + (random() - 0.5f) * t.spread};
      p.hue = random();
      st.particles.push_back(p);
    }
    return;
  }
  if (dt <= 0 || t.rate <= 0 || t.lifetime <= 0) return;
  // The fraction is carried over so that low rates still emit: 40 per second at 60 frames adds
  // 0.67 a frame, so the first emits none and the second, at 1.33, emits one and keeps 0.33.
  st.carry += t.rate * dt;
  const int n = std::min(64, static_cast<int>(st.carry));
  // The whole part is taken off even where the cap of 64 held, so a long pause leaves no backlog:
  // 100.5 emits 64 and keeps 0.5.
  st.carry -= static_cast<float>(static_cast<int>(st.carry));
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.pos = {pos.x + (random() - 0.5f) * 2.0f * t.spread, pos.y + (random() - 0.5f) * t.spread};
    p.age = random() * dt;
    p.hue = random();
    st.particles.push_back(p);
  }
  // New particles are appended, so cutting from the front drops the earliest added.
  if (st.particles.size() > 600) st.particles.erase(st.particles.begin(), st.particles.end() - 600);
}

void Trails::paint(Canvas& c, const State& st, const Trail& t, Vec2 cam, const Viewport& vp, float ppu) {
  for (const Particle& p : st.particles) {
    const float k = std::clamp(p.age / t.lifetime, 0.0f, 1.0f);
    Color col = mix(t.color, t.colorEnd, k);
    if (t.style.rfind("rainbow", 0) == 0) {
      // The hue runs over six sections of the colour wheel: 0 gives red, and 0.5 gives h = 3,
      // which is cyan. The alpha still comes from the mix above, so rainbow particles fade as
      // well.
      const float h = p.hue * 6.0f;
      const float r = std::clamp(std::fabs(h - 3.0f) - 1.0f, 0.0f, 1.0f);
      const float g = std::clamp(2.0f - std::fabs(h - 2.0f), 0.0f, 1.0f);
      const float b = std::clamp(2.0f - std::fabs(h - 4.0f), 0.0f, 1.0f);
      col = {r, g, b, col.a};
    }
    const float sx = vp.x + vp.w * 0.5f + (p.pos.x - cam.x) * ppu;
    // World y grows upwards and target y downwards, hence the minus.
    const float sy = vp.y + vp.h * 0.5f - (p.pos.y - cam.y) * ppu;
    const float r = t.size * ppu * (1.0f - 0.7f * k);
    const Rgba rc = toRgba(col);
    if (t.style == "cubes" || t.style == "rainbow-cubes") {
      c.fillRect(sx - r, sy - r, sx + r, sy + r, rc);
    } else if (t.style == "stars") {
      c.fillGlow(sx, sy, r * 2.2f, {rc.r, rc.g, rc.b, static_cast<uint8_t>(rc.a / 2)});
      c.fillRect(sx - r * 1.3f, sy - r * 0.22f, sx + r * 1.3f, sy + r * 0.22f, rc);
      c.fillRect(sx - r * 0.22f, sy - r * 1.3f, sx + r * 0.22f, sy + r * 1.3f, rc);
    } else {
      c.fillCircle(sx, sy, r, rc);
    }
  }
}

void Trails::drawIcon(Canvas& c, const Trail& t, float cx, float cy, float radius) {
  // A local state and hashUnit() in place of random() leave the live trails and their random
  // sequence untouched, and give the same picture on each call.
  State st;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    Particle q;
    q.age = t.lifetime * static_cast<float>(i) / n;
    const float k = static_cast<float>(i) / (n - 1);
    q.pos = {(0.55f - 1.25f * k) + (hashUnit(i, 5, 9) - 0.5f) * 0.25f,
             -(0.55f - 1.25f * k) + (hashUnit(i, 6, 9) - 0.5f) * 0.25f};
    q.hue = hashUnit(i, 7, 9);
    st.particles.push_back(q);
  }
  Trail shown = t;
  shown.size = 0.2f;
  // The viewport is 2 pixels wide around the centre and the radius is passed as pixels per unit,
  // so the positions above are fractions of the icon's radius.
  const Viewport unit{static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, 2, 2, 1.0f};
  paint(c, st, shown, Vec2{}, unit, radius);
}

}  // namespace mv
