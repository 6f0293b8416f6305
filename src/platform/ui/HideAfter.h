// HideAfter.h — hides its object once a number of seconds of real time has passed since it
// started (a caption at the start of a scene, a hint that goes away by itself). Real time, so it
// goes away also while the game's time stands still (a scene loaded frozen after a game over, a
// pause). It hides once: whoever shows the object again afterwards keeps it shown.
#pragma once

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace mv {

/// A span of seconds that must be more than zero. As a field, anything else in a file (0, a
/// negative number, a text) is a load error naming the field.
struct PositiveSeconds {
  float value = 1.0f;
};

template <>
struct FieldTraits<PositiveSeconds> {
  static std::string check(const Value& j, ValueContext&) {
    if (!j.isNumber()) return detail::expected("a number of seconds above 0", j);
    if (!(j.asDouble() > 0.0)) return "must be more than 0 seconds, got " + detail::jsonText(j);
    return {};
  }
  static void assign(PositiveSeconds& f, const Value& j, ValueContext&) { f.value = j.asFloat(); }
  static std::string print(PositiveSeconds v) { return formatFloat(v.value); }
};

class HideAfter final : public Component {
 public:
  PositiveSeconds seconds;  ///< real seconds the object stays shown after it started (default 1)

  void start() override;
  void update() override;

  static void describe(TypeBuilder<HideAfter>& t) {
    t.field("seconds", &HideAfter::seconds).state("done", &HideAfter::done_);
  }

 private:
  Nanos startedAt_ = 0;  // real time of start()
  bool done_ = false;    // hidden once; nothing more to do
};

}  // namespace mv
