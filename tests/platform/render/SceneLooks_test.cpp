// What a scene asks of the picture: snow from a Weather, the steering pads from SteeringPads —
// on the game's own scenes, through a pause and a lost run, and in small worlds that show which
// objects count.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "platform/render/SceneLooks.h"
#include "platform/ui/Button.h"
#include "run/Enemy.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

// A booted game without a renderer: the functions under test read everything from the world, so no
// picture is needed. dir_ is declared before game_ so that the save's directory outlives the game
// using it.
class GameScene : public ::testing::Test {
 protected:
  // Can be called several times in one test. Each call destroys the previous game, so object
  // pointers from before it must not be used afterwards. The two frames let the scene settle
  // before it is questioned.
  void boot(const std::string& scene) {
    GameOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    o.save = dir_.path() / "save.db";
    game_.reset();  // one game on the save file at a time
    game_ = std::make_unique<Game>(o);
    std::string err;
    ASSERT_TRUE(game_->boot(scene, err)) << err;
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().frame(kNanosPerSecond / 60);
  }
  World& world() { return game_->world(); }

  test::TempDir dir_;
  std::unique_ptr<Game> game_;
};

TEST_F(GameScene, SnowFallsInTheWinterRunAndThePadsShowInEveryFlight) {
  struct Case {
    const char* scene;
    bool snows, pads;
  };
  // The flights differ from the menu by their pads, and the winter run from the other flights by
  // its snow, so neither answer can stand in for the other.
  const Case cases[] = {
      {"Mainmenu", false, false},          {"EndlessSpace", false, true}, {"EndlessSpaceWinter", true, true},
      {"Level1", false, true},             {"Level2", false, true},       {"Level3", false, true},
      {"Level4", false, true},             {"Level5", false, true},
  };
  // Every scene gets a new game, though on the same save file, so nothing but the save carries
  // over from one case to the next.
  for (const Case& c : cases) {
    boot(c.scene);
    EXPECT_EQ(sceneSnows(world()), c.snows) << c.scene;
    EXPECT_EQ(sceneHasSteeringPads(world()), c.pads) << c.scene;
  }
}

// The pause button hides while the game is paused and once the run is lost; the pads stay.
TEST_F(GameScene, ThePadsStayWhilePausedAndAfterALostRun) {
  boot("EndlessSpace");
  GameObject* pause = world().find("PauseButton");
  ASSERT_NE(pause, nullptr);
  // The press takes effect in the frame that follows. The assertion on the hidden button secures
  // the premise: if it still showed, the pads could be tied to it and the test would not notice.
  pause->getComponent<Button>()->press();
  frames(1);
  ASSERT_FALSE(pause->activeInHierarchy()) << "the pause button was meant to hide while paused";
  EXPECT_TRUE(sceneHasSteeringPads(world()));

  // A new game, so the pause pointer from above is dead from here on.
  boot("EndlessSpaceWinter");
  std::string err;
  const TemplateRef enemy{world().assets().templ("hazards/Enemy", err)};
  ASSERT_TRUE(enemy) << err;
  GameObject* e = world().instantiate(enemy, {0, 2.5f, 0});
  ASSERT_NE(e, nullptr);
  // The enemy is placed with a value of 4 and gets ten frames to end the run. The test takes a
  // time scale of exactly zero as the sign that it did, and only then do the two answers below say
  // anything about a lost run.
  e->getComponent<Enemy>()->PlanetLeben = 4;
  frames(10);
  ASSERT_EQ(world().time().timeScale(), 0.0f) << "the run was meant to be lost";
  EXPECT_TRUE(sceneHasSteeringPads(world()));
  EXPECT_TRUE(sceneSnows(world()));
}

