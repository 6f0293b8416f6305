// UiPainter.cpp — the UI drawn from its components' current fields.
#include "platform/render/UiPainter.h"

#include <algorithm>  // Required for: std::max(), std::min()
#include <cmath>      // Required for: std::fabs(), std::lround()
#include <string>     // Required for: std::string

#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/render/Procedural.h"
#include "platform/render/Shape.h"
#include "platform/ui/Backdrop.h"
#include "platform/core/Banner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {

// Paints the parts of the UI onto a Canvas, turning reference units into target pixels with toX(),
// toY() and the viewport's scale. Text sizes and label boxes come from UiLayout, so the picture
// agrees with where presses land. Each method draws one kind of part from back to front, later
// fills covering earlier ones, and leaves the order between parts to its caller. What is
// remembered between calls is the looks built from icon templates, made at first use; button()
// also reads which object is hovered or pressed.
struct UiPainter::IconLook {
  std::unique_ptr<Shape> shape;
  std::unique_ptr<Trail> trail;  // a trail's template has no shape: a sample of its particles
};

UiPainter::UiPainter(TextCache& text, Looks& looks, Trails& trails, UiLayout& layout, Warnings& warnings)
    : text_(text), looks_(looks), trails_(trails), layout_(layout), warnings_(warnings) {}
// Defined here because IconLook is complete only in this file, and destroying the stored looks
// needs the complete type.
UiPainter::~UiPainter() = default;

namespace {
/// Where a reference point lands in the target.
float toX(const Viewport& vp, float x) { return vp.x + vp.w * 0.5f + x * vp.scale; }
// Reference y points up and target y down, hence the minus: in a viewport 960 high at scale 1 with
// its top at 0, y = 100 lands at 380.
float toY(const Viewport& vp, float y) { return vp.y + vp.h * 0.5f - y * vp.scale; }
}  // namespace

void UiPainter::focusRing(Canvas& c, const Viewport& vp, const UiBox& box) {
  // drawn under the button: what shows of it is a bright rim around the button's own
  const float cx = toX(vp, box.cx), cy = toY(vp, box.cy);
  const float grow = 5 * vp.scale;
  const float hw = box.hw * vp.scale + grow, hh = box.hh * vp.scale + grow;
  // The corner radius grows by the same 5 units as the box, so the rim stays equally thick around
  // the corners; half the height caps it.
  const float rad = std::min(hh, 16.0f * vp.scale + grow);
  c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, rad, {255, 211, 77, 255});
}

