// The track generator and the camera when the scene lacks what they need: one clear line,
// that work skipped, the game going on.
#include <gtest/gtest.h>

#include "run/LevelGenerator.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

// One broken scene and what must come of it. The scene text is only a fragment: the test puts it
// between the brackets of an "objects" array, so it has to be a comma-separated list of objects
// without a trailing comma.
struct Gap {
  const char* name;
  const char* scene;      // objects of the scene
  const char* logLine;    // the line that must be written (a prefix of it)
  int piecesLaid;
};

class TrackGaps : public ::testing::TestWithParam<Gap> {};

// The 120 frames matter: a message repeated in each frame would be counted far more than once and
// fail the check for exactly one.
TEST_P(TrackGaps, OneClearLineAndTheGameGoesOn) {
  test::TestWorld tw;
  // Both templates exist in every case, whichever one the scene lists. P ends 10 units above its
  // origin; NoEnd gives a following piece nothing to attach to.
  tw.templ("P", R"({"name": "P", "children": [{"name": "EndPosition", "position": [0, 10]}]})");
  tw.templ("NoEnd", R"({"name": "NoEnd"})");
  tw.scene("S", std::string(R"({"objects": [)") + GetParam().scene + "]}");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  tw.frames(120);
  auto lines = tw.log.drain();
  int matching = 0;
  // Counts just the case's own line, since a scene may log others too: the cameras here have no
  // CameraPoint either, which is a gap with its own message.
  for (auto& l : lines)
    if (l.rfind(GetParam().logLine, 0) == 0) ++matching;
  EXPECT_EQ(matching, 1) << GetParam().name;
  int pieces = 0;
  for (GameObject* o : tw.world().liveObjects())
    if (o->name().ends_with("(Clone)")) ++pieces;
  EXPECT_EQ(pieces, GetParam().piecesLaid) << GetParam().name;
}

// The piece counts show how far each gap lets the track get. Without a camera 3 pieces still lie
// there; a piece without an end is found out only once it is laid, hence 1; with an empty list or
// an endless start piece nothing is laid. The last case has no generator at all, and its line
// comes from CameraFollow.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackGaps,
    ::testing::Values(
        Gap{"empty list",
            R"({"name": "Camera", "components": [{"type": "CameraFollow"}]},
               {"name": "Start", "children": [{"name": "EndPosition"}]},
               {"name": "Gen", "components": [{"type": "LevelGenerator", "LevelPart_Start": {"object": "Start"}}]})",
            "LevelGenerator: LevelPartList is empty", 0},
        Gap{"no camera",
            R"({"name": "Start", "children": [{"name": "EndPosition"}]},
               {"name": "Gen", "components": [{"type": "LevelGenerator", "LevelPart_Start": {"object": "Start"},
                                               "LevelPartList": [{"template": "P"}]}]})",
            "LevelGenerator: no \"Camera\"", 3},
        Gap{"start piece without end",
            R"({"name": "Camera", "components": [{"type": "CameraFollow"}]},
               {"name": "Start"},
               {"name": "Gen", "components": [{"type": "LevelGenerator", "LevelPart_Start": {"object": "Start"},
                                               "LevelPartList": [{"template": "P"}]}]})",
            "LevelGenerator: the start piece \"Start\" has no child \"EndPosition\"", 0},
        Gap{"piece without end",
            R"({"name": "Camera", "components": [{"type": "CameraFollow"}]},
               {"name": "Start", "children": [{"name": "EndPosition"}]},
               {"name": "Gen", "components": [{"type": "LevelGenerator", "LevelPart_Start": {"object": "Start"},
                                               "LevelPartList": [{"template": "NoEnd"}]}]})",
            "LevelGenerator: the piece \"NoEnd(Clone)\" has no child \"EndPosition\"", 1},
        Gap{"no camera point",
            R"({"name": "Camera", "components": [{"type": "CameraFollow"}]})",
            "CameraFollow: no object \"CameraPoint\"", 0}));

TEST(LevelGenerator, PicksEveryPieceOfTheListOverALongTrack) {
  test::TestWorld tw;
  for (const char* n : {"A", "B", "C"})
    tw.templ(n, std::string(R"({"name": ")") + n + R"(", "children": [{"name": "EndPosition", "position": [0, 10]}]})");
  tw.scene("S", R"({"objects": [
    {"name": "Camera", "components": [{"type": "CameraFollow", "PlayerAktiv": false}]},
    {"name": "Start", "children": [{"name": "EndPosition"}]},
    {"name": "Gen", "components": [{"type": "LevelGenerator", "LevelPart_Start": {"object": "Start"},
                                    "LevelPartList": [{"template": "A"}, {"template": "B"}, {"template": "C"}]}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  GameObject* cam = tw.world().find("Camera");
  for (int i = 0; i < 100; ++i) {
    // One piece length per frame, from y = 0 to y = 990, so the track has to grow by about 100
    // pieces. An even choice among three templates would give each about 33.
    cam->transform().setPosition({0, 10.0f * i, 0});
    tw.frames(1);
  }
  std::map<std::string, int> seen;
  for (GameObject* o : tw.world().liveObjects())
    if (o->name().ends_with("(Clone)")) ++seen[o->name()];
  // A template that was never picked has no entry in the map, so the loop below could not notice
  // it; the size check does.
  EXPECT_EQ(seen.size(), 3u);
  for (auto& [name, n] : seen) EXPECT_GT(n, 15) << name;
}

}  // namespace
}  // namespace mv
