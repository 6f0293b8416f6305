// The locker shows what the player owns in the middle of its grid: each row of pictures centred,
// the rows centred on the space of the scene's grid, however few things there are.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "catalog/Catalog.h"
#include "support/MenuWalk.h"

namespace mv {
namespace {

/// The middle of the scene's grid, as laid out in the file (nothing owned, nothing moved).
float gridMiddle() {
  test::Menu m({});
  const GameObject* grid = m.world().find("SpindRaster");
  float top = -1e9f, bottom = 1e9f;
  for (const GameObject* slot : grid->children()) {
    top = std::max(top, slot->transform().position().y);
    bottom = std::min(bottom, slot->transform().position().y);
  }
  return (top + bottom) * 0.5f;
}

TEST(Locker, WhatIsOwnedSitsInTheMiddleOfTheGrid) {
  const std::shared_ptr<const Catalog> catalog = gameCatalog();
  const float middle = gridMiddle();
  for (const std::size_t owned : {1u, 2u, 5u, 6u, 17u}) {
    test::SaveValues save = test::passOwner();
    for (std::size_t i = 0; i < owned; ++i) save.emplace_back(catalog->skins[i].key, 1);
    test::Menu m({"MenuPanel/SpindButton"}, save);
    const GameObject* grid = m.world().find("SpindRaster");
    ASSERT_NE(grid, nullptr);
    std::map<float, std::vector<float>, std::greater<>> rows;  // the shown slots' x by row
    std::size_t shown = 0;
    for (const GameObject* slot : grid->children())
      if (slot->activeInHierarchy()) {
        ++shown;
        rows[slot->transform().position().y].push_back(slot->transform().position().x);
      }
    ASSERT_EQ(shown, owned) << "one slot for each thing owned";
    for (const auto& [y, xs] : rows) {
      float sum = 0;
      for (const float x : xs) sum += x;
      EXPECT_NEAR(sum / static_cast<float>(xs.size()), 0.0f, 1.0f) << owned << " owned: the row at " << y << " is off the middle";
    }
    EXPECT_NEAR((rows.begin()->first + rows.rbegin()->first) * 0.5f, middle, 1.0f)
        << owned << " owned: the rows are off the middle of the grid";
  }
}

}  // namespace
}  // namespace mv
