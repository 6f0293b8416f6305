// PictureStamp.cpp — the picture's fingerprint. It follows Renderer::draw step by step: whatever
// the renderer reads goes into the hash, in the renderer's own order of objects (creation
// order), so that an object that appears, goes or changes places changes the stamp too. A
// picture left stale on screen is a bug, one drawn again for nothing only costs a frame: when
// in doubt, a value goes in.
#include "platform/render/PictureStamp.h"

#include <algorithm>    // Required for: std::max()
#include <bit>          // Required for: std::bit_cast()
#include <cmath>        // Required for: std::fabs(), std::sqrt()
#include <cstring>      // Required for: std::memcpy()
#include <string_view>  // Required for: std::string_view

#include "platform/core/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneLooks.h"
#include "platform/render/Shape.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {

namespace {

/// An order-dependent 64-bit hash: each word goes through splitmix64's finaliser with the state.
class Hasher {
 public:
  void word(uint64_t v) {
    uint64_t x = h_ ^ (v + 0x9e3779b97f4a7c15ULL);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    h_ = x ^ (x >> 31);
  }
  void flag(bool b) { word(b ? 1 : 0); }
  void number(float f) { word(std::bit_cast<uint32_t>(f)); }
  void point(Vec2 p) {
    number(p.x);
    number(p.y);
  }
  void point(Vec3 p) {
    number(p.x);
    number(p.y);
    number(p.z);
  }
  void colour(const Color& c) {
    number(c.r);
    number(c.g);
    number(c.b);
    number(c.a);
  }
  void text(std::string_view s) {
    word(s.size());
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t chunk = 0;
      std::memcpy(&chunk, s.data() + i, 8);
      word(chunk);
    }
    uint64_t rest = 0;
    if (i < s.size()) std::memcpy(&rest, s.data() + i, s.size() - i);
    word(rest);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0x6d6f7276616c6f6eULL;
};

/// Tags between the sections, so that one section's values cannot pass for another's.
enum Section : uint64_t { kExtras = 1, kCamera, kMoving, kLooks, kLabels, kButtons, kIcons, kEntries, kBackdrops, kPanels, kBanner };

/// The value a shape's badge shows ("Component.field" of its object), as the renderer prints it.
void badgeValue(Hasher& h, const GameObject& o, std::string_view badge, const Registry& registry) {
  const std::size_t dot = badge.find('.');
  const TypeInfo* type = dot == std::string_view::npos ? nullptr : registry.find(badge.substr(0, dot));
  const FieldInfo* field = type ? type->field(badge.substr(dot + 1)) : nullptr;
  const Component* comp = field ? o.getComponent(type) : nullptr;
  if (comp) h.text(field->print(*comp));
  else h.word(0);
}

/// How fast an object moves: its own body's speed or the nearest parent's (as its trail sees it).
float speedOf(const GameObject& o) {
  for (const GameObject* a = &o; a; a = a->parent())
    if (const auto* body = a->getComponent<Rigidbody2D>()) {
      const Vec2 v = body->velocity();
      return std::sqrt(v.x * v.x + v.y * v.y);
    }
  return 0.0f;
}

void look(Hasher& h, const GameObject& o, const Shape& s, const Registry& registry) {
  h.word(static_cast<uint64_t>(s.kind));
  h.word(static_cast<uint64_t>(s.style));
  h.number(s.radius);
  h.point(s.size);
  h.colour(s.fill);
  h.colour(s.outline);
  h.number(s.outlineWidth);
  h.colour(s.accent);
  h.word(static_cast<uint32_t>(s.seed));
  h.word(static_cast<uint32_t>(s.layer));
  h.text(s.symbol());
  h.text(s.badge());
  if (!s.badge().empty()) badgeValue(h, o, s.badge(), registry);
}

/// Every object carrying a T, in creation order: whether it shows and, when it does, where it
/// is, which object holds it (a panel's card is the box around what it holds) and `fields`.
template <class T, class Fields>
void eachShown(Hasher& h, World& world, Section section, Fields&& fields) {
  h.word(section);
  const TypeInfo* type = world.registry().find<T>();
  if (!type) return;
  for (GameObject* o : world.objectsOfType(type)) {
    h.word(o->sequence());
    const bool shown = !o->destroyed() && o->activeInHierarchy();
    h.flag(shown);
    if (!shown) continue;
    h.word(o->parent() ? o->parent()->sequence() : 0);
    h.point(o->transform().position());
    if (const T* c = o->getComponent<T>()) fields(*c);
  }
}

}  // namespace

