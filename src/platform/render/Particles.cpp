// Particles.cpp — ageing and painting the motes.
#include "platform/render/Particles.h"

#include <algorithm>  // Required for: std::clamp(), std::max(), std::min_element()
#include <cmath>      // Required for: std::sin(), std::cos(), std::fabs()

namespace mv {

Rgba lighter(Rgba c, float t) {
  // Moves each channel the share t of its way to 255: 100 with t 0.5 becomes 177, the fraction cut
  // off. The clamp keeps the sum within a byte.
  auto up = [t](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * std::clamp(t, 0.0f, 1.0f)); };
  return {up(c.r), up(c.g), up(c.b), c.a};
}

Rgba darker(Rgba c, float t) {
  auto down = [t](uint8_t v) { return static_cast<uint8_t>(v * (1.0f - std::clamp(t, 0.0f, 1.0f))); };
  return {down(c.r), down(c.g), down(c.b), c.a};
}

Rgba withAlpha(Rgba c, float alpha) {
  // Scales the alpha the colour already has, so repeated calls multiply.
  c.a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * c.a);
  return c;
}

float Particles::random() {
  // An xorshift step: zero would map to itself for good, but a nonzero state never becomes zero.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but never 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

Vec2 Particles::direction() {
  const float a = random() * 2.0f * kPi;
  return {std::cos(a), std::sin(a)};
}

void Particles::add(const Particle& p) {
  if (live_.size() < kMax) {
    live_.push_back(p);
    return;
  }
  // full: the mote nearest its end makes room
  auto oldest = std::max_element(live_.begin(), live_.end(), [](const Particle& a, const Particle& b) {
    // Age counts as a share of life: 0.5 s into 1 s gives way before 2 s into 10 s.
    return a.age / a.life < b.age / b.life;
  });
  *oldest = p;
}

void Particles::advance(float dt) {
  if (dt <= 0.0f) return;
  for (std::size_t i = 0; i < live_.size();) {
    Particle& p = live_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last mote fills the gap and i stays put, so the moved one is aged in this call too.
      // The order of the pool is not kept.
      p = live_.back();
      live_.pop_back();
      continue;
    }
    // Drag 2 over 0.1 s keeps 0.8 of the speed; the floor at 0 stops a long frame from reversing
    // the flight.
    const float keep = std::max(0.0f, 1.0f - p.drag * dt);
    p.vel = {p.vel.x * keep, p.vel.y * keep - p.fall * dt};
    p.pos = {p.pos.x + p.vel.x * dt, p.pos.y + p.vel.y * dt};
    ++i;
  }
}

void Particles::draw(Canvas& c, Space space, const SpaceMap& map) const {
  for (const Particle& p : live_) {
    if (p.space != space) continue;
    const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const float x = map.ox + p.pos.x * map.scale, y = map.oy - p.pos.y * map.scale;
    switch (p.mote) {
      case Mote::Spark: {
        // a streak: the hot head and a fading dot behind it, along its flight
        const float r = p.size * map.scale * (1.0f - 0.75f * k);
        if (r < 0.35f) break;
        const Rgba col = withAlpha(p.color, 1.0f - k * k);
        // The tail lies 0.02 s of flight behind the head; y is negated because target rows grow
        // downwards.
        const float bx = p.vel.x * map.scale * 0.02f, by = -p.vel.y * map.scale * 0.02f;
        c.fillCircle(x - bx, y - by, r * 0.6f, withAlpha(col, 0.55f));
        c.fillCircle(x, y, r, col);
        break;
      }
      case Mote::Chunk: {
        // a lump that tumbles (its lit side turns) and fades over the last third of its life
        const float r = p.size * map.scale * (1.0f - 0.3f * k);
        const float fade = k < 0.66f ? 1.0f : (1.0f - k) / 0.34f;
        // Size shifts the starting angle, so chunks of different sizes do not tumble in step.
        const float turn = p.age * 5.0f + p.size * 40.0f;
        c.fillCircle(x, y, r, withAlpha(darker(p.color, 0.45f), fade));
        c.fillCircle(x - std::cos(turn) * r * 0.18f, y - std::sin(turn) * r * 0.18f, r * 0.74f, withAlpha(p.color, fade));
        c.fillCircle(x - r * 0.3f, y - r * 0.3f, r * 0.28f, withAlpha(lighter(p.color, 0.5f), fade * 0.8f));
        break;
      }
      case Mote::Glow: {
        // Swells fast, then eases out: at half its life the radius is already three quarters of
        // the way to endSize.
        const float r = (p.size + (p.endSize - p.size) * (1.0f - (1.0f - k) * (1.0f - k))) * map.scale;
        c.fillGlow(x, y, r, withAlpha(p.color, 1.0f - k));
        break;
      }
      case Mote::Ring: {
        const float r = (p.size + (p.endSize - p.size) * (1.0f - (1.0f - k) * (1.0f - k))) * map.scale;
        // The line thins with age but stays at least 1.5 pixels wide, while the squared fade
        // leaves a quarter of the alpha at half-life.
        c.strokeCircle(x, y, r, std::max(1.5f, p.size * map.scale * 0.16f * (1.0f - k)), withAlpha(p.color, (1.0f - k) * (1.0f - k)));
        break;
      }
      case Mote::Glint: {
        const float twinkle = 0.6f + 0.4f * std::fabs(std::sin(p.age * 18.0f + p.size * 50.0f));
        const float r = p.size * map.scale * (1.0f - 0.5f * k) * twinkle;
        if (r < 0.5f) break;
        const Rgba col = withAlpha(p.color, 1.0f - k);
        if (r > 1.5f) c.fillGlow(x, y, r * 1.7f, withAlpha(col, 0.45f));
        c.fillRect(x - r * 1.4f, y - r * 0.2f, x + r * 1.4f, y + r * 0.2f, col);
        c.fillRect(x - r * 0.2f, y - r * 1.4f, x + r * 0.2f, y + r * 1.4f, col);
        break;
      }
      case Mote::Confetti: {
        // The height swings between a quarter of w and all of it, which reads as flipping.
        const float w = p.size * map.scale, h = w * (0.25f + 0.75f * std::fabs(std::sin(p.age * 9.0f + p.size)));
        const Rgba col = withAlpha(p.color, k < 0.7f ? 1.0f : (1.0f - k) / 0.3f);
        c.fillRect(x - w, y - h * 0.5f, x + w, y + h * 0.5f, col);
        break;
      }
    }
  }
}

}  // namespace mv
