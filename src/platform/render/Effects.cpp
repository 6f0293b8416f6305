// Effects.cpp — each kind of cue as sparks, texts and flashes, and their drawing. The numbers
// here are taste: how many sparks a burst throws, how far, how long a text floats.
#include "platform/render/Effects.h"

#include <algorithm>  // Required for: std::clamp(), std::max(), std::min()
#include <cmath>      // Required for: std::sin(), std::floor(), std::lround()
#include <cstdio>     // Required for: std::snprintf()
#include <cstdlib>    // Required for: std::abs()
#include <cstring>    // Required for: std::strlen()
#include <iterator>   // Required for: std::size()
#include <string>     // Required for: std::string

#include "platform/core/World.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Text.h"

namespace mv {

namespace {

constexpr Rgba kGold{255, 214, 90, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kFire{255, 170, 60, 255};
/// The boosts' colours on the HUD, by their number.
constexpr Rgba kBoostColours[] = {{70, 230, 150, 255}, {255, 150, 60, 255}, {120, 180, 255, 255}, {240, 110, 220, 255}};
constexpr Rgba kConfetti[] = {{255, 214, 90, 255}, {255, 120, 170, 255}, {110, 220, 255, 255}, {180, 255, 140, 255}};

constexpr float kPinPulse = 1.6f;  // real seconds a pinned text pulses once it shows
// where the HUD's answers stand, reference units: under the score and the highscore, a new
// record's text, a new level's, then the boosts that run
constexpr float kRecordY = 290.0f, kLevelY = 240.0f, kBoostY = 185.0f;

// An alpha of zero means the cue carried no colour, so the caller's fallback is used instead of an
// invisible one.
Rgba colourOf(const Color& c, Rgba fallback) { return c.a > 0.0f ? toRgba(c) : fallback; }

/// The label an effect is about, while it shows.
const GameObject* shownLabel(const World& world, ObjectId id) {
  const GameObject* o = world.get(id);
  // Any result but null has a Text, which is why drawOverlay() dereferences getComponent<Text>()
  // without a test of its own.
  if (!o || o->destroyed() || !o->activeInHierarchy() || !o->getComponent<Text>()) return nullptr;
  return o;
}

// Reference units have their origin in the middle of the viewport with y pointing up, while pixel
// rows count down. With vp.y 0, vp.h 1000 and scale 0.5, y = 240 lands on row 500 - 120 = 380.
float toX(const Viewport& vp, float x) { return vp.x + vp.w * 0.5f + x * vp.scale; }
float toY(const Viewport& vp, float y) { return vp.y + vp.h * 0.5f - y * vp.scale; }

/// Something that slows to a stop: the distance covered after `age` of `life` at start speed 1.
float eased(float age, float life) {
  const float t = std::clamp(age / life, 0.0f, 1.0f);
  // This is the integral of a speed falling evenly from 1 to 0, so the whole way is half the life.
  // A text with rise 2 and life 1.1 climbs 2 * 0.55 = 1.1 units.
  return life * (t - 0.5f * t * t);
}

void copyText(std::array<char, Cue::kTextBytes>& to, std::string_view s) {
  // Text too long for the array is cut, since one byte has to stay for the terminator that the
  // drawing code relies on.
  const std::size_t n = std::min(s.size(), to.size() - 1);
  std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), to.begin());
  to[n] = '\0';
}

/// A label's text in a bigger size for its first moments: a pop, in two steps so that only a
/// few sizes of it are ever rendered.
int popped(int px, float age) { return age < 0.08f ? px * 13 / 10 : (age < 0.16f ? px * 23 / 20 : px); }

/// Mixes a label-sized hash into a running one.
uint64_t mixIn(uint64_t h, uint64_t v) {
  // Each result is passed in as h for the next value, so the order of the values counts as well as
  // the values themselves.
  uint64_t x = h ^ (v + 0x9e3779b97f4a7c15ULL);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

void Effects::take(std::span<const Cue> cues, const World& world) {
  // Order matters: a SceneLoaded cue wipes what the cues before it started, and those after it
  // begin on a clean slate.
  for (const Cue& c : cues) one(c, world);
}

void Effects::one(const Cue& cue, const World& world) {
  // This is a view, not a copy. Whatever must outlast the cue goes through copyText() into a
  // slot's own array.
  const std::string_view said = cue.said();
  switch (cue.kind) {
    case CueKind::Hit: {
      const Vec2 at = cue.where;
      particles_.add({.pos = at, .life = 0.14f, .size = 0.3f, .endSize = 0.9f, .color = {255, 240, 200, 200}, .mote = Mote::Glow});
      sparkle(at, Space::World, {255, 230, 150, 255}, 8, 7.0f, 0.08f);
      // Hits add up to at most 1. shake() squares the sum, so a single hit counts for 0.0144 of
      // the full shake, while several in quick succession are clearly felt.
      trauma_ = std::min(1.0f, trauma_ + 0.12f);
      break;
    }
    case CueKind::Burst: burst(cue, false); break;
    case CueKind::Shatter: burst(cue, true); break;
    case CueKind::Collect: {
      const Rgba col = colourOf(cue.look[0], kGold);
      particles_.add({.pos = cue.where, .life = 0.4f, .size = 0.4f, .endSize = 2.4f, .color = lighter(col, 0.3f), .mote = Mote::Ring});
      particles_.add({.pos = cue.where, .life = 0.25f, .size = 0.5f, .endSize = 1.6f, .color = withAlpha(lighter(col, 0.6f), 0.8f), .mote = Mote::Glow});
      for (int i = 0; i < 14; ++i) {
        const Vec2 d = particles_.direction();
        const float v = particles_.random(1.5f, 4.5f);
        particles_.add({.pos = cue.where, .vel = {d.x * v, d.y * v}, .life = particles_.random(0.45f, 0.9f),
                        .size = particles_.random(0.12f, 0.24f), .drag = 2.5f,
                        .color = i % 3 == 0 ? kWhite : lighter(col, 0.35f), .mote = Mote::Glint});
      }
      if (!said.empty()) floatUp(said, {cue.where.x, cue.where.y + 0.9f}, Space::World, lighter(col, 0.45f), 30, 2.0f, 1.1f);
      break;
    }
    case CueKind::BoostStart: {
      // The remainder keeps the index inside the table whatever the boost's number: with four
      // colours, number 5 takes entry 1.
      const Rgba col = kBoostColours[static_cast<std::size_t>(std::abs(cue.value)) % std::size(kBoostColours)];
      Boost* slot = nullptr;
      // A boost that already runs is restarted in its own slot. Failing that the first free slot
      // is taken, and if none is free the first boost gives way.
      for (Boost& b : boosts_)
        if (b.id == cue.value) slot = &b;
      for (Boost& b : boosts_)
        if (!slot && b.id < 0) slot = &b;
      if (!slot) slot = &boosts_[0];
      slot->id = cue.value;
      copyText(slot->text, said);
      // At least one nanosecond, because drawOverlay() divides by the length to get the bar's
      // share.
      slot->length = std::max<Nanos>(1, secondsToNanos(cue.seconds));
      slot->end = world.time().now() + slot->length;
      slot->color = col;
      particles_.add({.pos = cue.where, .life = 0.55f, .size = 0.6f, .endSize = 4.0f, .color = col, .mote = Mote::Ring});
      sparkle(cue.where, Space::World, lighter(col, 0.4f), 14, 6.0f, 0.07f);
      break;
    }
    case CueKind::BoostEnd:
      // An id of -1 marks the slot as free; its other fields stay stale until the next BoostStart
      // overwrites them.
      for (Boost& b : boosts_)
        if (b.id == cue.value) b.id = -1;
      break;
    case CueKind::Record: {
      // the highscore's label flashes and the text drifts out from under it
      flashLabel(cue.subject, kGold, 1.3f);
      const GameObject* label = shownLabel(world, cue.subject);
      // Without a visible label the point lies 40 above kRecordY, so that the text, which starts
      // 40 below the point, begins exactly on it.
      const Vec2 at = label ? label->transform().position().xy() : Vec2{0.0f, kRecordY + 40.0f};
      confetti(at, 30);
      // A negative rise drifts downwards: -24 over a life of 2 seconds ends 24 units lower.
      floatUp(said, {at.x, at.y - 40.0f}, Space::Screen, kGold, 34, -24.0f, 2.0f);
      break;
    }
    case CueKind::LevelUp: {
      // the level's label is in a corner of the top strip: the new level is said in the middle
      flashLabel(cue.subject, kGold, 1.3f);
      const GameObject* label = shownLabel(world, cue.subject);
      // If the label is hidden, both showers start in the middle of the strip and add up to 48
      // pieces.
      confetti(label ? label->transform().position().xy() : Vec2{0.0f, kLevelY}, 24);
      confetti({0.0f, kLevelY}, 24);
      floatUp(said, {0.0f, kLevelY}, Space::Screen, kGold, 48, -18.0f, 2.0f);
      break;
    }
    case CueKind::Purchase: {
      flashLabel(cue.subject, kGold, 0.8f);
      const GameObject* label = shownLabel(world, cue.subject);
      const Vec2 at = label ? label->transform().position().xy() : Vec2{0.0f, 400.0f};
      sparkle(at, Space::Screen, kGold, 12, 150.0f, 7.0f);
      if (cue.value > 0) {  // what it cost rises out of the wallet
        char price[16];
        std::snprintf(price, sizeof price, "-%d", static_cast<int>(cue.value));
        floatUp(price, {at.x + 10.0f, at.y - 30.0f}, Space::Screen, {255, 170, 110, 255}, 24, 48.0f, 0.9f);
      }
      break;
    }
    case CueKind::Pin: {
      Pinned* slot = nullptr;
      // Slots fill from the front and clear() empties them together, so a pin already on this
      // label is met before a free slot and gets replaced, its pulse starting over.
      for (Pinned& p : pins_)
        if (!slot && (!p.used || p.label == cue.subject)) slot = &p;
      // With every slot held by other labels the new pin is dropped; floats and boosts overwrite
      // an older entry instead.
      if (!slot) break;
      *slot = {cue.subject, {}, 0.0f, true};
      copyText(slot->text, said);
      break;
    }
    case CueKind::SceneLoaded: clear(); break;
  }
}

void Effects::burst(const Cue& cue, bool big) {
  const Vec2 at = cue.where;
  // A size of zero stands for unknown and becomes 0.7. Tiny objects are raised to 0.35, so their
  // burst can still be seen. Nearly everything below scales with s.
  const float s = std::max(cue.size > 0.0f ? cue.size : 0.7f, 0.35f);
  const Rgba main = colourOf(cue.look[0], {200, 90, 110, 255});
  // Objects with one colour still get two-toned pieces, the second tone being a darker main
  // colour.
  const Rgba second = colourOf(cue.look[1], darker(main, 0.4f));
  // a white-hot flash in a warm light, then the shock ring racing out
  particles_.add({.pos = at, .life = big ? 0.5f : 0.28f, .size = s * 1.3f, .endSize = s * (big ? 3.6f : 2.2f),
                  .color = {255, 196, 110, 210}, .mote = Mote::Glow});
  particles_.add({.pos = at, .life = big ? 0.22f : 0.12f, .size = s * 1.1f, .endSize = s * (big ? 2.4f : 1.7f),
                  .color = {255, 252, 240, 255}, .mote = Mote::Glow});
  particles_.add({.pos = at, .life = big ? 0.7f : 0.4f, .size = s * 0.9f, .endSize = s * (big ? 6.5f : 3.4f),
                  .color = lighter(main, 0.75f), .mote = Mote::Ring});
  if (big) particles_.add({.pos = at, .life = 0.45f, .size = s, .endSize = s * 4.0f, .color = {255, 230, 180, 230}, .mote = Mote::Ring});
  const int sparks = big ? 36 : 24;
  for (int i = 0; i < sparks; ++i) {
    const Vec2 d = particles_.direction();
    // Bigger objects throw their sparks faster: s = 1.6 doubles the speed, while the lower bound
    // of 0.6 keeps small bursts lively (s = 0.35 would give 0.44).
    const float v = particles_.random(5.0f, big ? 15.0f : 13.0f) * std::max(0.6f, s / 0.8f);
    const Rgba col = i % 3 == 0 ? kWhite : (i % 3 == 1 ? kFire : lighter(main, 0.4f));
    particles_.add({.pos = at, .vel = {d.x * v, d.y * v}, .life = particles_.random(0.35f, big ? 1.1f : 0.75f),
                    .size = particles_.random(0.06f, 0.14f) * std::max(1.0f, s / 0.8f), .drag = 3.0f, .color = col,
                    .mote = Mote::Spark});
  }
  // the pieces of what broke, in its own colours; the player's planet comes apart slowly
  const int chunks = big ? 24 : 8;
  for (int i = 0; i < chunks; ++i) {
    const Vec2 d = particles_.direction();
    const float v = particles_.random(big ? 1.5f : 2.0f, big ? 9.0f : 6.5f);
    // Each piece starts 0.4 * s out along its own direction of flight, so the object seems to come
    // apart instead of spraying from one point.
    particles_.add({.pos = {at.x + d.x * s * 0.4f, at.y + d.y * s * 0.4f}, .vel = {d.x * v, d.y * v},
                    .life = particles_.random(big ? 1.8f : 0.6f, big ? 3.0f : 1.0f),
                    .size = s * particles_.random(big ? 0.14f : 0.14f, big ? 0.4f : 0.26f), .drag = big ? 0.5f : 2.0f,
                    .color = i % 2 == 0 ? main : second, .mote = Mote::Chunk});
  }
  if (big) {
    for (int i = 0; i < 6; ++i) {  // embers and smoke that linger where the planet was
      const Vec2 d = particles_.direction();
      const float v = particles_.random(0.3f, 1.4f);
      particles_.add({.pos = at, .vel = {d.x * v, d.y * v}, .life = particles_.random(1.2f, 2.0f), .size = s * 0.4f,
                      .endSize = s * particles_.random(0.9f, 1.3f), .drag = 0.5f, .color = withAlpha(darker(main, 0.2f), 0.45f),
                      .mote = Mote::Glow});
    }
  }
  // Cues without points, or with a negative value, show no number. The text starts just above the
  // object's edge, at s + 0.3.
  if (cue.value > 0) {
    char points[16];
    std::snprintf(points, sizeof points, "+%d", static_cast<int>(cue.value));
    floatUp(points, {at.x, at.y + s + 0.3f}, Space::World, kGold, 34, 2.4f, 1.0f);
  }
  trauma_ = std::min(1.0f, trauma_ + (big ? 0.9f : 0.35f));
  // Set, not added, so two shatters at once don't blind longer than one. At the 2.2 per second of
  // advance() the flash is gone after about 0.23 seconds.
  if (big) blinded_ = 0.5f;
}

// Speed and size are in the units of the given space: Hit passes 7 and 0.08 for the world,
// Purchase 150 and 7 for the screen. The space also picks the kind of mote.
void Effects::sparkle(Vec2 at, Space space, Rgba color, int count, float speed, float size) {
  for (int i = 0; i < count; ++i) {
    const Vec2 d = particles_.direction();
    const float v = speed * particles_.random(0.4f, 1.0f);
    particles_.add({.pos = at, .vel = {d.x * v, d.y * v}, .life = particles_.random(0.3f, 0.7f),
                    .size = size * particles_.random(0.7f, 1.3f), .drag = 3.0f, .color = i % 4 == 0 ? kWhite : color,
                    .mote = space == Space::World ? Mote::Spark : Mote::Glint, .space = space});
  }
}

void Effects::confetti(Vec2 at, int count) {
  for (int i = 0; i < count; ++i) {
    // The range goes from 18 degrees below the horizontal on the right, over the top, to 18
    // degrees below it on the left.
    const float a = particles_.random(-0.1f, 1.1f) * kPi;  // up and to the sides, then falling
    const float v = particles_.random(160.0f, 420.0f);
    particles_.add({.pos = at, .vel = {std::cos(a) * v, std::sin(a) * v}, .life = particles_.random(1.2f, 1.9f),
                    .size = particles_.random(4.0f, 7.0f), .drag = 2.2f, .fall = 260.0f,
                    .color = kConfetti[static_cast<std::size_t>(i) % std::size(kConfetti)], .mote = Mote::Confetti,
                    .space = Space::Screen});
  }
}

void Effects::floatUp(std::string_view text, Vec2 at, Space space, Rgba color, int px, float rise, float life) {
  // Cues without words must not push a visible text out of its slot.
  if (text.empty()) return;
  Floating* slot = &floats_[0];
  for (Floating& f : floats_) {  // a free slot, else the one furthest through its life
    if (f.life <= 0.0f) {
      slot = &f;
      break;
    }
    // Progress is compared as a fraction, so 0.9 of 1 second gives way before 1.5 of 2. Neither
    // division can meet a life of zero: a free slot, the first included, has already ended the
    // loop.
    if (f.age / f.life > slot->age / slot->life) slot = &f;
  }
  *slot = {};
  copyText(slot->text, text);
  slot->pos = at;
  slot->space = space;
  slot->life = life;
  slot->rise = rise;
  slot->px = px;
  slot->color = color;
}

void Effects::flashLabel(ObjectId label, Rgba color, float life) {
  // An unset id names no label, so it takes no slot.
  if (label == ObjectId{}) return;
  // The first slot is the fallback, overwritten when the loop finds neither this label nor a
  // finished flash.
  Flash* slot = &flashes_[0];
  for (Flash& f : flashes_)
    if (f.label == label || f.life <= 0.0f) {
      slot = &f;
      break;
    }
  *slot = {label, 0.0f, life, color};
}

void Effects::advance(const World& world, float dt) {
  // No time passed means nothing changes here, not even the boosts' expiry, so a frozen picture
  // stays as it is.
  if (dt <= 0.0f) return;
  clock_ += dt;
  particles_.advance(dt);
  // Setting life to zero frees the slot. It happens in the very step in which age reaches life, so
  // the drawing code sees age / life below 1 for every live entry.
  for (Floating& f : floats_)
    if (f.life > 0.0f && (f.age += dt) >= f.life) f.life = 0.0f;
  for (Flash& f : flashes_)
    if (f.life > 0.0f && (f.age += dt) >= f.life) f.life = 0.0f;
  // The pulse's clock runs while the label is visible. A pin set before its panel opens therefore
  // still pulses in full once it does.
  for (Pinned& p : pins_)
    if (p.used && pinShows(p, world)) p.shown += dt;
  // Boosts end by the world's clock, not by dt, so they keep pace with the game rather than with
  // the effects.
  for (Boost& b : boosts_)
    if (b.id >= 0 && world.time().now() >= b.end) b.id = -1;
  // The trauma falls evenly, a full 1 in about 0.59 seconds. As shake() squares it, the shaking
  // dies away quickly at first and then gently.
  trauma_ = std::max(0.0f, trauma_ - 1.7f * dt);
  blinded_ = std::max(0.0f, blinded_ - 2.2f * dt);
}

bool Effects::pinShows(const Pinned& p, const World& world) const { return shownLabel(world, p.label) != nullptr; }

// Boosts and pins are left out on purpose: they can stand still for a long time, and stamp()
// accounts for them separately.
bool Effects::moving() const {
  if (!particles_.empty() || trauma_ > 0.0f || blinded_ > 0.0f) return true;
  for (const Floating& f : floats_)
    if (f.life > 0.0f) return true;
  for (const Flash& f : flashes_)
    if (f.life > 0.0f) return true;
  return false;
}

// Hashes what decides the effects' picture, so equal stamps stand for an unchanged one. While
// something moves the frame number goes in, which makes the stamp differ from frame to frame.
uint64_t Effects::stamp(const World& world) const {
  uint64_t h = 0x6566666563747321ULL;
  if (moving()) h = mixIn(h, world.time().frameCount());
  for (const Boost& b : boosts_) {
    if (b.id < 0) continue;
    // The added 1 keeps boost number 0 from being mixed in as a plain zero.
    h = mixIn(h, static_cast<uint64_t>(b.id) + 1);
    // Counting in tenths lets the stamp change about ten times a second while a boost runs, in
    // step with the digits shown, not on each frame.
    h = mixIn(h, static_cast<uint64_t>((b.end - world.time().now()) / 100'000'000));  // tenths left
  }
  for (const Pinned& p : pins_) {
    if (!p.used || !pinShows(p, world)) continue;
    h = mixIn(h, p.label.packed());
    // After its pulse a pin is a still picture, and its label's id is enough.
    if (p.shown < kPinPulse) h = mixIn(h, world.time().frameCount());
  }
  return h;
}

Vec2 Effects::shake(float scale) const {
  if (trauma_ <= 0.0f) return {};
  // Squaring makes small knocks subtle and big ones violent: trauma 1 gives 14 units, 0.35 about
  // 1.7, both times scale.
  const float amount = trauma_ * trauma_ * 14.0f * scale;
  // The frequencies differ between the axes, so the picture jitters instead of swinging along one
  // line.
  return {amount * std::sin(clock_ * 61.0f) * std::cos(clock_ * 17.0f), amount * std::sin(clock_ * 47.0f + 1.3f)};
}

// Empties every slot and stops the shake and the flash. clock_ runs on, as it merely gives shake()
// its phase.
void Effects::clear() {
  particles_.clear();
  floats_ = {};
  flashes_ = {};
  for (Boost& b : boosts_) b.id = -1;
  pins_ = {};
  trauma_ = 0.0f;
  blinded_ = 0.0f;
}

std::size_t Effects::floating() const {
  std::size_t n = 0;
  for (const Floating& f : floats_) n += f.life > 0.0f ? 1 : 0;
  return n;
}

std::size_t Effects::boosts() const {
  std::size_t n = 0;
  for (const Boost& b : boosts_) n += b.id >= 0 ? 1 : 0;
  return n;
}

void Effects::drawWorld(Canvas& c, const Viewport& vp, Vec2 cam, float ppu) const {
  // The first two values are the pixel at which the world's origin lands. With vp.x 0, vp.w 800,
  // cam.x 2 and ppu 50 that is 300, so a point at x = 2 appears in the middle, at 400.
  const SpaceMap world{vp.x + vp.w * 0.5f - cam.x * ppu, vp.y + vp.h * 0.5f + cam.y * ppu, ppu};
  particles_.draw(c, Space::World, world);
  // The wash covers the particles drawn before it. Its alpha goes with the square, so it starts at
  // 63 of 255 for 0.5 and fades fast.
  if (blinded_ > 0.0f)
    c.fillRect(static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.x + vp.w),
               static_cast<float>(vp.y + vp.h), {255, 240, 225, static_cast<uint8_t>(blinded_ * blinded_ * 255)});
}

// Painted from back to front: flashing labels, screen particles, floating texts, boosts, pins.
// Changing the order changes what covers what.
void Effects::drawOverlay(Canvas& c, const Viewport& vp, Vec2 cam, float ppu, const World& world, TextCache& text) const {
  // flashing labels: a warm light behind, the label again in gold, fading
  for (const Flash& f : flashes_) {
    if (f.life <= 0.0f) continue;
    const GameObject* o = shownLabel(world, f.label);
    // A label hidden in the middle of its flash is skipped, but the flash keeps ageing in
    // advance().
    if (!o) continue;
    const Text& t = *o->getComponent<Text>();
    const float k = f.age / f.life;
    const float x = toX(vp, o->transform().position().x), y = toY(vp, o->transform().position().y);
    const int px = std::max(4, static_cast<int>(std::lround(t.fontSize * vp.scale)));
    const float pulse = 0.5f + 0.5f * std::sin(f.age * 14.0f);
    // The glow fades evenly and the text by the square: halfway through, the glow is down to half
    // and the text still at three quarters.
    c.fillGlow(x, y, t.fontSize * vp.scale * 1.8f, withAlpha(f.color, (1.0f - k) * (0.35f + 0.3f * pulse)));
    text.draw(c, t.text, px, t.fontSize >= 40, x, y, withAlpha(lighter(f.color, 0.2f), 1.0f - k * k));
  }

  const SpaceMap screen{vp.x + vp.w * 0.5f, vp.y + vp.h * 0.5f, vp.scale};
  particles_.draw(c, Space::Screen, screen);

  // floating texts, with a shadow; those of the world go with the camera
  for (const Floating& f : floats_) {
    if (f.life <= 0.0f) continue;
    const float k = f.age / f.life;
    // Fully visible for the first 60 percent of its life, then fading evenly: at 80 percent the
    // alpha is 0.5.
    const float alpha = k < 0.6f ? 1.0f : (1.0f - k) / 0.4f;
    const Vec2 p{f.pos.x, f.pos.y + f.rise * eased(f.age, f.life)};
    const float px0 = f.space == Space::World ? vp.x + vp.w * 0.5f + (p.x - cam.x) * ppu : toX(vp, p.x);
    const float py = f.space == Space::World ? vp.y + vp.h * 0.5f - (p.y - cam.y) * ppu : toY(vp, p.y);
    const std::string s(f.text.data());
    const int px = popped(std::max(4, static_cast<int>(std::lround(f.px * vp.scale))), f.age);
    // kept whole inside the play area
    const float half = static_cast<float>(text.measure(s, px, true).first) * 0.5f + 6.0f * vp.scale;
    // The upper bound is never allowed below the lower one, which std::clamp() requires. A text
    // wider than the play area thus keeps its left end in view and runs out on the right.
    const float x = std::clamp(px0, vp.x + half, std::max(vp.x + half, vp.x + vp.w - half));
    text.draw(c, s, px, true, x + 2.0f * vp.scale, py + 2.0f * vp.scale, {0, 0, 0, static_cast<uint8_t>(150 * alpha)});
    text.draw(c, s, px, true, x, py, withAlpha(f.color, alpha));
  }

  // the boosts that run, in a row under the score: the name, the seconds left, a bar
  int running = 0;
  for (const Boost& b : boosts_) running += b.id >= 0 ? 1 : 0;
  const float pillW = 186.0f, pillH = 44.0f, gap = 12.0f;
  // Centres the row on x = 0, with x the middle of the first pill. Two boosts give -192 + 93 =
  // -99, and the step of 198 puts the second at 99.
  float x = -(running * pillW + (running - 1) * gap) * 0.5f + pillW * 0.5f;
  for (const Boost& b : boosts_) {
    if (b.id < 0) continue;
    // The end may already have passed if advance() hasn't freed the slot yet, so the rest is held
    // at zero.
    const Nanos left = std::max<Nanos>(0, b.end - world.time().now());
    const float share = std::clamp(static_cast<float>(left) / static_cast<float>(b.length), 0.0f, 1.0f);
    // the last second and a half it blinks, by game time: a paused run's picture stands
    const bool ending = left < 1'500'000'000;
    // The cosine is 1 at zero seconds left, so the blinking finishes on a bright beat.
    const float blink = ending ? 0.5f + 0.5f * std::cos(static_cast<float>(left) * 1e-9f * 12.0f) : 1.0f;
    const float cx = toX(vp, x), cy = toY(vp, kBoostY);
    const float hw = pillW * 0.5f * vp.scale, hh = pillH * 0.5f * vp.scale, r = hh;
    // A pill two units larger in the boost's colour goes first; the dark one over it leaves just a
    // rim.
    c.fillRoundRect(cx - hw - 2 * vp.scale, cy - hh - 2 * vp.scale, cx + hw + 2 * vp.scale, cy + hh + 2 * vp.scale,
                    r + 2 * vp.scale, withAlpha(b.color, 0.55f + 0.45f * blink));
    c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, r, {10, 14, 34, 235});
    const float barL = cx - hw + 14 * vp.scale, barR = cx + hw - 14 * vp.scale, barY = cy + hh - 9 * vp.scale;
    c.fillRoundRect(barL, barY - 2.5f * vp.scale, barR, barY + 2.5f * vp.scale, 2.5f * vp.scale, {255, 255, 255, 40});
    // The filled part shrinks towards the left end. fillRoundRect() limits the radius to half the
    // width, so a nearly empty bar stays narrow.
    c.fillRoundRect(barL, barY - 2.5f * vp.scale, barL + (barR - barL) * share, barY + 2.5f * vp.scale, 2.5f * vp.scale,
                    b.color);
    // seconds with a tenth, the decimal comma of the game's texts
    const long tenths = static_cast<long>((left + 99'999'999) / 100'000'000);
    char label[Cue::kTextBytes + 16];
    // The tenths are rounded up: 1.21 seconds left reads 1,3, and 0,0 appears when nothing is
    // left.
    std::snprintf(label, sizeof label, "%s %ld,%ld s", b.text.data(), tenths / 10, tenths % 10);
    const int px = std::max(4, static_cast<int>(std::lround(22 * vp.scale)));
    text.draw(c, label, px, true, cx, cy - 5 * vp.scale, withAlpha(lighter(b.color, 0.5f), 0.7f + 0.3f * blink));
    x += pillW + gap;
  }