uint64_t pictureStamp(World& world, const StampExtras& extras) {
  Hasher h;
  const Registry& reg = world.registry();

  h.word(kExtras);
  h.word(static_cast<uint32_t>(extras.targetWidth));
  h.word(static_cast<uint32_t>(extras.targetHeight));
  h.flag(extras.muted);
  h.flag(extras.speakerHovered);
  h.flag(extras.speakerPressed);
  h.flag(extras.padLeft);
  h.flag(extras.padRight);
  h.word(extras.focus ? extras.focus->sequence() : 0);
  h.word(extras.buttonFocus ? extras.buttonFocus->sequence() : 0);
  h.word(extras.hovered ? extras.hovered->sequence() : 0);
  h.word(extras.pressed ? extras.pressed->sequence() : 0);
  if (extras.focus) h.flag(extras.caretOn);
  h.word(extras.effects);
  h.flag(Renderer::hasPads(world));

  // the message over everything (it goes after its time, real time; read every frame, as the
  // renderer does, it starts its time when it first shows)
  h.word(kBanner);
  if (const BannerMessage* said = world.message()) {
    h.text(said->text);
    h.word(static_cast<uint64_t>(said->tone));
  } else {
    h.word(0);
  }

  // the background, the starfield (it scrolls with the camera; a scene's weather may snow)
  h.word(kCamera);
  const Camera* cam = world.findObjectOfType<Camera>();
  const float size = cam && cam->size > 0 ? cam->size : 9.0f;
  const Vec2 camPos = cam ? cam->gameObject().transform().position().xy() : Vec2{};
  h.flag(cam != nullptr);
  if (cam) {
    h.point(camPos);
    h.number(cam->size);
    h.colour(cam->background);
  }
  h.flag(sceneSnows(world));
  h.text(world.sceneName());

  const Viewport vp = Renderer::viewport(extras.targetWidth, extras.targetHeight);
  const float ppu = vp.h / (2.0f * size);
  const bool everywhere = !(ppu > 0.0f);  // no target to fit: everything counts
  const float halfW = everywhere ? 0.0f : vp.w * 0.5f / ppu + 2.0f;
  const float halfH = everywhere ? 0.0f : vp.h * 0.5f / ppu + 2.0f;
  const auto inView = [&](Vec2 p, float reach) {
    return everywhere || (std::fabs(p.x - camPos.x) <= halfW + reach && std::fabs(p.y - camPos.y) <= halfH + reach);
  };

  // A trail's particles age by the real time between frames, paused or not: while one may be in
  // view the picture moves by itself. Its particles stay where they were let go, behind the
  // object, for their lifetime. (A trail out of view is aged all the same: the window hands the
  // frames it does not draw to Renderer::advance().)
  if (const TypeInfo* trailType = reg.find<Trail>())
    for (const GameObject* o : world.objectsOfType(trailType)) {
      if (o->destroyed() || o->sleeping() || !o->activeInHierarchy()) continue;
      const Vec2 p = o->transform().position().xy();
      const float speed = speedOf(*o);
      for (const auto& comp : o->components()) {
        if (&comp->type() != trailType) continue;
        const Trail& t = static_cast<const Trail&>(*comp);
        if (!inView(p, 1.5f * speed * t.lifetime + t.spread + t.size)) continue;
        h.word(kMoving);
        h.word(world.time().frameCount());
        return h.value();
      }
    }

  // The looks the renderer visits: those within their reach of the view, as it decides.
  // Drawn unturned, so a look's rotation is not in the picture. The laid track grows all run
  // long and most of it is far: a look is never farther from its parent than its own offset,
  // so the parent's place (siblings come one after another) rules the far ones out before
  // their own places are worked out.
  h.word(kLooks);
  const GameObject* lastParent = nullptr;
  Vec2 parentAt{};
  // the renderer's list of looks near the view, or else the world's list of every look
  auto eachLook = [&](const TypeInfo* shapeType, const auto& looks) {
    for (GameObject* o : looks) {
      if (o->destroyed() || !o->activeInHierarchy()) continue;
      const Vec3 local = o->transform().localPosition();
      Vec2 around = local.xy();
      float offset = 0.0f;
      if (const GameObject* parent = o->parent()) {
        if (parent != lastParent) {
          lastParent = parent;
          parentAt = parent->transform().position().xy();
        }
        around = parentAt;
        offset = std::fabs(local.x) + std::fabs(local.y);
      }
      for (const auto& comp : o->components()) {
        if (&comp->type() != shapeType) continue;
        const Shape& s = static_cast<const Shape&>(*comp);
        const float reach = std::max({s.radius * 2.5f, s.size.x, s.size.y}) * 0.5f;
        if (!inView(around, reach + offset)) continue;
        const Vec3 p = o->transform().position();
        if (!inView(p.xy(), reach)) continue;
        h.word(o->sequence());
        h.point(p);
        look(h, *o, s, reg);
      }
    }
  };
  if (const TypeInfo* shapeType = reg.find<Shape>()) {
    if (extras.looks) eachLook(shapeType, *extras.looks);
    else eachLook(shapeType, world.objectsOfType(shapeType));
  }

  // the UI, in the reference canvas
  eachShown<Text>(h, world, kLabels, [&](const Text& t) {
    h.text(t.text);
    h.colour(t.color);
    h.word(static_cast<uint32_t>(t.fontSize));
    h.word(static_cast<uint32_t>(t.align));
    h.number(t.width);
  });
  eachShown<Button>(h, world, kButtons, [&](const Button& b) {
    h.flag(b.interactable);
    h.number(b.width);
    h.colour(b.color);
  });
  eachShown<Icon>(h, world, kIcons, [&](const Icon& i) {
    h.word(reinterpret_cast<uintptr_t>(i.look.ptr.get()));  // the look is made once per template
    h.number(i.size);
  });
  eachShown<TextInput>(h, world, kEntries, [&](const TextInput& in) { h.number(in.width); });
  eachShown<Backdrop>(h, world, kBackdrops, [&](const Backdrop& b) {
    h.point(b.size);
    h.colour(b.color);
    h.number(b.radius);
  });
  eachShown<Panel>(h, world, kPanels, [&](const Panel& p) { h.flag(p.modal); });
  return h.value();
}

}  // namespace mv
