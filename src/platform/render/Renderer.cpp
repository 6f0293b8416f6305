// Renderer.cpp — a frame's composition: the background, the starfield, the world's looks and
// trails through the camera, the HUD strips and pads, the UI, the banner. What each draws lives
// in its own file (TextCache, Looks, Trails, UiLayout, UiPainter); this file decides the order.
#include "platform/render/Renderer.h"

#include <algorithm>  // Required for: std::sort(), std::stable_sort(), std::max()
#include <cmath>      // Required for: std::fabs(), std::lround()
#include <optional>   // Required for: std::optional
#include <vector>     // Required for: std::vector

#include "platform/core/Camera.h"
#include "platform/core/World.h"
#include "platform/render/Effects.h"
#include "platform/render/LookIndex.h"
#include "platform/render/Looks.h"
#include "platform/render/SceneLooks.h"
#include "platform/render/Shape.h"
#include "platform/render/TextCache.h"
#include "platform/render/Trails.h"
#include "platform/render/UiLayout.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Warnings.h"
#include "platform/ui/Backdrop.h"
#include "platform/core/Banner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {

struct Renderer::Impl {
  explicit Impl(RendererOptions o)
      : options(std::move(o)),
        warnings(options.warn),
        text(options.fontDir, warnings),
        looks(text, warnings),
        layout(text),
        ui(text, looks, trails, layout, warnings) {}

  RendererOptions options;
  Warnings warnings;
  TextCache text;
  Looks looks;
  Trails trails;
  Effects effects;
  UiLayout layout;
  UiPainter ui;
  LookIndex index;
  std::vector<GameObject*> nearby;
  uint64_t frameNo = 0;
  uint64_t barsDrawn = 0;  // the canvas generation whose bars are black
  bool barBelowUsed = false;  // the pads reached into the bar below the play area last frame
  PixelArea drawn;
  bool padLeft = false, padRight = false;
  bool muted = false;
  bool speakerHovered = false, speakerPressed = false;
  const GameObject* buttonFocus = nullptr;  // the keyboard's or gamepad's, ringed
  const GameObject* focus = nullptr;
  std::optional<bool> caret;  // set by the window from its clock; else it blinks with the frames drawn
};

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Renderer::~Renderer() = default;

bool Renderer::fontsReady() { return impl_->text.ready(); }

Viewport Renderer::viewport(int tw, int th) {
  Viewport vp;
  if (tw <= 0 || th <= 0) return {0, 0, 0, 0, 0.0f};
  if (tw * 16 > th * 9) {  // wider than 9:16: bars left and right
    vp.h = th;
    vp.w = std::max(1, th * 9 / 16);
  } else {
    vp.w = tw;
    vp.h = std::max(1, tw * 16 / 9);
  }
  vp.x = (tw - vp.w) / 2;
  vp.y = (th - vp.h) / 2;
  vp.scale = vp.w / kReferenceWidth;
  return vp;
}

Vec2 Renderer::toReference(const Viewport& vp, float px, float py) {
  if (vp.scale <= 0) return {};
  return {(px - vp.x - vp.w * 0.5f) / vp.scale, -(py - vp.y - vp.h * 0.5f) / vp.scale};
}

Vec2 Renderer::worldToTarget(const World& world, const Viewport& vp, Vec2 point) {
  const Camera* cam = world.findObjectOfType<Camera>();
  const float size = cam && cam->size > 0 ? cam->size : 9.0f;
  const float ppu = vp.h / (2.0f * size);
  const Vec2 c = cam ? cam->gameObject().transform().position().xy() : Vec2{};
  return {vp.x + vp.w * 0.5f + (point.x - c.x) * ppu, vp.y + vp.h * 0.5f - (point.y - c.y) * ppu};
}

namespace {
/// The strips as wide as the screen along its top or bottom edge, as (top, bottom) in reference
/// units, y up.
template <class Each>
void edgeStrips(World& world, Each each) {
  for (GameObject* o : world.objectsOfType(world.registry().find<Backdrop>())) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    const Backdrop* b = o->getComponent<Backdrop>();
    if (!b || b->size.x < kReferenceWidth - 1.0f) continue;
    const float y = o->transform().position().y;
    each(y + b->size.y * 0.5f, y - b->size.y * 0.5f);
  }
}
int pixelRow(const Viewport& vp, float y) { return static_cast<int>(std::lround(vp.y + vp.h * 0.5f - y * vp.scale)); }
}  // namespace

int Renderer::worldTop(World& world, const Viewport& vp) {
  int top = vp.y;
  edgeStrips(world, [&](float stripTop, float stripBottom) {
    if (stripTop >= kReferenceHeight * 0.5f - 1.0f) top = std::max(top, pixelRow(vp, stripBottom));
  });
  return top;
}

