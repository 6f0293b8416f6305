// UiLayout.cpp — boxes, cards and the modal panel, in reference units (origin centre, y up).
#include "platform/render/UiLayout.h"

#include <algorithm>  // Required for: std::sort(), std::unique(), std::find_if(), std::min(), std::max()
#include <cmath>      // Required for: std::fabs(), std::lround()
#include <tuple>      // Required for: std::tie()

#include "platform/core/World.h"
#include "platform/render/Shape.h"
#include "platform/ui/Button.h"
#include "platform/ui/MessageLine.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace mv {

namespace {
// Lays out the UI in reference units by measuring text through the shared TextCache, and keeps no
// layout of its own, so a query works the boxes out afresh. buttons() comes first: it sizes the
// buttons, narrows them against their neighbours and evens out rows. Its list feeds cardOf() and,
// through it, modal(), which decides what a press can reach. The hit tests, banner() and pieces()
// build on those results. Object lists run from oldest to newest, so a backward walk meets the
// topmost object first.
bool isPanel(const GameObject& o) { return o.getComponent<Panel>() != nullptr; }
/// A label the game writes its answers into: said in the banner, not drawn where it stands.
bool isMessageLine(const GameObject& o) { return o.getComponent<MessageLine>() && !o.getComponent<Button>(); }
/// The outermost panel holding `o`, or null: buttons make room only for their own screen's.
const GameObject* screenOf(const GameObject& o) {
  // Overwritten at each panel on the way up, so the last one written is the outermost. Buttons
  // outside any panel get null and so count as sharing one screen.
  const GameObject* found = nullptr;
  for (const GameObject* a = o.parent(); a; a = a->parent())
    if (isPanel(*a)) found = a;
  return found;
}
}  // namespace

// Three passes: natural boxes, narrowing, then one label size per row. Narrowing changes only `hw`
// and `fit`, while the limits read centres and heights, so the order in which buttons are narrowed
// does not matter.
std::vector<UiLayout::Placed> UiLayout::buttons(World& world) {
  std::vector<Placed> out;
  for (GameObject* o : world.objectsOfType(world.registry().find<Button>()))
    if (!o->destroyed() && o->activeInHierarchy()) {
      const Sized sized = size(*o, 1.0f);
      out.push_back({o, sized.box, 1.0f, sized.wrap});
    }
  for (Placed& p : out) {
    if (const Button* b = p.obj->getComponent<Button>(); b && b->width > 0) {
      // A label that size() already broke into lines fits as it is and keeps a fit of 1.
      if (p.wrap <= 0) p.fit = labelFit(*p.obj, p.box);  // a fixed width: only the label adapts
      continue;
    }
    // a button as wide as its label makes room for its neighbours on the same row of its
    // screen (a panel over another one, or the run's controls below a panel, are not its row)
    float limit = kReferenceWidth * 0.5f - std::fabs(p.box.cx) - 4.0f;
    // Two 50-unit buttons count as one row while their centres are less than 40 apart in height.
    // Equal centres in x are left out, since a distance of 0 would give a negative limit. Each
    // side gets half of what remains after the gap: centres 100 apart leave (100 - 9) / 2 = 45.5
    // for each half width.
    for (const Placed& q : out)
      if (&q != &p && std::fabs(q.box.cy - p.box.cy) < (p.box.hh + q.box.hh) * 0.8f && q.box.cx != p.box.cx &&
          screenOf(*q.obj) == screenOf(*p.obj))
        limit = std::min(limit, (std::fabs(q.box.cx - p.box.cx) - kMinButtonGap) * 0.5f);
    // With 20 units or less the box stays as it was. The fit stops at 0.5 though the box may
    // narrow further: from 80 to 30 it is 0.5, not 0.375, and buttonLabel() takes off the
    // remaining pixels.
    if (limit > 20.0f && p.box.hw > limit) {
      p.fit = std::max(0.5f, limit / p.box.hw);
      p.box.hw = limit;
    }
  }
  // a row of buttons sized around their labels keeps one label size, the smallest any needs (a
  // button of a fixed width fits its own label to itself)
  auto sized = [](const Placed& p) {
    const Button* b = p.obj->getComponent<Button>();
    return !b || b->width <= 0;
  };
  // The smallest fits are collected before any is changed, so a button adjusted early cannot
  // influence the rest of its row.
  std::vector<float> rowFit(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    rowFit[i] = out[i].fit;
    // The button itself is among those compared. A row is stricter here than above: centres must
    // be within 1 unit in height.
    for (const Placed& q : out)
      if (sized(q) && std::fabs(q.box.cy - out[i].box.cy) < 1.0f && screenOf(*q.obj) == screenOf(*out[i].obj))
        rowFit[i] = std::min(rowFit[i], q.fit);
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    Placed& p = out[i];
    if (!sized(p) || rowFit[i] >= p.fit) continue;
    // The half width already reflects the button's own fit, so only the ratio is applied: 64 at
    // fit 0.8 becomes 48 when the row needs 0.6. The half height is the lower bound, so the result
    // is not narrower than it is tall.
    p.box.hw = std::max(p.box.hw * rowFit[i] / p.fit, p.box.hh);
    p.fit = rowFit[i];
  }
  return out;
}

