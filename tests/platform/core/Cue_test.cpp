// The cue channel: nothing is kept (nor even made) while nobody listens; a listener gets every
// cue of the frame in order, at most a bounded number, with no allocation once it listens; a
// cue's text is the game's, cut between characters; a scene load is told.
#include <gtest/gtest.h>

#include "platform/core/Cue.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

TEST(Cues, NobodyListeningKeepsNothingAndMakesNothing) {
  test::TestWorld t;
  World& w = t.world();
  int made = 0;
  w.cue([&] {
    ++made;
    return Cue(CueKind::Burst);
  });
  w.cue(Cue(CueKind::Hit));
  EXPECT_EQ(made, 0) << "a cue was made for nobody";
  EXPECT_TRUE(w.cues().empty());
  EXPECT_FALSE(w.cuesWanted());
}

TEST(Cues, AListenerGetsTheFramesCuesInOrderBoundedAndWithoutAllocating) {
  test::TestWorld t;
  World& w = t.world();
  w.listenForCues(true);
  const Cue* storage = w.cues().data();
  for (int i = 0; i < 3; ++i) w.cue([&] { return Cue(CueKind::Burst).worth(i).at({1.0f * i, 2.0f}); });
  ASSERT_EQ(w.cues().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.cues()[static_cast<std::size_t>(i)].value, i);
    EXPECT_EQ(w.cues()[static_cast<std::size_t>(i)].where.x, 1.0f * i);
  }
  w.clearCues();
  EXPECT_TRUE(w.cues().empty());
  // a frame that posts more than the queue holds keeps the first ones and counts the rest
  for (std::size_t i = 0; i < CueQueue::kCapacity + 10; ++i) w.cue(Cue(CueKind::Hit).worth(static_cast<int32_t>(i)));
  EXPECT_EQ(w.cues().size(), CueQueue::kCapacity);
  EXPECT_EQ(w.cues().back().value, static_cast<int32_t>(CueQueue::kCapacity - 1));
  EXPECT_EQ(w.cues().data(), storage) << "the queue moved: it allocated after it began to listen";
  w.listenForCues(false);
  EXPECT_TRUE(w.cues().empty());
}

TEST(Cues, ATextIsKeptWholeOrCutBetweenCharacters) {
  EXPECT_EQ(Cue(CueKind::Collect).saying("+5 Schüsse").said(), "+5 Schüsse");
  // 38 letters and a two-byte "ü" that would end one byte past the room: it goes whole
  const std::string longer = std::string(38, 'a') + "ü";
  const Cue cut = Cue(CueKind::Collect).saying(longer);
  EXPECT_EQ(cut.said(), std::string(38, 'a'));
  EXPECT_EQ(Cue(CueKind::Collect).saying(std::string(100, 'x')).said().size(), Cue::kTextBytes - 1);
}

TEST(Cues, ASceneLoadIsToldToTheListener) {
  test::TestWorld t;
  t.scene("Empty", R"({"name": "Empty", "objects": [{"name": "Thing"}]})");
  t.world().listenForCues(true);
  ASSERT_TRUE(t.load("Empty")) << t.lastError;
  ASSERT_EQ(t.world().cues().size(), 1u);
  EXPECT_EQ(t.world().cues()[0].kind, CueKind::SceneLoaded);
}

}  // namespace
}  // namespace mv