void UiPainter::button(Canvas& c, const Viewport& vp, const UiLayout::Placed& placed, const Button& b, const Text* label) {
  const UiBox box = placed.box;
  // under the mouse a button lightens; held down it darkens and sinks onto its shadow
  const bool pressed = b.interactable && placed.obj == pressed_;
  // Pressed wins over hovered, so a face takes one tint at most, and a button that is not
  // interactable takes neither.
  const bool hovered = b.interactable && !pressed && placed.obj == hovered_;
  const float sink = pressed ? 2.0f * vp.scale : 0.0f;
  // The sink is part of `cy`, so rim, face and label all move down together.
  const float cx = toX(vp, box.cx), cy = toY(vp, box.cy) + sink;
  const float hw = box.hw * vp.scale, hh = box.hh * vp.scale, rad = std::min(hh, 16.0f * vp.scale);
  if (b.interactable) {
    const Color face = pressed ? mix(b.color, Color{0.0f, 0.0f, 0.0f, 1.0f}, 0.3f)
                       : hovered ? mix(b.color, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.18f)
                                 : b.color;
    const Color rim = mix(face, Color{0.75f, 0.82f, 1.0f, 1.0f}, 0.6f);
    // Taking the sink off again keeps the shadow still while the button moves: 3 units of it show
    // below at rest, 1 while pressed.
    c.fillRoundRect(cx - hw, cy - hh + 3 * vp.scale - sink, cx + hw, cy + hh + 3 * vp.scale - sink, rad, {0, 0, 0, 90});
    c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, rad, toRgba(rim));
    // Inset by 2 units with a radius smaller by 2, which leaves an even rim of the fill beneath.
    c.fillRoundRect(cx - hw + 2 * vp.scale, cy - hh + 2 * vp.scale, cx + hw - 2 * vp.scale, cy + hh - 2 * vp.scale,
                    rad - 2 * vp.scale, toRgba(face));
    // A faint light over the upper half only, ending at the button's centre line.
    c.fillRoundRect(cx - hw + 2 * vp.scale, cy - hh + 2 * vp.scale, cx + hw - 2 * vp.scale, cy, rad - 2 * vp.scale,
                    {255, 255, 255, 22});
  } else {
    c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, rad, {88, 88, 96, 255});
    c.fillRoundRect(cx - hw + 2 * vp.scale, cy - hh + 2 * vp.scale, cx + hw - 2 * vp.scale, cy + hh - 2 * vp.scale,
                    rad - 2 * vp.scale, {52, 52, 58, 255});
  }
  if (label) {
    Rgba col = toRgba(label->color);
    if (!b.interactable) col = {140, 140, 146, 255};
    // Asked at the viewport's scale, so the size is checked against the real pixels. The text is
    // drawn at the sunken centre rather than at the returned box, which knows nothing of the
    // press.
    const UiLayout::LabelFit f = layout_.buttonLabel(placed, *label, vp.scale);
    text_.draw(c, label->text, f.px, true, cx, cy, col, f.wrap);
  }
}

// Returns null only for an icon without a template. A template with neither Shape nor Trail gives
// an empty look, which is stored too, so it is not built again on the next frame.
const UiPainter::IconLook* UiPainter::iconLook(const Icon& icon, World& world) {
  const Template* t = icon.look.ptr.get();
  if (!t) return nullptr;
  auto it = iconLooks_.find(t);
  if (it != iconLooks_.end()) return it->second.get();
  auto look = std::make_unique<IconLook>();
  // Field values are assigned outside any scene, so this context knows no objects and refuses to
  // load templates; only the registry is real.
  struct Values : ValueContext {
    explicit Values(const Registry& r) : reg(r) {}
    bool hasObject(std::string_view) const override { return false; }
    bool objectHasComponent(std::string_view, const TypeInfo*) const override { return false; }
    GameObject* object(std::string_view) const override { return nullptr; }
    TemplatePtr loadTemplate(std::string_view, std::string& error) override {
      error = "not here";
      return nullptr;
    }
    const Registry& registry() const override { return reg; }
    const Registry& reg;
  } values(world.registry());
  const TypeInfo* shapeType = world.registry().find<Shape>();
  const TypeInfo* trailType = world.registry().find<Trail>();
  // Only the components of the template's root are read. Their values are written over the
  // defaults of a bare Shape or Trail, with no game object created.
  for (const ComponentDesc& cd : t->root.components) {
    if (cd.type == shapeType) {
      look->shape = std::make_unique<Shape>();
      for (const auto& [field, value] : cd.values) field->assign(*look->shape, value, values);
    } else if (cd.type == trailType) {
      look->trail = std::make_unique<Trail>();
      for (const auto& [field, value] : cd.values) field->assign(*look->trail, value, values);
    }
  }
  if (!look->shape && !look->trail)
    warnings_.once("icon " + t->file, "Icon: the template " + t->file + " has no Shape or Trail to show");
  // The map owns the look. The returned pointer survives later insertions because the look lives
  // on the heap and does not move when the map grows.
  return (iconLooks_[t] = std::move(look)).get();
}

