// What the game tells its front end about a frame, through the real scenes: a struck and a
// broken enemy with its points and colours, a lost run in the skin's colours, a pick-up with what
// it gave, a boost for as long as it runs, a record once per run and only over an earlier one, a
// rise in level, a purchase that went through (and none for one that did not); and the music
// each scene asks the sounds for.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Game.h"
#include "inventory/MoneyUI.h"
#include "platform/audio/CueSounds.h"
#include "platform/render/Shape.h"
#include "run/Enemy.h"
#include "run/PlayerMove.h"

namespace mv {
namespace {

/// A game on the real assets that listens for cues and keeps every one.
class Listening {
 public:
  explicit Listening(const std::string& scene, std::initializer_list<std::pair<const char*, int>> stored = {}) {
    GameOptions o;
    o.assets = MORVALON_TEST_ASSETS;
    game_ = std::make_unique<Game>(o);
    std::string err;
    if (!game_->boot(scene, err)) throw std::runtime_error(err);
    for (auto [key, value] : stored) game_->store().write(key, value);
    world().listenForCues(true);
    frames(1);  // the scene's starts read the store; the loadout places the planet
  }
  World& world() { return game_->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      world().frame(clock_.next());
      take();
    }
  }
  std::vector<Cue> of(CueKind kind) {
    take();  // a click between frames posts too
    std::vector<Cue> out;
    for (const Cue& c : seen_)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  GameObject& spawn(const std::string& templ, Vec2 at) {
    std::string err;
    TemplatePtr t = world().assets().templ(templ, err);
    if (!t) throw std::runtime_error(err);
    GameObject* o = world().instantiate(TemplateRef{t}, {at.x, at.y, 0.0f});
    if (!o) throw std::runtime_error("no copy of " + templ);
    return *o;
  }
  GameObject& planet() {
    GameObject* p = world().findWithTag("Spieler");
    if (!p) p = world().findWithTag("GodSpieler");
    if (!p) throw std::runtime_error("no planet");
    return *p;
  }
  /// The planet stays where it is (the track's hazards are far ahead).
  void still() { planet().getComponent<PlayerMove>()->SpeedUp = 0.0f; }
  GameObject& named(const std::string& name) {
    GameObject* o = world().find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }

 private:
  void take() {
    seen_.insert(seen_.end(), world().cues().begin(), world().cues().end());
    world().clearCues();
  }
  std::unique_ptr<Game> game_;
  FixedRateClock clock_{60};
  std::vector<Cue> seen_;
};

Color fillOf(const GameObject& o) { return o.getComponent<Shape>()->fill; }

TEST(GameCues, AShotStrikesThenBreaksAnEnemyWorthItsPointsInItsColours) {
  Listening run("EndlessSpace");
  run.still();
  GameObject& enemy = run.spawn("hazards/Enemy", {0.0f, 5.0f});
  enemy.getComponent<Enemy>()->PlanetLeben = 2;
  const Color look = fillOf(enemy);
  for (int shot = 0; shot < 2; ++shot) {
    run.world().input().pressKey(Key::Space);
    run.frames(30);
  }
  ASSERT_EQ(run.of(CueKind::Hit).size(), 1u) << "the first shot struck it";
  ASSERT_EQ(run.of(CueKind::Burst).size(), 1u) << "the second broke it";
  const Cue burst = run.of(CueKind::Burst)[0];
  EXPECT_EQ(burst.value, 250);
  EXPECT_EQ(burst.look[0], look);
  EXPECT_NEAR(burst.where.y, 5.0f, 0.01f);
  EXPECT_NEAR(burst.size, 0.8f, 1e-6f);
}

TEST(GameCues, TheInvulnerablePlanetBreaksAnEnemyForPointsAndAnAsteroidForNone) {
  Listening run("EndlessSpace");
  run.still();
  run.planet().setTag("GodSpieler");
  run.spawn("hazards/Enemy", {0.0f, 1.3f});
  run.frames(3);
  run.spawn("hazards/Asteroid", {0.0f, 1.0f});
  run.frames(3);
  const std::vector<Cue> bursts = run.of(CueKind::Burst);
  ASSERT_EQ(bursts.size(), 2u);
  EXPECT_EQ(bursts[0].value, 250);
  EXPECT_EQ(bursts[1].value, 0);
  EXPECT_TRUE(run.of(CueKind::Shatter).empty());
}

TEST(GameCues, ALostRunBreaksThePlanetInTheColoursOfItsSkin) {
  Listening run("EndlessSpace", {{"Skin1", 1}, {"Skin1Sel", 1}});
  GameObject& planet = run.named("Skin1(Clone)");
  const Color fill = planet.getComponent<Shape>()->fill, accent = planet.getComponent<Shape>()->accent;
  run.spawn("hazards/Enemy", {0.0f, 2.5f});
  run.frames(10);
  ASSERT_EQ(run.world().time().timeScale(), 0.0f) << "the run was not lost";
  const std::vector<Cue> lost = run.of(CueKind::Shatter);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].look[0], fill);
  EXPECT_EQ(lost[0].look[1], accent);
  EXPECT_GT(lost[0].where.y, 0.5f) << "not where the planet met the enemy";
}

TEST(GameCues, APickUpSaysWhatItGaveInItsColour) {
  struct Row {
    const char* templ;
    const char* gives;
  };
  for (const Row& r : {Row{"pickups/Ammo", "+5 Schüsse"}, Row{"pickups/ScoreBonus", "+2500"},
                       Row{"pickups/Speed", "Tempo"}, Row{"pickups/Slowness", ""}}) {
    Listening run("EndlessSpace");
    run.still();
    const Color look = fillOf(run.spawn(r.templ, {0.0f, 0.8f}));
    run.frames(3);
    const std::vector<Cue> taken = run.of(CueKind::Collect);
    ASSERT_EQ(taken.size(), 1u) << r.templ;
    EXPECT_EQ(taken[0].said(), r.gives) << r.templ;
    EXPECT_EQ(taken[0].look[0], look) << r.templ;
  }
}

