// UiLayout.h — where the UI lies in the 540×960 reference canvas: the buttons' boxes (sized
// around their labels, narrowed beside a neighbour), text entries' frames, panels' cards and the
// modal panel on top. The drawing and the window's presses ask the same code.
#pragma once

#include <string>  // Required for: std::string
#include <vector>  // Required for: std::vector

#include "platform/core/Math.h"
#include "platform/render/Viewport.h"
#include "platform/render/TextCache.h"

namespace mv {

class World;
class GameObject;
class Text;

class UiLayout {
 public:
  explicit UiLayout(TextCache& text) : text_(text) {}

  /// A shown button with its box and how much its label shrinks to keep clear of its neighbours.
  struct Placed {
    GameObject* obj;
    UiBox box;
    float fit = 1.0f;
    float wrap = 0.0f;  ///< where its label breaks into lines, reference units; 0: only at '\n'
  };

  /// Every button is at least this tall, reference units: on a phone 390 CSS pixels wide, which
  /// shows the 540 units, that is the 36 CSS pixels a fingertip needs.
  static constexpr float kMinButtonHeight = 50.0f;
  /// Buttons that make room for their neighbours keep this far apart, reference units: more
  /// than the 6 CSS pixels between two fingertips' targets on such a phone.
  static constexpr float kMinButtonGap = 9.0f;
  /// The strip along the top edge that belongs to the wallet: no card reaches into it.
  static constexpr float kTopStrip = 66.0f;

  /// Every active button with its box, in creation order. A button as wide as its label would
  /// overlap a neighbour on the same row or leave the screen; then it narrows and its label
  /// shrinks; a row keeps one label size.
  std::vector<Placed> buttons(World& world);
  /// A button's box sized around its label (or its fixed width, its label on two lines when its
  /// words do not fit on one), its label drawn at `scale`.
  UiBox buttonBox(const GameObject& o, float scale = 1.0f);
  /// The frame of a text entry: its own width, whatever is typed into it.
  UiBox entryBox(const GameObject& o, const Text& t);
  /// Every label, button, icon and the panels holding them, in creation order.
  std::vector<GameObject*> uiObjects(World& world);
  /// The card of a panel: the box around what it shows, reference units. Nested panels share
  /// their outer card (false for them, and for a panel that shows nothing).
  bool cardOf(const GameObject& panel, const std::vector<Placed>& placed, UiBox& card);
  /// The modal panel on top (the latest made that shows and holds something), or null: what
  /// lies below it is dimmed and cannot be pressed.
  const GameObject* modal(const std::vector<GameObject*>& ui, const std::vector<Placed>& placed);

  /// The topmost shown button under a reference point (a locked one too), outside a modal
  /// panel's reach nothing; null when none.
  GameObject* buttonAt(World& world, Vec2 ref);
  /// The buttons a press can reach now, with their boxes, in creation order: every shown one, or
  /// with a modal panel on top only those on it (what a keyboard's focus walks).
  std::vector<Placed> pressable(World& world);
  /// The topmost shown text entry under a reference point, or null.
  GameObject* textInputAt(World& world, Vec2 ref);

  static bool within(const GameObject* o, const GameObject* panel);

  /// How a label is drawn: its pixel size, where its lines break, and what it covers.
  struct LabelFit {
    int px = 0;    ///< pixel size at the scale asked for
    int wrap = 0;  ///< wrap width in pixels; 0: lines break only at '\n'
    UiBox box;     ///< what the text covers, reference units (its centre is where it is drawn)
  };
  /// A label as the painter draws it at `scale` target pixels per reference unit.
  LabelFit label(const GameObject& o, const Text& t, float scale = 1.0f);
  /// A button's own label as the painter draws it, centred on the button.
  LabelFit buttonLabel(const Placed& button, const Text& t, float scale = 1.0f);
  /// The sound switch in the top strip's right corner, reference units: where the speaker is
  /// drawn (crossed while the sound is off) and where a press switches the sound. As tall as
  /// a button, so that a fingertip finds it on a phone.
  static UiBox speakerBox();
  /// The message at the bottom as drawn at `scale`: its text's size and lines, and its card. It
  /// goes as low as it can without covering what a press can reach (nor what is in `avoid`, the
  /// steering pads), at the bottom when nowhere is free.
  LabelFit banner(World& world, const std::string& text, float scale, const std::vector<UiBox>& avoid);

  /// One thing the UI shows, laid out in reference units as it is drawn at scale 1.
  struct Piece {
    enum class Kind : uint8_t { Label, Button, ButtonLabel, Icon, Entry, Card };
    Kind kind;
    const GameObject* obj;  ///< the label, button, icon or entry; for a card, its panel
    UiBox box;
    int px = 0;           ///< a label's pixel size at scale 1
    bool dimmed = false;  ///< below the modal panel on top: dimmed, not pressable
    bool modal = false;   ///< a card of a modal panel
  };
  /// Everything the UI shows now, in drawing order: what a test of the layout walks.
  std::vector<Piece> pieces(World& world);

 private:
  /// A button's box before its neighbours are looked at, and where its label breaks.
  struct Sized {
    UiBox box;
    float wrap = 0.0f;
  };
  Sized size(const GameObject& o, float scale);
  float labelFit(const GameObject& o, const UiBox& box);
  TextCache& text_;
};

}  // namespace mv