void UiPainter::icon(Canvas& c, const Viewport& vp, GameObject& o, const Icon& icon, World& world) {
  const IconLook* look = iconLook(icon, world);
  if (!look) return;
  const Vec3 p = o.transform().position();
  const float cx = toX(vp, p.x), cy = toY(vp, p.y);
  // A Shape takes precedence; the trail is drawn only when there is none.
  if (!look->shape) {
    if (look->trail) trails_.drawIcon(c, *look->trail, cx, cy, icon.size * vp.scale);
    return;
  }
  // The icon's size stands for half a box's height or for the radius of other shapes. A box 2 high
  // has a unit of 1, so size 30 at scale 2 draws it 120 pixels tall, however wide that makes it.
  const float unit = look->shape->kind == ShapeKind::Box ? look->shape->size.y * 0.5f : look->shape->radius;
  // Guards the division below against a shape without extent.
  if (unit <= 0) return;
  looks_.draw(c, o, *look->shape, cx, cy, icon.size * vp.scale / unit, world);
}

void UiPainter::label(Canvas& c, const Viewport& vp, const GameObject& o, const Text& t, bool focused, bool caretOn) {
  const Vec3 p = o.transform().position();
  // Must match the threshold in UiLayout::label(), which measures with its own copy of this test.
  const bool bold = t.fontSize >= 40;
  const Rgba col = toRgba(t.color);
  // Entries take another path: their text keeps its size and scrolls, where a plain label would
  // shrink or break.
  if (o.getComponent<TextInput>()) {
    const int px = std::max(4, static_cast<int>(std::lround(t.fontSize * vp.scale)));
    entry(c, vp, o, t, px, toX(vp, p.x), toY(vp, p.y), col, focused, caretOn);
    return;
  }
  const UiLayout::LabelFit fit = layout_.label(o, t, vp.scale);
  const float cx = toX(vp, fit.box.cx), cy = toY(vp, fit.box.cy);
  // The shadow fades with the text: an opaque label gets an alpha of 140.
  const Rgba shadow{0, 0, 0, static_cast<uint8_t>(col.a * 0.55f)};
  text_.draw(c, t.text, fit.px, bold, cx + 1.5f * vp.scale, cy + 1.5f * vp.scale, shadow, fit.wrap);
  text_.draw(c, t.text, fit.px, bold, cx, cy, col, fit.wrap);
}

/// A text entry: a frame of its own width; text longer than the frame scrolls so that its end
/// (where the caret is) stays in view, and nothing is drawn outside the frame.
void UiPainter::entry(Canvas& c, const Viewport& vp, const GameObject& o, const Text& t, int px, float cx, float cy,
                      Rgba col, bool focused, bool caretOn) {
  const UiBox box = layout_.entryBox(o, t);
  const float hw = box.hw * vp.scale, hh = box.hh * vp.scale;
  c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, 8 * vp.scale, focused ? Rgba{160, 190, 255, 255} : Rgba{90, 100, 140, 255});
  // This border is 2 target pixels at any scale, unlike the button's rim.
  c.fillRoundRect(cx - hw + 2, cy - hh + 2, cx + hw - 2, cy + hh - 2, 7 * vp.scale, {16, 20, 40, 255});
  // Half the width open to text, 10 units in from the frame on each side.
  const float inner = hw - 10.0f * vp.scale;
  const auto [w, h] = text_.measure(t.text.empty() ? std::string("M") : t.text, px, false);
  // Counted as 0 when empty, which puts the caret at the centre. With `inner` at 170 and scale 1,
  // text stays centred up to 334 wide; at 400 its centre moves to cx - 36, so its end lies at cx +
  // 164.
  const float textW = t.text.empty() ? 0.0f : static_cast<float>(w);
  // centred while it fits; once longer, its end sits at the frame's right edge
  const float tx = textW <= 2 * inner - 6 * vp.scale ? cx : cx + inner - 6 * vp.scale - textW * 0.5f;
  // The caller's clip is kept and put back at the end. The new one is intersected with it, so an
  // entry cannot draw outside a region already set.
  const int x0 = c.clipX0(), y0 = c.clipY0(), x1 = c.clipX1(), y1 = c.clipY1();
  c.setClip(std::max(x0, static_cast<int>(cx - inner)), std::max(y0, static_cast<int>(cy - hh)),
            std::min(x1, static_cast<int>(cx + inner)), std::min(y1, static_cast<int>(cy + hh)));
  text_.draw(c, t.text, px, false, tx, cy, col);
  if (focused && caretOn) {
    // Two units behind the text, but held 3 units inside the clip so that the caret's own width of
    // 2 is not cut off.
    const float x = std::min(tx + textW * 0.5f + 2 * vp.scale, cx + inner - 3 * vp.scale);
    c.fillRect(x, cy - h * 0.4f, x + 2 * vp.scale, cy + h * 0.4f, {230, 235, 255, 255});
  }
  c.setClip(x0, y0, x1, y1);
}

