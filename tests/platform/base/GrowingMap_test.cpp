// The hash map of tables that grow while the game runs: every key stays found through each
// growth (also while a larger index is still taking over), entries keep their address, and a
// cleared map starts again empty.
#include "platform/base/GrowingMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {
namespace {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Neighbouring keys land in neighbouring slots, and every 64th key on the same: long probe runs.
struct CrowdingHash {
  std::size_t operator()(uint64_t k) const { return (k / 64) * 64 + (k % 3); }
};

TEST(GrowingMap, EveryKeyStaysFoundAfterEachInsertThroughManyGrowths) {
  GrowingMap<uint64_t, int, CrowdingHash> m;
  for (uint64_t k = 0; k < 3000; ++k) {
    m[k * 7] = static_cast<int>(k);
    for (uint64_t j = 0; j <= k; ++j) {
      const auto* e = m.find(j * 7);
      ASSERT_NE(e, nullptr) << "key " << j * 7 << " lost after inserting " << k * 7;
      ASSERT_EQ(e->second, static_cast<int>(j));
    }
    ASSERT_EQ(m.find(k * 7 + 1), nullptr) << "a key never inserted is found";
  }
  EXPECT_EQ(m.size(), 3000u);
}

TEST(GrowingMap, EntriesKeepTheirAddressAndTheirOrder) {
  GrowingMap<std::string, std::vector<int>, StringHash> m;
  std::vector<const void*> where;
  for (int i = 0; i < 20000; ++i) {
    auto& bucket = m[std::to_string(i)];
    bucket.push_back(i);
    where.push_back(&bucket);
  }
  for (int i = 0; i < 20000; i += 97) {
    auto* e = m.find(std::string_view(std::to_string(i)));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(&e->second, where[i]) << "entry " << i << " moved";
  }
  int expect = 0;
  m.forEach([&](auto& e) { EXPECT_EQ(e.second.front(), expect++); });
  EXPECT_EQ(expect, 20000);
}

TEST(GrowingMap, ClearForgetsEverythingAndTheMapFillsAgain) {
  GrowingMap<std::string, int, StringHash> m;
  for (int i = 0; i < 1000; ++i) m.insert(std::string_view("line " + std::to_string(i))).second = i;
  m.clear();
  EXPECT_TRUE(m.empty());
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(m.contains(std::string_view("line " + std::to_string(i))));
  for (int i = 0; i < 5000; ++i) m["again " + std::to_string(i)] = i;
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(m["again " + std::to_string(i)], i);
  EXPECT_EQ(m.size(), 5000u);
  EXPECT_FALSE(m.contains(std::string_view("line 5")));
}

}  // namespace
}  // namespace mv