int Renderer::worldBottom(World& world, const Viewport& vp) {
  int bottom = vp.y + vp.h;
  edgeStrips(world, [&](float stripTop, float stripBottom) {
    if (stripBottom <= -kReferenceHeight * 0.5f + 1.0f) bottom = std::min(bottom, pixelRow(vp, stripTop));
  });
  return bottom;
}

bool Renderer::hasPads(const World& world) { return sceneHasSteeringPads(world); }
// a strip along the bottom edge, below the run screen's buttons, split in two halves
UiBox Renderer::leftPad() { return {-136.0f, -455.0f, 130.0f, 25.0f}; }
UiBox Renderer::rightPad() { return {136.0f, -455.0f, 130.0f, 25.0f}; }

UiBox Renderer::padIn(int side, int targetWidth, int targetHeight) {
  const UiBox pad = side < 0 ? leftPad() : rightPad();
  const Viewport vp = viewport(targetWidth, targetHeight);
  if (vp.scale <= 0) return pad;
  // the target's bottom edge in reference units: below -480 on a target taller than 9:16
  const float bottom = -(targetHeight - vp.y - vp.h * 0.5f) / vp.scale;
  const float top = pad.cy + pad.hh;
  if (bottom >= pad.cy - pad.hh) return pad;
  return {pad.cx, (top + bottom) * 0.5f, pad.hw, (top - bottom) * 0.5f};
}

bool Renderer::speakerAt(Vec2 ref) { return UiLayout::speakerBox().contains(ref); }
void Renderer::setSpeakerPointer(bool hovered, bool pressed) {
  impl_->speakerHovered = hovered;
  impl_->speakerPressed = pressed;
}
Renderer::PixelArea Renderer::drawnArea() const { return impl_->drawn; }

void Renderer::setPadsHeld(bool left, bool right) {
  impl_->padLeft = left;
  impl_->padRight = right;
}
void Renderer::setFocus(const GameObject* focused) { impl_->focus = focused; }
void Renderer::setMuted(bool muted) { impl_->muted = muted; }
void Renderer::setCaretPhase(std::optional<bool> on) { impl_->caret = on; }

UiBox Renderer::buttonBox(const GameObject& button) { return impl_->layout.buttonBox(button, 1.0f); }
GameObject* Renderer::textInputAt(World& world, Vec2 ref) { return impl_->layout.textInputAt(world, ref); }
GameObject* Renderer::buttonAt(World& world, Vec2 ref) { return impl_->layout.buttonAt(world, ref); }
std::vector<std::pair<GameObject*, UiBox>> Renderer::shownButtons(World& world) {
  std::vector<std::pair<GameObject*, UiBox>> out;
  for (const UiLayout::Placed& p : impl_->layout.buttons(world)) out.emplace_back(p.obj, p.box);
  return out;
}
std::vector<std::pair<GameObject*, UiBox>> Renderer::pressableButtons(World& world) {
  std::vector<std::pair<GameObject*, UiBox>> out;
  for (const UiLayout::Placed& p : impl_->layout.pressable(world)) out.emplace_back(p.obj, p.box);
  return out;
}
void Renderer::setButtonFocus(const GameObject* focused) { impl_->buttonFocus = focused; }
void Renderer::setButtonPointer(const GameObject* hovered, const GameObject* pressed) {
  impl_->ui.setPointer(hovered, pressed);
}
std::vector<std::pair<GameObject*, UiBox>> Renderer::focusable(World& world) {
  UiLayout& layout = impl_->layout;
  const auto placed = layout.buttons(world);
  const GameObject* top = layout.modal(layout.uiObjects(world), placed);
  std::vector<std::pair<GameObject*, UiBox>> out;
  for (const UiLayout::Placed& p : placed)
    if (!top || UiLayout::within(p.obj, top)) out.emplace_back(p.obj, p.box);
  for (GameObject* o : world.objectsOfType(world.registry().find<TextInput>())) {
    const Text* t = o->getComponent<Text>();
    if (o->destroyed() || !o->activeInHierarchy() || !t || o->getComponent<Button>()) continue;
    if (!top || UiLayout::within(o, top)) out.emplace_back(o, layout.entryBox(*o, *t));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first->sequence() < b.first->sequence(); });
  return out;
}

void Renderer::advance(World& world, float dt) {
  impl_->trails.advance(world, dt);
  impl_->effects.advance(world, dt);
}

void Renderer::takeCues(World& world) { impl_->effects.take(world.cues(), world); }
uint64_t Renderer::effectsStamp(World& world) const { return impl_->effects.stamp(world); }
const Effects& Renderer::effects() const { return impl_->effects; }