UiBox UiLayout::buttonBox(const GameObject& o, float scale) { return size(o, scale).box; }

// Text is measured in pixels at `scale` and divided back, so the box is in reference units at
// whatever scale was asked for; `scale` must not be 0.
UiLayout::Sized UiLayout::size(const GameObject& o, float scale) {
  const Text* label = o.getComponent<Text>();
  const Button* button = o.getComponent<Button>();
  const Vec3 p = o.transform().position();
  const int fs = label ? label->fontSize : 28;
  const int px = std::max(4, static_cast<int>(std::lround(fs * scale)));
  float tw = 0, th = static_cast<float>(fs) * 1.2f, wrap = 0;
  if (label && !label->text.empty()) {
    const auto [w, h] = text_.measure(label->text, px, true);
    tw = w / scale;
    th = h / scale;
    // words far too long for a fixed width go on two lines rather than shrink to a squint
    const float room = button && button->width > 0 ? button->width - fs * 0.6f : 0.0f;
    // Up to 1.25 times the room, labelFit() shrinks the text instead. A width of 200 at font size
    // 30 leaves 182, so breaking starts above 227.5. Without a space there is nowhere to break.
    if (room > 0 && tw * 0.8f > room && label->text.find(' ') != std::string::npos) {
      const int roomPx = static_cast<int>(room * scale);
      // The broken text counts only if its longest line fits and it is no taller than about two
      // lines. Otherwise `wrap` stays 0 and the label is shrunk on one line.
      if (const auto [w2, h2] = text_.measure(label->text, px, true, roomPx); w2 <= roomPx && h2 <= 2.6f * px) {
        wrap = room;
        th = h2 / scale;
      }
    }
  }
  // The margin grows with the font: a label 100 wide at size 28 gives 50 + 12.6 = 62.6. A fixed
  // width replaces this result entirely, however long the label is.
  float hw = std::max(tw * 0.5f + fs * 0.45f, fs * 1.1f);
  if (button && button->width > 0) hw = button->width * 0.5f;
  const float hh = std::max({th * 0.5f + fs * 0.35f, fs * 0.85f, kMinButtonHeight * 0.5f});
  return {{p.x, p.y, hw, hh}, wrap};
}

// Compares the label on one line with the room inside a fixed width: 135 units of text in 108 of
// room gives 0.8. It stops at 0.45, and a width too small to leave any room gives 1.
float UiLayout::labelFit(const GameObject& o, const UiBox& box) {
  const Text* label = o.getComponent<Text>();
  if (!label || label->text.empty()) return 1.0f;
  const float tw = static_cast<float>(text_.measure(label->text, std::max(4, label->fontSize), true).first);
  const float room = box.hw * 2.0f - label->fontSize * 0.6f;
  return tw > room && room > 0 ? std::max(0.45f, room / tw) : 1.0f;
}