  // pinned texts under their labels (a new record on the game-over panel), pulsing at first
  for (const Pinned& p : pins_) {
    if (!p.used) continue;
    const GameObject* o = shownLabel(world, p.label);
    if (!o) continue;
    const Text& t = *o->getComponent<Text>();
    const Vec2 at = o->transform().position().xy();
    // The text hangs below the label by a distance that grows with its font: at size 40 it is 24 +
    // 26 = 50 units under the label's middle.
    const float cx = toX(vp, at.x), cy = toY(vp, at.y - t.fontSize * 0.6f - 26.0f);
    const int base = std::max(4, static_cast<int>(std::lround(28 * vp.scale)));
    int px = base;
    if (p.shown < kPinPulse) {
      // The second factor sinks to zero at kPinPulse, so the glow dies out by itself rather than
      // being cut off.
      const float beat = std::fabs(std::sin(p.shown * 7.0f)) * (1.0f - p.shown / kPinPulse);
      c.fillGlow(cx, cy, 110 * vp.scale, withAlpha(kGold, 0.35f * beat));
      // Two sizes instead of a smooth swell, 28 and 30 at scale 1, keep the number of rendered
      // sizes small.
      px = beat > 0.5f ? base * 11 / 10 : base;
    }
    const std::string s(p.text.data());
    text.draw(c, s, px, true, cx + 1.5f * vp.scale, cy + 1.5f * vp.scale, {0, 0, 0, 140});
    text.draw(c, s, px, true, cx, cy, kGold);
  }
}

}  // namespace mv