const std::vector<GameObject*>& Renderer::looksNearView(World& world, int targetWidth, int targetHeight) {
  Impl& m = *impl_;
  const Viewport vp = viewport(targetWidth, targetHeight);
  const Camera* cam = world.findObjectOfType<Camera>();
  const float size = cam && cam->size > 0 ? cam->size : 9.0f;
  const float ppu = vp.h / (2.0f * size);
  const Vec2 camPos = cam ? cam->gameObject().transform().position().xy() : Vec2{};
  m.nearby.clear();
  if (!(ppu > 0)) return m.nearby;
  const float halfW = vp.w * 0.5f / ppu + 2.0f, halfH = vp.h * 0.5f / ppu + 2.0f;
  m.index.sync(world);
  m.index.query(world, camPos.x - halfW, camPos.y - halfH, camPos.x + halfW, camPos.y + halfH, m.nearby);
  std::sort(m.nearby.begin(), m.nearby.end(),
            [](const GameObject* a, const GameObject* b) { return a->sequence() < b->sequence(); });
  return m.nearby;
}

uint64_t Renderer::spritesMade() const { return impl_->looks.spritesMade(); }

void Renderer::draw(World& world, Canvas& c, float dt) {
  Impl& m = *impl_;
  ++m.frameNo;
  m.trails.beginFrame(dt);  // drawing a moving picture ages the trails as it goes
  m.effects.advance(world, dt);
  m.looks.beginFrame();
  const Viewport vp = viewport(c.width(), c.height());
  Camera* cam = world.findObjectOfType<Camera>();
  const float size = cam && cam->size > 0 ? cam->size : 9.0f;
  const float ppu = vp.h / (2.0f * size);
  Vec2 camPos{};
  if (cam) camPos = cam->gameObject().transform().position().xy();
  // a shake moves the drawing of the world, never the camera
  const Vec2 shake = m.effects.shake(vp.scale);
  const Vec2 drawnFrom{camPos.x - shake.x / ppu, camPos.y + shake.y / ppu};
  // black bars beside or above the play area, painted when the canvas is new (nothing but the
  // pads is ever drawn outside the play area); the camera's background inside
  if (m.barsDrawn != c.generation()) {
    c.resetClip();
    c.clear({0, 0, 0, 255});
    m.barsDrawn = c.generation();
  }
  // the pads reach down through the bar below a play area on a target taller than 9:16: that
  // bar is painted with them, and black again the frame they go
  const int barTop = vp.y + vp.h;
  const bool padsBelow = hasPads(world) && barTop < c.height();
  m.drawn = {vp.x, vp.y, vp.w, vp.h};
  if (padsBelow || m.barBelowUsed) {
    if (!padsBelow) {  // with the pads it is painted over whole, below
      c.setClip(vp.x, barTop, vp.x + vp.w, c.height());
      c.clear({0, 0, 0, 255});
    }
    m.drawn.h = c.height() - vp.y;
    m.barBelowUsed = padsBelow;
  }
  c.setClip(vp.x, vp.y, vp.x + vp.w, vp.y + vp.h);
  c.clear(toRgba(cam ? cam->background : Color{0.02f, 0.02f, 0.06f, 1}));
  m.looks.starfield(c, vp, drawnFrom.y, ppu, sceneSnows(world));

  // world shapes, by layer then creation order; trails under their layer
  struct Item {
    int layer;
    uint64_t seq;
    GameObject* obj;
    const Shape* shape;
    const Trail* trail;
  };
  // Only the looks near the camera are visited (the laid track grows all run long), and only
  // the objects that carry a trail or a label.
  const float halfW = vp.w * 0.5f / ppu + 2.0f, halfH = vp.h * 0.5f / ppu + 2.0f;
  const Registry& reg = world.registry();
  std::vector<Item> items;
  for (GameObject* o : looksNearView(world, c.width(), c.height())) {
    if (!o->activeInHierarchy()) continue;
    const Vec2 p = o->transform().position().xy();
    for (const auto& comp : o->components())
      if (const auto* s = dynamic_cast<const Shape*>(comp.get())) {
        const float extent = std::max({s->radius * 2.5f, s->size.x, s->size.y}) * 0.5f;
        if (std::fabs(p.x - camPos.x) > halfW + extent || std::fabs(p.y - camPos.y) > halfH + extent) continue;
        items.push_back({s->layer, o->sequence(), o, s, nullptr});
      }
  }
  for (GameObject* o : world.objectsOfType(reg.find<Trail>())) {
    if (o->destroyed() || o->sleeping() || !o->activeInHierarchy()) continue;
    for (const auto& comp : o->components())
      if (const auto* t = dynamic_cast<const Trail*>(comp.get())) items.push_back({-100, o->sequence(), o, nullptr, t});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.seq < b.seq;
  });
  // the world shows between the strips along the top and bottom edges (the wallet's, the run's
  // controls): planets, trails and shots pass under the counters and buttons, never over them
  c.setClip(vp.x, worldTop(world, vp), vp.x + vp.w, worldBottom(world, vp));
  for (const Item& it : items) {
    if (it.trail) {
      m.trails.draw(c, *it.obj, *it.trail, drawnFrom, vp, ppu, dt);
      continue;
    }
    const Vec3 p = it.obj->transform().position();
    const float sx = vp.x + vp.w * 0.5f + (p.x - drawnFrom.x) * ppu;
    const float sy = vp.y + vp.h * 0.5f - (p.y - drawnFrom.y) * ppu;
    m.looks.draw(c, *it.obj, *it.shape, sx, sy, ppu, world);
  }
  m.trails.endFrame();
  m.effects.drawWorld(c, vp, drawnFrom, ppu);  // bursts and pieces where they happened, under the strips too
  c.setClip(vp.x, vp.y, vp.x + vp.w, vp.y + vp.h);

  // the strips behind a run's counters and controls: the world passes under them
  for (GameObject* o : world.objectsOfType(reg.find<Backdrop>()))
    if (!o->destroyed() && o->activeInHierarchy()) m.ui.backdrop(c, vp, *o, *o->getComponent<Backdrop>());
  if (padsBelow) {
    // the bar under the pads looks like the strip they lie on: the camera's background and the
    // strips along the bottom edge, drawn on down to the target's edge
    c.setClip(vp.x, barTop, vp.x + vp.w, c.height());
    c.clear(toRgba(cam ? cam->background : Color{0.02f, 0.02f, 0.06f, 1}));
    const float bottom = padIn(-1, c.width(), c.height()).cy - padIn(-1, c.width(), c.height()).hh;
    for (GameObject* o : world.objectsOfType(reg.find<Backdrop>())) {
      if (o->destroyed() || !o->activeInHierarchy()) continue;
      const Backdrop& b = *o->getComponent<Backdrop>();
      const float y = o->transform().position().y;
      if (b.size.x < kReferenceWidth - 1.0f || y - b.size.y * 0.5f > -kReferenceHeight * 0.5f + 1.0f) continue;
      const float top = y + b.size.y * 0.5f, reach = bottom - b.radius;  // its round corners out of sight
      m.ui.backdrop(c, vp, UiBox{o->transform().position().x, (top + reach) * 0.5f, b.size.x * 0.5f, (top - reach) * 0.5f}, b);
    }
  }
  if (hasPads(world)) {
    c.setClip(vp.x, vp.y, vp.x + vp.w, padsBelow ? c.height() : vp.y + vp.h);
    m.ui.pad(c, vp, padIn(-1, c.width(), c.height()), m.padLeft, true);
    m.ui.pad(c, vp, padIn(+1, c.width(), c.height()), m.padRight, false);
    c.setClip(vp.x, vp.y, vp.x + vp.w, vp.y + vp.h);
  }
  const std::vector<GameObject*> ui = m.layout.uiObjects(world);
  const auto placed = m.layout.buttons(world);
  const GameObject* modal = m.layout.modal(ui, placed);
  const bool caretOn = m.caret.value_or((m.frameNo / 30) % 2 == 0);
  std::size_t next = 0;  // both lists are in creation order
  bool overlaid = false;  // the effects over the HUD: under a modal panel, else over everything
  for (GameObject* o : ui) {
    if (o == modal && !overlaid) {
      m.effects.drawOverlay(c, vp, drawnFrom, ppu, world, m.text);
      overlaid = true;
    }
    const Text* t = o->getComponent<Text>();
    if (const Button* b = o->getComponent<Button>()) {
      while (next < placed.size() && placed[next].obj != o) ++next;
      if (next < placed.size()) {
        if (m.buttonFocus == o && (!modal || UiLayout::within(o, modal))) m.ui.focusRing(c, vp, placed[next].box);
        m.ui.button(c, vp, placed[next], *b, t);
      }
    } else if (const Icon* icon = o->getComponent<Icon>()) {
      m.ui.icon(c, vp, *o, *icon, world);
    } else if (t) {
      m.ui.label(c, vp, *o, *t, m.focus == o, caretOn);
    } else if (UiBox card; m.layout.cardOf(*o, placed, card)) {
      m.ui.panel(c, vp, card, o == modal);
    }
  }
  if (!overlaid) m.effects.drawOverlay(c, vp, drawnFrom, ppu, world, m.text);
  m.ui.speaker(c, vp, m.muted, m.speakerHovered, m.speakerPressed);
  if (const BannerMessage* said = world.message()) {
    std::vector<UiBox> pads;
    if (hasPads(world)) pads = {leftPad(), rightPad()};
    m.ui.banner(c, vp, *said, m.layout.banner(world, said->text, vp.scale, pads));
  }
  c.resetClip();
}

}  // namespace mv
