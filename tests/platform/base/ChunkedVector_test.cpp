// The chunked array behind the engine's ever-growing tables: elements keep their address and
// their order however far it grows, and every element made is destroyed exactly once.
#include "platform/base/ChunkedVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

TEST(ChunkedVector, ElementsStayWhereTheyAreWhileItGrowsPastManyBlocks) {
  ChunkedVector<std::string, 2> v;  // blocks of 4, 8, 16...: 1000 elements fill eight of them
  std::vector<const std::string*> where;
  for (int i = 0; i < 1000; ++i) where.push_back(&v.emplace_back("item " + std::to_string(i)));
  ASSERT_EQ(v.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(&v[i], where[i]) << "element " << i << " moved";
    EXPECT_EQ(v[i], "item " + std::to_string(i)) << "element " << i << " lost its place";
  }
}

struct Counted {
  static inline int alive = 0;
  int value = 7;
  Counted() { ++alive; }
  explicit Counted(int v) : value(v) { ++alive; }
  Counted(const Counted& o) : value(o.value) { ++alive; }
  ~Counted() { --alive; }
};

TEST(ChunkedVector, ShrinkingDestroysTheTailAndGrowingAgainReusesTheBlocks) {
  Counted::alive = 0;
  {
    ChunkedVector<Counted, 3> v;
    for (int i = 0; i < 20; ++i) v.emplace_back(i);
    EXPECT_EQ(Counted::alive, 20);
    const Counted* fifth = &v[5];
    v.truncate(6);
    EXPECT_EQ(Counted::alive, 6);
    EXPECT_EQ(v.back().value, 5);
    v.resize(10);  // default-made, after the kept ones
    EXPECT_EQ(Counted::alive, 10);
    EXPECT_EQ(&v[5], fifth);
    EXPECT_EQ(v[5].value, 5);
    EXPECT_EQ(v[9].value, 7);
    v.pop_back();
    EXPECT_EQ(v.size(), 9u);
    EXPECT_EQ(Counted::alive, 9);
  }
  EXPECT_EQ(Counted::alive, 0) << "the destructor leaves elements behind";
}

}  // namespace
}  // namespace mv