void UiPainter::panel(Canvas& c, const Viewport& vp, const UiBox& card, bool modal) {
  // The veil covers the whole viewport and dims whatever was drawn before. The panel therefore has
  // to come after the things below it and before its own contents.
  if (modal)
    c.fillRect(static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.x + vp.w),
               static_cast<float>(vp.y + vp.h), {0, 0, 0, 150});
  const float sx0 = toX(vp, card.cx - card.hw), sx1 = toX(vp, card.cx + card.hw);
  // The upper edge in the target comes from the larger reference y, so `sy0` is the smaller value,
  // as the fills expect.
  const float sy0 = toY(vp, card.cy + card.hh), sy1 = toY(vp, card.cy - card.hh);
  const float r = 22 * vp.scale;
  c.fillRoundRect(sx0, sy0, sx1, sy1, r, {120, 150, 255, 70});
  c.fillRoundRect(sx0 + 2 * vp.scale, sy0 + 2 * vp.scale, sx1 - 2 * vp.scale, sy1 - 2 * vp.scale, r - 2 * vp.scale,
                  kCardFill);
}

void UiPainter::backdrop(Canvas& c, const Viewport& vp, const GameObject& o, const Backdrop& b) {
  const Vec3 p = o.transform().position();
  // The component stores full extents while a UiBox holds halves.
  backdrop(c, vp, UiBox{p.x, p.y, b.size.x * 0.5f, b.size.y * 0.5f}, b);
}

void UiPainter::backdrop(Canvas& c, const Viewport& vp, const UiBox& box, const Backdrop& b) {
  const float cx = toX(vp, box.cx), cy = toY(vp, box.cy);
  const float hw = box.hw * vp.scale, hh = box.hh * vp.scale;
  c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, b.radius * vp.scale, toRgba(b.color));
}

// `at` must have been laid out at this viewport's scale: its box is in reference units, but its
// text size and wrap width are already target pixels.
void UiPainter::banner(Canvas& c, const Viewport& vp, const BannerMessage& m, const UiLayout::LabelFit& at) {
  const float cx = toX(vp, at.box.cx), cy = toY(vp, at.box.cy);
  const float hw = at.box.hw * vp.scale, hh = at.box.hh * vp.scale;
  const Rgba edge = m.tone == Tone::Problem ? Rgba{255, 120, 90, 255}
                    : m.tone == Tone::Good ? Rgba{110, 220, 140, 255}
                                           : Rgba{150, 175, 255, 255};
  c.fillRoundRect(cx - hw, cy - hh + 3 * vp.scale, cx + hw, cy + hh + 3 * vp.scale, 14 * vp.scale, {0, 0, 0, 110});
  c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, 14 * vp.scale, edge);
  c.fillRoundRect(cx - hw + 2 * vp.scale, cy - hh + 2 * vp.scale, cx + hw - 2 * vp.scale, cy + hh - 2 * vp.scale,
                  12 * vp.scale, {14, 17, 38, 250});
  text_.draw(c, m.text, at.px, true, cx, cy, {245, 246, 255, 255}, at.wrap);
}