TEST(SceneLooks, OnlyObjectsThatShowCount) {
  struct Case {
    const char* what;
    const char* objects;
    bool snows, pads;
  };
  // Each entry is the list of objects of a tiny scene. Two of them put an object that does not
  // count before one that does, so a search that gives up at the first Weather or the first
  // SteeringPads fails there. The hidden parent shows that an object's own active flag is not
  // enough.
  const Case cases[] = {
      {"nothing asks", R"([{"name": "A", "components": [{"type": "Camera"}]}])", false, false},
      {"snow", R"([{"name": "A", "components": [{"type": "Weather", "kind": "snow"}]}])", true, false},
      {"clear weather", R"([{"name": "A", "components": [{"type": "Weather", "kind": "clear"}]}])", false, false},
      {"weather without a kind is clear", R"([{"name": "A", "components": [{"type": "Weather"}]}])", false, false},
      {"a later object snows", R"([{"name": "A", "components": [{"type": "Weather"}]},
                                   {"name": "B", "components": [{"type": "Weather", "kind": "snow"}]}])",
       true, false},
      {"snow on a hidden object", R"([{"name": "A", "active": false,
                                       "components": [{"type": "Weather", "kind": "snow"}]}])",
       false, false},
      {"pads", R"([{"name": "A", "components": [{"type": "SteeringPads"}]}])", false, true},
      {"pads under a hidden parent", R"([{"name": "P", "active": false,
                                          "children": [{"name": "A", "components": [{"type": "SteeringPads"}]}]}])",
       false, false},
      {"hidden pads before shown ones", R"([{"name": "A", "active": false, "components": [{"type": "SteeringPads"}]},
                                            {"name": "B", "components": [{"type": "SteeringPads"}]}])",
       false, true},
  };
  for (const Case& c : cases) {
    test::TestWorld tw;
    // The table holds only the array, which is wrapped here into the object a scene file consists
    // of.
    tw.scene("S", std::string(R"({"objects": )") + c.objects + "}");
    ASSERT_TRUE(tw.load("S")) << c.what << ": " << tw.lastError;
    tw.frames(1);
    EXPECT_EQ(sceneSnows(tw.world()), c.snows) << c.what;
    EXPECT_EQ(sceneHasSteeringPads(tw.world()), c.pads) << c.what;
  }
}

TEST(SceneLooks, FollowShowingHidingAndDestroying) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [
    {"name": "Sky", "components": [{"type": "Weather", "kind": "snow"}]},
    {"name": "Strip", "components": [{"type": "SteeringPads"}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  GameObject* sky = w.find("Sky");
  GameObject* strip = w.find("Strip");
  // No frame runs anywhere in this test after loading, so both functions have to look at the
  // objects as they are now; an answer remembered from an earlier call would be wrong at the next
  // step.
  sky->setActive(false);
  strip->setActive(false);
  EXPECT_FALSE(sceneSnows(w));
  EXPECT_FALSE(sceneHasSteeringPads(w));
  sky->setActive(true);
  strip->setActive(true);
  EXPECT_TRUE(sceneSnows(w));
  EXPECT_TRUE(sceneHasSteeringPads(w));
  // Both pointers are last used here, as the objects are gone afterwards.
  w.destroy(*sky);
  w.destroy(*strip);  // gone from the call on, not only at the end of the frame
  EXPECT_FALSE(sceneSnows(w));
  EXPECT_FALSE(sceneHasSteeringPads(w));
}

TEST(SceneLooks, AFileWithAnUnknownWeatherOrAPadFieldDoesNotLoad) {
  struct Case {
    const char* component;
    const char* message;
  };
  // The first message is given from the object's name to the list of allowed values, the others
  // only in part, as they are searched for inside the error. A number as the kind is refused with
  // the same words as an unknown name.
  const Case cases[] = {
      {R"({"type": "Weather", "kind": "rain"})",
       "object \"Sky\", component Weather, field \"kind\": must be one of \"clear\", \"snow\""},
      {R"({"type": "Weather", "kind": 1})", "component Weather, field \"kind\": must be one of"},
      {R"({"type": "SteeringPads", "size": [130, 25]})", "component SteeringPads, field \"size\": unknown field"},
  };
  for (const Case& c : cases) {
    test::TestWorld tw;
    tw.scene("Bad", std::string(R"({"objects": [{"name": "Sky", "components": [)") + c.component + "]}]}");
    // Loading has to fail as a whole: a scene that merely skipped the bad component would come up
    // without its snow or pads and give no reason.
    EXPECT_FALSE(tw.load("Bad")) << c.component;
    EXPECT_NE(tw.lastError.find(c.message), std::string::npos) << tw.lastError;
    // The error must also name the scene's file, which the component's message alone does not
    // tell.
    EXPECT_NE(tw.lastError.find("scenes/Bad.json"), std::string::npos) << tw.lastError;
  }
}

}  // namespace
}  // namespace mv