UiBox UiLayout::entryBox(const GameObject& o, const Text& t) {
  const Vec3 p = o.transform().position();
  const TextInput* in = o.getComponent<TextInput>();
  const int px = std::max(4, t.fontSize);
  // Height comes from a fixed letter, not from the content, so the frame does not jump while
  // someone types or when the entry is empty.
  const float h = static_cast<float>(text_.measure("M", px, false).second);
  const float width = in && in->width > 0 ? in->width : 360.0f;
  return {p.x, p.y, std::min(width, kReferenceWidth - 20.0f) * 0.5f, h * 0.5f + 8.0f};
}

bool UiLayout::cardOf(const GameObject& panel, const std::vector<Placed>& placed, UiBox& card) {
  for (const GameObject* a = panel.parent(); a; a = a->parent())
    if (isPanel(*a)) return false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool any = false;
  // An explicit stack walks the whole subtree, nested panels included, so their contents widen
  // this outer card. Visiting order is irrelevant because only minima and maxima are kept.
  std::vector<const GameObject*> stack(panel.children().begin(), panel.children().end());
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    // Skipping before the children are pushed drops the whole subtree. That is why activeSelf() is
    // enough here: the parents below the panel were checked on the way down.
    if (!o->activeSelf() || isMessageLine(*o)) continue;
    stack.insert(stack.end(), o->children().begin(), o->children().end());
    UiBox b{};
    if (o->getComponent<Button>()) {
      // Takes the box after narrowing, not the natural one, so the card follows the button as
      // drawn.
      auto it = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.obj == o; });
      if (it == placed.end()) continue;
      b = it->box;
    } else if (const Text* t = o->getComponent<Text>(); t && o->getComponent<TextInput>()) {
      b = entryBox(*o, *t);  // an entry keeps its frame whatever is typed
    } else if (const Text* t = o->getComponent<Text>()) {
      if (t->text.empty()) continue;
      b = label(*o, *t).box;
    } else {
      continue;
    }
    any = true;
    x0 = std::min(x0, b.cx - b.hw);
    x1 = std::max(x1, b.cx + b.hw);
    y0 = std::min(y0, b.cy - b.hh);
    y1 = std::max(y1, b.cy + b.hh);
  }
  if (!any) return false;
  const float pad = 18.0f;
  // Sides stop 6 units inside the screen, at 264 from the centre, and the top at 480 - 66 = 414.
  // The bottom edge just gets the padding.
  x0 = std::max(x0 - pad, -kReferenceWidth * 0.5f + 6);
  x1 = std::min(x1 + pad, kReferenceWidth * 0.5f - 6);
  y1 = std::min(y1 + pad, kReferenceHeight * 0.5f - kTopStrip);  // the top strip belongs to the wallet
  y0 -= pad;
  card = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
  return true;
}

const GameObject* UiLayout::modal(const std::vector<GameObject*>& ui, const std::vector<Placed>& placed) {
  // Relies on `ui` being sorted oldest first, as uiObjects() returns it.
  for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
    const Panel* p = (*it)->getComponent<Panel>();
    UiBox card;
    // cardOf() is called for its answer alone; the box is dropped. A modal panel nested in another
    // panel fails here and so does not become the top one.
    if (p && p->modal && cardOf(**it, placed, card)) return *it;
  }
  return nullptr;
}

std::vector<GameObject*> UiLayout::uiObjects(World& world) {
  const Registry& reg = world.registry();
  std::vector<GameObject*> ui;
  for (const TypeInfo* type : {reg.find<Text>(), reg.find<Button>(), reg.find<Icon>()})
    for (GameObject* o : world.objectsOfType(type)) {
      if (o->destroyed() || !o->activeInHierarchy() || isMessageLine(*o)) continue;
      ui.push_back(o);
      // Panels enter the list only through a shown descendant, once for each of them, and an
      // object with both Text and Button is found twice.
      for (GameObject* a = o->parent(); a; a = a->parent())
        if (isPanel(*a)) ui.push_back(a);
    }
  // Sorting also brings the duplicates next to each other, which std::unique() needs.
  std::sort(ui.begin(), ui.end(), [](const GameObject* a, const GameObject* b) { return a->sequence() < b->sequence(); });
  ui.erase(std::unique(ui.begin(), ui.end()), ui.end());
  return ui;
}

