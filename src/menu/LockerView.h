// LockerView.h — the locker's content: everything the player owns (skins, trails, the frozen
// ammunition) as pictures with their names, the worn ones marked; a tap wears one through its
// inventory's own selection. It fills the slots the scene lays out ("SpindSlot1", …) and says
// what is worn on the line "SpindInfo".
#pragma once

#include <vector>  // Required for: std::vector

#include "menu/MenuFace.h"

namespace mv {

class LockerView final : public Component {
 public:
  void start() override;
  void update() override;

  static void describe(TypeBuilder<LockerView>&) {}

  /// One thing the locker can hold.
  struct Entry {
    std::string title;
    std::string look;            ///< template whose picture is shown
    const TypeInfo* type;        ///< the inventory component that owns it, on "Inventory"
    const FieldInfo* owned;      ///< its ownership flag
    const FieldInfo* worn;       ///< its selection flag
    const OpInfo* wear;          ///< its selection operation
    TemplatePtr picture;
  };

 private:
  bool flag(const Entry& e, const FieldInfo* f) const;

  std::vector<Entry> entries_;
  std::vector<face::Watched> slots_;
  std::vector<std::size_t> shown_;  // entry shown in each slot
};

}  // namespace mv