TEST(GameCues, ABoostIsToldWhenItBeginsForHowLongAndWhenItEnds) {
  Listening run("EndlessSpace", {{"SpeedPowerUps", 1}, {"AmmoPowerUp", 1}});
  run.named("SpawnSpeedPowerUp").getComponent<Button>()->press();
  run.frames(2);
  run.named("SpawnAmmoPowerUp").getComponent<Button>()->press();
  run.frames(2);
  const std::vector<Cue> begun = run.of(CueKind::BoostStart);
  ASSERT_EQ(begun.size(), 2u);
  EXPECT_EQ(begun[0].said(), "Tempo");
  EXPECT_FLOAT_EQ(begun[0].seconds, 6.5f);
  EXPECT_EQ(begun[1].said(), "Munition");
  EXPECT_FLOAT_EQ(begun[1].seconds, 5.0f);
  EXPECT_NE(begun[0].value, begun[1].value) << "two boosts under one number";
  EXPECT_TRUE(run.of(CueKind::BoostEnd).empty());
  run.frames(60 * 5);
  ASSERT_EQ(run.of(CueKind::BoostEnd).size(), 1u) << "the ammunition's 5 s are over";
  EXPECT_EQ(run.of(CueKind::BoostEnd)[0].value, begun[1].value);
  run.frames(60 * 2);
  ASSERT_EQ(run.of(CueKind::BoostEnd).size(), 2u) << "the speed's 6.5 s are over";
}

TEST(GameCues, ARecordIsCheeredOncePerRunAndOnlyOverAnEarlierOne) {
  {
    Listening first("EndlessSpace");
    first.still();
    first.frames(60 * 3);
    EXPECT_TRUE(first.of(CueKind::Record).empty()) << "a first run beats nothing";
  }
  Listening run("EndlessSpace", {{"Highscore", 250}});
  run.still();
  run.frames(60 * 2);
  EXPECT_TRUE(run.of(CueKind::Record).empty()) << "200 points do not beat 250";
  run.frames(60 * 3);  // 300, 400, 500: each one above the old record
  ASSERT_EQ(run.of(CueKind::Record).size(), 1u);
  EXPECT_EQ(run.of(CueKind::Record)[0].said(), "Neuer Highscore!");
  EXPECT_EQ(run.of(CueKind::Record)[0].subject, run.named("HighscoreAnzeige").id());
  ASSERT_EQ(run.of(CueKind::Pin).size(), 1u);
  EXPECT_EQ(run.of(CueKind::Pin)[0].subject, run.named("ScoreAnzeigeRetry").id()) << "not for the game-over panel";
}

TEST(GameCues, ARiseInLevelIsToldWithTheNewLevel) {
  Listening run("EndlessSpace", {{"XP", 99}, {"AktivesLevel", 0}});
  run.still();
  run.frames(60);
  const std::vector<Cue> rose = run.of(CueKind::LevelUp);
  ASSERT_EQ(rose.size(), 1u);
  EXPECT_EQ(rose[0].value, 1);
  EXPECT_EQ(rose[0].said(), "Level 1");
  EXPECT_EQ(rose[0].subject, run.named("LevelAnzeige").id());
  run.frames(120);
  EXPECT_EQ(run.of(CueKind::LevelUp).size(), 1u) << "XP 101 is still level 1";
}

TEST(GameCues, APurchaseThatGoesThroughIsToldWithItsPriceAndARefusedOneIsNot) {
  Listening menu("Mainmenu", {{"Monde", 100}});
  menu.frames(1);
  MoneyUI* wallet = menu.named("MoneyUI").getComponent<MoneyUI>();
  ASSERT_EQ(wallet->monde(), 100);
  const TypeInfo* shop = menu.world().registry().find("ShopManager");
  Component* sells = menu.named("ShopManager").getComponent(shop);
  shop->op("Munition1Kaufen")->call(*sells, 40);
  shop->op("Munition1Kaufen")->call(*sells, 400);  // too dear
  const std::vector<Cue> bought = menu.of(CueKind::Purchase);
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].value, 40);
  EXPECT_EQ(bought[0].subject, menu.named("MondAnzeige").id());
}

// The menu's music and the run's, the run's quieter while it stands; the menu's not, though its
// time may stand still since a lost run (the main-menu button keeps the time scale).
TEST(GameCues, EachSceneAsksForItsMusicAndOnlyAStandingRunForAQuieterOne) {
  struct Row {
    const char* scene;
    float timeScale;
    MusicTrack track;
    bool quiet;
  };
  for (const Row& r : {Row{"Mainmenu", 1.0f, MusicTrack::Menu, false}, Row{"Mainmenu", 0.0f, MusicTrack::Menu, false},
                       Row{"EndlessSpace", 1.0f, MusicTrack::Run, false}, Row{"EndlessSpace", 0.0f, MusicTrack::Run, true},
                       Row{"Level1", 0.0f, MusicTrack::Run, true}}) {
    Listening game(r.scene);
    game.world().time().setTimeScale(r.timeScale);
    auto sounds = Sounds::recording();
    soundCues({}, game.world(), *sounds);
    EXPECT_EQ(sounds->music(), r.track) << r.scene;
    EXPECT_EQ(sounds->musicQuiet(), r.quiet) << r.scene << " at time scale " << r.timeScale;
    EXPECT_EQ(sounds->describe(), "") << "the music entered the record";
  }
}

}  // namespace
}  // namespace mv