// The panel counts as within itself. A null panel gives false, so callers test for a modal panel
// first.
bool UiLayout::within(const GameObject* o, const GameObject* panel) {
  for (; o; o = o->parent())
    if (o == panel) return true;
  return false;
}

GameObject* UiLayout::buttonAt(World& world, Vec2 ref) {
  const auto placed = buttons(world);
  const GameObject* top = modal(uiObjects(world), placed);
  for (auto it = placed.rbegin(); it != placed.rend(); ++it)
    if (it->box.contains(ref) && (!top || within(it->obj, top))) return it->obj;
  return nullptr;
}

std::vector<UiLayout::Placed> UiLayout::pressable(World& world) {
  std::vector<Placed> placed = buttons(world);
  const GameObject* top = modal(uiObjects(world), placed);
  if (top) std::erase_if(placed, [&](const Placed& p) { return !within(p.obj, top); });
  return placed;
}

UiLayout::LabelFit UiLayout::label(const GameObject& o, const Text& t, float scale) {
  const Vec3 p = o.transform().position();
  // The painter picks the weight by the same threshold of 40; if the two differ, text is measured
  // in one weight and drawn in another.
  const bool bold = t.fontSize >= 40;
  // the room: its own width the way it is aligned, else as far as the screen's edges allow
  const float edge = kReferenceWidth * 0.5f - 10.0f;
  float left = -edge, right = edge;
  switch (t.align) {
    case TextAlign::Center: {
      // Without a width the nearer screen edge sets the room on both sides: at x = 100 that is 260
      // - 100 = 160 each way.
      const float half = t.width > 0 ? t.width * 0.5f : edge - std::fabs(p.x);
      left = p.x - half;
      right = p.x + half;
      break;
    }
    case TextAlign::Left:
      left = p.x;
      right = t.width > 0 ? p.x + t.width : edge;
      break;
    case TextAlign::Right:
      left = t.width > 0 ? p.x - t.width : -edge;
      right = p.x;
      break;
  }
  LabelFit f;
  f.px = std::max(4, static_cast<int>(std::lround(t.fontSize * scale)));
  // a line too long breaks in two, then shrinks until it fits
  const TextCache::Fit fit = text_.fit(t.text, f.px, bold, (right - left) * scale);
  f.px = fit.px;
  f.wrap = fit.wrap;
  const auto [w, h] = t.text.empty() ? std::pair<int, int>{0, 0} : text_.measure(t.text, f.px, bold, f.wrap);
  const float hw = w * 0.5f / scale;
  // For left and right alignment the object's position is the text's edge, so the centre moves by
  // half the drawn width: left aligned at -200 and 100 wide, it lies at -150.
  const float cx = t.align == TextAlign::Left ? p.x + hw : t.align == TextAlign::Right ? p.x - hw : p.x;
  f.box = {cx, p.y, hw, h * 0.5f / scale};
  return f;
}

UiLayout::LabelFit UiLayout::buttonLabel(const Placed& button, const Text& t, float scale) {
  LabelFit f;
  // Size 30 at scale 2 with a fit of 0.8 starts at 48 pixels.
  f.px = std::max(4, static_cast<int>(std::lround(t.fontSize * scale * button.fit)));
  f.wrap = button.wrap > 0 ? static_cast<int>(button.wrap * scale) : 0;
  if (t.text.empty()) {
    f.box = {button.box.cx, button.box.cy, 0, 0};
    return f;
  }
  // glyphs do not scale exactly with the size: a pixel smaller until it is inside the face
  const float room = (button.box.hw * 2.0f - t.fontSize * 0.6f) * scale;
  // The loop stops at 4 pixels even if the text is still too wide. The wrap width stays the same
  // while the size goes down.
  auto [w, h] = text_.measure(t.text, f.px, true, f.wrap);
  while (f.px > 4 && w > room) std::tie(w, h) = text_.measure(t.text, --f.px, true, f.wrap);
  f.box = {button.box.cx, button.box.cy, w * 0.5f / scale, h * 0.5f / scale};
  return f;
}

// at the right end of the top strip, where the scenes leave room for it
UiBox UiLayout::speakerBox() { return {244.0f, 449.0f, 24.0f, kMinButtonHeight * 0.5f}; }

