// The profile's verbs and how a component's count joins it: the one rule of paying, the shots,
// 32-bit wrapping, and the store written only when it does not hold a count already.
#include <gtest/gtest.h>

#include <climits>

#include "catalog/ProfileViews.h"

namespace mv {
namespace {

TEST(Profile, TrySpendPaysAtOrAboveThePriceAndNeverPaysOut) {
  struct Case {
    int32_t monde, price;
    Paid paid;
    int32_t after;
  };
  const Case cases[] = {
      {120, 500, Paid::TooFew, 120},   {499, 500, Paid::TooFew, 499},       {500, 500, Paid::Yes, 0},
      {501, 500, Paid::Yes, 1},        {0, 0, Paid::Yes, 0},                {10, -100, Paid::BadPrice, 10},
      {-5, 0, Paid::TooFew, -5},       {INT32_MAX, INT32_MAX, Paid::Yes, 0}, {INT32_MIN, INT32_MIN, Paid::BadPrice, INT32_MIN},
  };
  for (const Case& c : cases) {
    Profile p;
    p.set(Profile::kMonde, c.monde);
    EXPECT_EQ(p.trySpend(c.price), c.paid) << c.monde << " for " << c.price;
    EXPECT_EQ(p.monde(), c.after) << c.monde << " for " << c.price;
  }
}

TEST(Profile, ShotsAndCountsWrapAtThirtyTwoBitsAndAShotIsTakenOnlyWhenThere) {
  Profile p;
  EXPECT_FALSE(p.takeShot());
  EXPECT_EQ(p.shots(), 0);
  p.addShots(1);
  EXPECT_TRUE(p.takeShot());
  EXPECT_EQ(p.shots(), 0);
  p.set(Profile::kMonde, INT32_MAX);
  p.addMonde(5);
  EXPECT_EQ(p.monde(), INT32_MIN + 4);
  p.addPowerUps("SpeedPowerUps", 2);
  EXPECT_EQ(p.get(p.countFor("SpeedPowerUps")), 2);
  EXPECT_EQ(p.countFor("SpeedPowerUps"), p.countFor("SpeedPowerUps"));
}

TEST(Profile, AViewKeepsItsOwnValueUntilItJoinsThenLoadsWithItAsFallback) {
  Profile p;
  std::unique_ptr<SaveStore> store = SaveStore::memory();
  p.set(Profile::kMunition, 40);  // what the player has now
  CountView scene{keys::Munition};
  scene.set(3);  // what a scene file set, before the component starts
  EXPECT_EQ(p.shots(), 40) << "a component that has not started changes nothing of the player's";
  scene.join(p);
  scene.load(*store);
  EXPECT_EQ(p.shots(), 3) << "no key: the scene's value";
  store->write(keys::Munition, 12);
  scene.load(*store);
  EXPECT_EQ(scene.value(), 12);
  scene.add(1);
  EXPECT_EQ(p.shots(), 13);
}

TEST(Profile, AViewWritesOnlyWhatTheStoreDoesNotHold) {
  Profile p;
  std::unique_ptr<SaveStore> store = SaveStore::memory();
  CountView monde{keys::Monde};
  monde.join(p);
  monde.save(*store);
  EXPECT_EQ(store->read(keys::Monde, -1), 0) << "an absent key is written, even with the value 0";
  store->commit();
  const uint64_t commits = store->commitCount();
  monde.save(*store);
  store->commit();
  EXPECT_EQ(store->commitCount(), commits) << "an unchanged count is not written again";
  store->write(keys::Monde, 9);  // by hand, between frames
  monde.save(*store);
  EXPECT_EQ(store->read(keys::Monde, -1), 0) << "memory wins over a hand edit";
  store->clear();
  monde.save(*store);
  EXPECT_TRUE(store->has(keys::Monde));
}

TEST(Profile, AHandEditOfOneCountIsSeenByEveryCountsNextSave) {
  // the views save at different points of the frame: one seeing the edit must not hide it from the others
  Profile p;
  std::unique_ptr<SaveStore> store = SaveStore::memory();
  CountView monde{keys::Monde, 10}, shots{keys::Munition, 20};
  monde.join(p);
  shots.join(p);
  monde.save(*store);
  shots.save(*store);
  store->write(keys::Munition, 5);  // by hand, between frames
  monde.save(*store);
  shots.save(*store);
  EXPECT_EQ(store->read(keys::Munition, -1), 20);
  store->remove(keys::Monde);
  shots.save(*store);
  monde.save(*store);
  EXPECT_EQ(store->read(keys::Monde, -1), 10);
  // another store (the next boot's) holds nothing yet
  std::unique_ptr<SaveStore> next = SaveStore::memory();
  while (next->edits() < store->edits()) next->write("Other", static_cast<int32_t>(next->edits()));
  monde.save(*next);
  EXPECT_EQ(next->read(keys::Monde, -1), 10);
}

TEST(Profile, FlagsAreKeptPerShelfAndAViewSharesTheProfilesFlagOnceJoined) {
  Profile p;
  // the season record and the skin share a save key but are different facts
  FlagView record{Shelf::Record, "WaterDessertSkin"}, skin{Shelf::Owned, "WaterDessertSkin"};
  record.join(p);
  skin.join(p);
  record.ref() = true;
  EXPECT_FALSE(skin.value()) << "collecting the reward is not owning the skin";
  EXPECT_TRUE(p.collected("WaterDessertSkin"));
  EXPECT_FALSE(p.owns("WaterDessertSkin"));
  p.own("WaterDessertSkin");
  EXPECT_TRUE(skin.value()) << "a joined view is the profile's flag";

  FlagView later{Shelf::Owned, "Skin2"};
  later.ref() = true;  // what a scene set before the component started
  EXPECT_FALSE(p.owns("Skin2")) << "a component that has not started changes nothing of the player's";
  later.join(p);
  EXPECT_TRUE(p.owns("Skin2"));
  FlagView fresh{Shelf::Owned, "Skin2"};  // a fresh copy of the component, its scene set nothing
  fresh.join(p);
  EXPECT_FALSE(later.value()) << "a fresh copy starts from its scene, then loads from the store";
}

TEST(Profile, TheHighscoreAndTheLevelsAreTheStoresAndCountOnlyAsTheyDid) {
  struct Score {
    const char* stored;  // nullptr: no key
    int32_t score;
    bool kept;
    int32_t after;
  };
  const Score scores[] = {
      {nullptr, 100, true, 100}, {nullptr, 0, false, 0}, {"500", 400, false, 500},
      {"500", 500, false, 500},  {"500", 600, true, 600}, {"-7", -3, true, -3},
  };
  for (const Score& c : scores) {
    std::unique_ptr<SaveStore> store = SaveStore::memory();
    if (c.stored) store->write(keys::Highscore, std::stoi(c.stored));
    EXPECT_EQ(Profile::recordScore(*store, c.score), c.kept) << c.score;
    EXPECT_EQ(Profile::highscore(*store), c.after) << c.score;
    EXPECT_EQ(store->has(keys::Highscore), c.stored || c.kept) << c.score;
  }
  struct Level {
    const char* stored;
    bool firstFinish, openAfter;
    int32_t after;
  };
  const Level levels[] = {
      {nullptr, true, true, 1}, {"0", true, true, 1}, {"1", false, true, 1}, {"2", false, false, 2}, {"-1", false, false, -1},
  };
  for (const Level& c : levels) {
    std::unique_ptr<SaveStore> store = SaveStore::memory();
    if (c.stored) store->write("Level2", std::stoi(c.stored));
    EXPECT_EQ(Profile::unlockLevel(*store, "Level2"), c.firstFinish) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(Profile::levelUnlocked(*store, "Level2"), c.openAfter) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(store->read("Level2", 99), c.after) << (c.stored ? c.stored : "absent");
  }
}

}  // namespace
}  // namespace mv
