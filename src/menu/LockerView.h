// LockerView.h — the locker's content: everything the player owns (skins, trails, the frozen
// ammunition) as pictures with their names, the worn ones marked; a tap wears one through its
// inventory's own selection. Its entries are the catalogue's locker rows; it fills the slots the
// scene lays out (the children of its grid, row by row), the filled ones centred on the grid,
// says what is worn on its info line and shows its empty note while nothing is owned.
#pragma once

#include <vector>  // Required for: std::vector

#include "catalog/Catalog.h"
#include "menu/MenuFace.h"

namespace mv {

class LockerView final : public Component {
 public:
  explicit LockerView(const Catalog& catalog) : catalog_(&catalog) {}

  void start() override;
  void update() override;

  Ref<GameObject> grid;   ///< its children are the slots, in order
  Ref<GameObject> info;   ///< says what is worn
  Ref<GameObject> empty;  ///< shown while the player owns nothing

  static void describe(TypeBuilder<LockerView>& t, const Catalog&);

  /// One thing the locker can hold.
  struct Entry {
    std::string title;
    std::string look;        ///< template whose picture is shown
    catalog::ShopRow item;   ///< its row of the skins or the trails table
    const TypeInfo* type;    ///< the inventory component that owns it, on the inventory object
    const OpInfo* wear;      ///< its selection operation
    TemplatePtr picture;
  };

 private:
  /// The component of the live inventory's object that keeps `e`, or nullptr.
  Component* keeper(const Entry& e) const;
  bool owned(const Entry& e) const;
  bool worn(const Entry& e) const;
  /// Where slot `k` of `n` filled ones goes: its rows centred, the rows centred on the grid.
  Vec3 placeOf(std::size_t k, std::size_t n) const;

  const Catalog* catalog_;
  std::vector<Entry> entries_;
  std::vector<face::Watched> slots_;
  std::vector<Vec3> home_;   // each slot's place in the scene's grid
  std::size_t columns_ = 1;  // slots in the grid's first row
  std::vector<std::size_t> shown_;  // entry shown in each slot
};

}  // namespace mv