UiLayout::LabelFit UiLayout::banner(World& world, const std::string& text, float scale, const std::vector<UiBox>& avoid) {
  LabelFit f;
  const TextCache::Fit fit = text_.fit(text, std::max(4, static_cast<int>(std::lround(20.0f * scale))), true, 480.0f * scale);
  f.px = fit.px;
  f.wrap = fit.wrap;
  const auto [w, h] = text_.measure(text, f.px, true, f.wrap);
  const float hw = std::max(w * 0.5f / scale + 18.0f, 120.0f), hh = h * 0.5f / scale + 10.0f;
  std::vector<UiBox> blocked = avoid;
  // Only reachable buttons block the banner, so those beneath a modal panel may be covered.
  for (const Placed& p : pressable(world)) blocked.push_back(p.box);
  auto freeAt = [&](float cy) {
    const UiBox b{0.0f, cy, hw + 4.0f, hh + 4.0f};
    for (const UiBox& o : blocked)
      if (std::fabs(o.cx - b.cx) < o.hw + b.hw && std::fabs(o.cy - b.cy) < o.hh + b.hh) return false;
    return true;
  };
  // from the bottom up to the top strip, in small steps
  const float bottom = -kReferenceHeight * 0.5f + 12.0f + hh, top = kReferenceHeight * 0.5f - kTopStrip - 6.0f - hh;
  // The first free height found is the lowest one, to within a step of 2. Running past `top` means
  // nothing was free, and the bottom is used.
  float cy = bottom;
  while (cy <= top && !freeAt(cy)) cy += 2.0f;
  f.box = {0.0f, cy <= top ? cy : bottom, hw, hh};
  return f;
}

std::vector<UiLayout::Piece> UiLayout::pieces(World& world) {
  using Kind = Piece::Kind;
  const std::vector<GameObject*> ui = uiObjects(world);
  const std::vector<Placed> placed = buttons(world);
  const GameObject* top = modal(ui, placed);
  std::vector<Piece> out;
  // `next` only moves forward, so both lists are walked once; this works only while they share the
  // same order.
  std::size_t next = 0;  // both lists are in creation order
  for (GameObject* o : ui) {
    const bool dimmed = top && !within(o, top);
    const Text* t = o->getComponent<Text>();
    if (o->getComponent<Button>()) {
      while (next < placed.size() && placed[next].obj != o) ++next;
      if (next == placed.size()) continue;
      out.push_back({Kind::Button, o, placed[next].box, 0, dimmed});
      if (t && !t->text.empty()) {
        const LabelFit f = buttonLabel(placed[next], *t);
        out.push_back({Kind::ButtonLabel, o, f.box, f.px, dimmed});
      }
    } else if (const Icon* icon = o->getComponent<Icon>()) {
      const Vec3 p = o->transform().position();
      out.push_back({Kind::Icon, o, {p.x, p.y, icon->size, icon->size}, 0, dimmed});
    } else if (t && o->getComponent<TextInput>()) {
      out.push_back({Kind::Entry, o, entryBox(*o, *t), t->fontSize, dimmed});
    } else if (t) {
      if (t->text.empty()) continue;
      const LabelFit f = label(*o, *t);
      out.push_back({Kind::Label, o, f.box, f.px, dimmed});
    } else if (UiBox card; cardOf(*o, placed, card)) {
      // An object with no Button, Icon or Text is in the list only as a panel holding one, so the
      // Panel pointer is there to read.
      out.push_back({Kind::Card, o, card, 0, dimmed, o->getComponent<Panel>()->modal});
    }
  }
  return out;
}

GameObject* UiLayout::textInputAt(World& world, Vec2 ref) {
  const ObjectList& objs = world.objectsOfType(world.registry().find<TextInput>());
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
    GameObject* o = *it;
    const Text* t = o->getComponent<Text>();
    // An entry is hit by the same frame the painter draws, and needs a Text to have one.
    if (!o->destroyed() && o->activeInHierarchy() && t && entryBox(*o, *t).contains(ref)) return o;
  }
  return nullptr;
}

}  // namespace mv