void UiPainter::speaker(Canvas& c, const Viewport& vp, bool muted, bool hovered, bool pressed) {
  const UiBox at = UiLayout::speakerBox();
  // `box` is the fixed vertical centre of the face; `cy` below is that of the speaker, which alone
  // moves when pressed.
  const float s = vp.scale, cx = toX(vp, at.cx), box = toY(vp, at.cy);
  const float hw = at.hw * s, hh = at.hh * s;
  // a quiet face in the strip, answering the pointer as a button does: lighter under the
  // mouse, darker while held, its speaker pressed in (the face stays in its box)
  const Rgba face = pressed ? Rgba{4, 6, 18, 235} : hovered ? Rgba{44, 54, 104, 230} : Rgba{10, 13, 32, 200};
  c.fillRoundRect(cx - hw, box - hh, cx + hw, box + hh, 10 * s, {120, 150, 255, 70});
  c.fillRoundRect(cx - hw + 2 * s, box - hh + 2 * s, cx + hw - 2 * s, box + hh - 2 * s, 8 * s, face);
  const Rgba ink{230, 235, 255, 235};
  const float cy = box + (pressed ? 2.0f * s : 0.0f);
  const float x0 = cx - 4 * s;  // the speaker a little left of the middle: the sound or the cross beside it
  c.fillRect(x0 - 9 * s, cy - 4 * s, x0 - 4 * s, cy + 4 * s, ink);
  // Strips 0.56 units apart and 1.2 wide overlap, so no gaps show, while the half height grows
  // from 4 to about 9.
  for (float t = 0; t <= 1.0f; t += 0.08f) {  // the cone
    const float x = x0 - 4 * s + t * 7 * s, half = (4 + t * 5) * s;
    c.fillRect(x, cy - half, x + 1.2f * s, cy + half, ink);
  }
  if (muted) {
    // Both strokes are rows of dots crossing 9 units right of `x0` and reaching 4 units each way.
    // The return after them keeps the arcs from being drawn as well.
    for (float t = -1.0f; t <= 1.0f; t += 0.1f) {  // the cross
      c.fillCircle(x0 + 9 * s + t * 4 * s, cy + t * 4 * s, 1.3f * s, {255, 120, 100, 255});
      c.fillCircle(x0 + 9 * s + t * 4 * s, cy - t * 4 * s, 1.3f * s, {255, 120, 100, 255});
    }
    return;
  }
  // Each arc is a row of dots from -0.85 to 0.85 radians, opening to the right. The limit of 0.851
  // absorbs rounding in the summed steps, so the last dot is not lost.
  for (const float r : {6.0f, 10.5f})  // the sound: two arcs
    for (float a = -0.85f; a <= 0.851f; a += 0.085f)
      c.fillCircle(x0 + 3 * s + std::cos(a) * r * s, cy + std::sin(a) * r * s, 1.1f * s, ink);
}

void UiPainter::pad(Canvas& c, const Viewport& vp, const UiBox& b, bool held, bool left) {
  const float cx = toX(vp, b.cx), cy = toY(vp, b.cy);
  const float hw = b.hw * vp.scale, hh = b.hh * vp.scale;
  c.fillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, 14 * vp.scale, held ? Rgba{150, 180, 255, 100} : Rgba{150, 170, 255, 40});
  // an arrow head pointing the way the pad steers, in its middle; a pad that reaches down
  // through the bar below the play area keeps the arrow of one in the play area
  const float s = std::min(hh, kPadArrowReach * vp.scale) * 0.5f, dir = left ? -1.0f : 1.0f;
  // Both strokes start at the tip and spread backwards as `t` grows. For a left pad with s = 20
  // the tip is at cx - 10 and the ends at cx + 10, 20 above and below the middle.
  for (float t = 0; t <= 1.0f; t += 0.05f) {
    const float x = cx + dir * (s * 0.5f - t * s);
    c.fillCircle(x, cy - t * s, 2.2f * vp.scale, {230, 235, 255, 170});
    c.fillCircle(x, cy + t * s, 2.2f * vp.scale, {230, 235, 255, 170});
  }
}

}  // namespace mv
