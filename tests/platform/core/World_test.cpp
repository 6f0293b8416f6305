// Engine rules the game's timings depend on: lifecycle order, lookups, destruction, scenes.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

namespace mv {
namespace {

using test::journal;

/// Writes every hook it gets into the journal; can spawn, destroy itself and look names up.
class Probe : public Component {
 public:
  // An empty name skips the lookup, so awake() then writes a single line.
  std::string lookFor;        // awake() records whether this name is found
  bool destroySelfInAwake = false;
  bool spawnInStart = false;
  // Can be set from a scene file and changed by Tick() and Add(). Being a signed 32-bit number, it
  // lets the bad files below test both a wrong type and a value that is too large.
  int32_t ticks = 0;
  // Given in a file as {"object": name}. The template test reads it to see which copy a resolved
  // reference points into.
  Ref<GameObject> target;

  void awake() override {
    journal().push_back(gameObject().name() + ".awake");
    // The lookup runs inside awake() itself, so the answer tells whether objects further down the
    // file exist by then.
    if (!lookFor.empty()) journal().push_back(std::string("found ") + lookFor + "=" + (find(lookFor) ? "yes" : "no"));
    if (destroySelfInAwake) world().destroy(gameObject());
  }
  void start() override {
    journal().push_back(gameObject().name() + ".start");
    if (spawnInStart) {
      // The new Probe keeps its default flags, so it does not spawn in turn and the chain ends
      // after one object.
      GameObject& o = world().createObject("Spawned");
      world().addComponent<Probe>(o);
    }
  }
  void update() override { journal().push_back(gameObject().name() + ".update"); }
  void onDestroy() override { journal().push_back(gameObject().name() + ".destroy"); }
  // The hearing object's name comes first, so a contact between two probes leaves two different
  // lines, one for each side.
  void onTriggerEnter(GameObject& other) override {
    journal().push_back(gameObject().name() + ".trigger " + other.name());
  }
  void onCollisionEnter(GameObject& other) override {
    journal().push_back(gameObject().name() + ".collision " + other.name());
  }
  void Tick() { ++ticks; }
  void Add(int32_t n) { ticks += n; }

  // These names are the keys a scene file may use for a Probe. Anything else, such as "tick" for
  // "ticks", has to be refused as an unknown field.
  static void describe(TypeBuilder<Probe>& t) {
    t.field("lookFor", &Probe::lookFor)
        .field("destroySelfInAwake", &Probe::destroySelfInAwake)
        .field("spawnInStart", &Probe::spawnInStart)
        .field("ticks", &Probe::ticks)
        .field("target", &Probe::target)
        .op("Tick", &Probe::Tick)
        .op("Add", &Probe::Add);
  }
};

// Googletest builds a new fixture for each test, so each one starts with its own TestWorld and
// registry.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal lives outside the fixture, so lines of an earlier test would otherwise show up
    // in the exact comparisons below.
    journal().clear();
    // Has to happen before a scene is loaded, because "type": "Probe" in the files is looked up
    // under this name.
    tw.registry.add<Probe>("Probe");
  }
  test::TestWorld tw;
};

// A looks for C, the last object in the file and one level down. Finding it in the very first
// awake() proves that the whole tree is built before any hook runs.
TEST_F(WorldTest, AwakeSeesTheWholeSceneThenStartThenUpdateInFileOrder) {
  tw.scene("S", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "lookFor": "C"}]},
    {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "C", "components": [{"type": "Probe"}]}]}
  ]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  // Loading runs awake() only, parents before their children. No start() may appear until a frame
  // has run.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "found C=yes", "B.awake", "C.awake"}));
  journal().clear();
  tw.frames(1);
  // All the starts come before the first update, so an update() can rely on every other object of
  // the scene having started.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.start", "B.start", "C.start", "A.update", "B.update", "C.update"}));
}

TEST_F(WorldTest, ObjectsMadeInStartStartInTheSamePass) {
  tw.scene("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawnInStart": true}]}]})");
  ASSERT_TRUE(tw.load("S"));
  tw.frames(1);
  // Spawned joins the start pass that is still running. Were it held back to the next frame, its
  // start and update would both be missing here, as only one frame has run.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "A.start", "Spawned.awake", "Spawned.start", "A.update",
                                                 "Spawned.update"}));
}

TEST_F(WorldTest, ACopyThatDestroysItselfInAwakeNeverRuns) {
  tw.scene("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "destroySelfInAwake": true}]}]})");
  ASSERT_TRUE(tw.load("S"));
  // No frame has run yet, so the destroy() inside awake() must hide the name by the time the load
  // returns.
  EXPECT_EQ(tw.world().find("A"), nullptr);
  // Three frames give a late start, an update or a second onDestroy the chance to show up in the
  // journal.
  tw.frames(3);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "A.destroy"}));
}

TEST_F(WorldTest, DestroyHidesAtOnceRunsOnDestroyAtFrameEndAndEmptiesReferences) {
  World& w = tw.world();
  GameObject& a = w.createObject("A");
  Probe& p = w.addComponent<Probe>(a);
  // The child carries no component, so its end writes no line and the journal below holds A's
  // alone.
  GameObject& child = w.createObject("Child", &a);
  Ref<GameObject> refA(&a), refChild(&child);
  Ref<Probe> refP(&p);
  // One full frame gets awake, start and a first update out of the way; otherwise a missing update
  // later on would prove little.
  tw.frames(1);
  journal().clear();
  w.destroy(a);
  EXPECT_EQ(w.find("A"), nullptr);
  EXPECT_EQ(w.find("Child"), nullptr);
  EXPECT_FALSE(refA);
  EXPECT_FALSE(refChild);
  // A reference to a component empties together with the object that carries it, just as one to
  // the object does.
  EXPECT_EQ(refP.get(), nullptr);
  EXPECT_TRUE(journal().empty());  // onDestroy waits for the end of the frame
  tw.frames(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.destroy"}));  // and no update after destroy
  // A fresh object may reuse the slot; the old references stay empty.
  GameObject& b = w.createObject("B");
  (void)b;
  EXPECT_FALSE(refA);
}

TEST_F(WorldTest, EmptyReferenceWarnsOncePerSite) {
  tw.world();
  Ref<Text> empty;
  // The three calls come from one place in the source, so they count as one site: three null
  // answers, but one line in the log.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(empty.use(), nullptr);
  auto lines = tw.log.drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("empty reference"), std::string::npos);
}

TEST_F(WorldTest, LookupsFindTheEarliestLiveObjectActiveOrNot) {
  World& w = tw.world();
  GameObject& first = w.createObject("X");
  GameObject& second = w.createObject("X");
  // Hiding the older object must not let the newer one of the same name take its place in the
  // lookups.
  first.setActive(false);
  EXPECT_EQ(w.find("X"), &first);
  first.setTag("T");
  second.setTag("T");
  EXPECT_EQ(w.findWithTag("T"), &first);
  // With the first gone, the next in creation order moves up for the name and the tag alike,
  // without a frame in between.
  w.destroy(first);
  EXPECT_EQ(w.find("X"), &second);
  EXPECT_EQ(w.findWithTag("T"), &second);
  // Renaming an older object puts it first again under its new name.
  GameObject& third = w.createObject("Y");
  second.setName("Y");
  EXPECT_EQ(w.find("Y"), &second);
  EXPECT_EQ(w.find("X"), nullptr);
  (void)third;
  // The younger object gets its Probe first and the older one second. The older one must still win
  // afterwards, so the order is that of the objects and not of their components.
  w.addComponent<Probe>(third);
  EXPECT_EQ(w.findObjectOfType<Probe>(), third.getComponent<Probe>());
  w.addComponent<Probe>(second);
  EXPECT_EQ(w.findObjectOfType<Probe>(), second.getComponent<Probe>());
}

TEST_F(WorldTest, InactiveObjectsStartWhenShown) {
  World& w = tw.world();
  GameObject& a = w.createObject("A");
  a.setActive(false);
  // A hidden object still gets its awake(); only start() and update() wait until it is shown.
  w.addComponent<Probe>(a);
  tw.frames(2);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake"}));
  a.setActive(true);
  tw.frames(1);
  // The two hidden frames are not made up for: one shown frame brings one start and one update.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.awake", "A.start", "A.update"}));
}

TEST_F(WorldTest, LookupsByNameStayRightWhenTheAskingBufferIsReused) {
  World& w = tw.world();
  GameObject& a = w.createObject("Alpha");
  GameObject& b = w.createObject("Bravo");
  char buffer[] = "Alpha";
  // The view reads the buffer anew at each lookup, so its address and length stay the same while
  // the name changes. A remembered answer keyed on the pointer would still return Alpha below.
  const std::string_view asked(buffer, 5);
  EXPECT_EQ(w.find(asked), &a);
  std::memcpy(buffer, "Bravo", 5);  // the same address and length, another name
  EXPECT_EQ(w.find(asked), &b);
  std::memcpy(buffer, "Gamma", 5);
  // This miss matters for the next step: once Bravo is renamed to Gamma, a remembered "nothing
  // found" must not hide it.
  EXPECT_EQ(w.find(asked), nullptr);
  b.setName("Gamma");
  EXPECT_EQ(w.find(asked), &b);
  EXPECT_EQ(w.find("Bravo"), nullptr);
}

// A lookup kept from frame to frame (NameLookup) must answer as a fresh one after whatever
// happened in between: every change that can move the answer, one after the other.
TEST_F(WorldTest, ARememberedLookupAnswersAsAFreshOneAfterEveryChange) {
  World& w = tw.world();
  // Both lookups live through all the steps, so each may answer from what it kept at the step
  // before. The first yields the object, the second its Probe.
  NameLookup<> object;
  NameLookup<Probe> probe;
  char buffer[] = "Alpha";
  const std::string_view asked(buffer, 5);
  // Filled in by the steps and used by later ones, which is why the list only works in its written
  // order.
  GameObject* first = nullptr;
  GameObject* second = nullptr;
  // Each step changes one thing that could make a kept answer stale: the set of objects, their
  // components, a name, the asked text or the end of a frame.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"nothing named so yet", [] {}},
      {"made", [&] { first = &w.createObject("Alpha"); }},
      {"a second of the name", [&] { second = &w.createObject("Alpha"); }},
      {"a component on the second", [&] { w.addComponent<Probe>(*second); }},
      {"a component on the first", [&] { w.addComponent<Probe>(*first); }},
      {"the first hidden", [&] { first->setActive(false); }},
      {"the first destroyed", [&] { w.destroy(*first); }},
      {"the buffer asks for another name", [&] { std::memcpy(buffer, "Bravo", 5); }},
      {"the second renamed to it", [&] { second->setName("Bravo"); }},
      {"the second destroyed", [&] { w.destroy(*second); }},
      {"a frame ends", [&] { tw.frames(1); }},
      {"made again under the name", [&] { w.createObject("Bravo"); }},
  };
  for (const auto& [what, step] : steps) {
    step();
    // The plain lookup after each step is the yardstick, so the steps need no expected values of
    // their own.
    GameObject* fresh = w.find(asked);
    EXPECT_EQ(object.find(w, asked), fresh) << what;
    // The Probe must come from the first object of the name, not from any that has one. After "a
    // component on the second" the fresh answer is still the first object, which has none, so null
    // is right; one step later it is the first object's Probe.
    EXPECT_EQ(probe.find(w, asked), fresh ? fresh->getComponent<Probe>() : nullptr) << what;
  }
}

TEST_F(WorldTest, LookupsByNameAfterASceneChangeFindTheNewObjects) {
  tw.scene("One", R"({"objects": [{"name": "Only", "tag": "T"}, {"name": "Both"}]})");
  tw.scene("Two", R"({"objects": [{"name": "Both", "tag": "T"}]})");
  ASSERT_TRUE(tw.load("One"));
  // Asking before the change gives a remembered answer the chance to go stale; without it the
  // checks after the second load would prove less.
  ASSERT_NE(tw.world().find("Only"), nullptr);
  GameObject* first = tw.world().find("Both");
  ASSERT_NE(first, nullptr);
  // Copied out now, because the object itself is gone after the next load.
  const uint64_t firstSeq = first->sequence();
  ASSERT_NE(tw.world().findWithTag("T"), nullptr);
  ASSERT_TRUE(tw.load("Two"));
  EXPECT_EQ(tw.world().find("Only"), nullptr);
  GameObject* second = tw.world().find("Both");
  ASSERT_NE(second, nullptr);
  // Comparing addresses would not do, since a new object may sit where an old one was. The
  // sequence number has to grow.
  EXPECT_GT(second->sequence(), firstSeq) << "the old scene's object came back";
  EXPECT_EQ(tw.world().findWithTag("T"), second);
}

TEST_F(WorldTest, SceneLoadsAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  tw.scene("One", R"({"objects": [{"name": "Keep", "persistent": true, "components": [{"type": "Probe"}]},
                                   {"name": "Gone", "components": [{"type": "Probe"}]}]})");
  tw.scene("Two", R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})");
  ASSERT_TRUE(tw.load("One"));
  tw.frames(1);
  journal().clear();
  // This only asks for the scene. The change comes at the end of the running frame, so the code
  // that asked can finish with its objects still there.
  tw.world().loadScene("Two");
  EXPECT_NE(tw.world().find("Gone"), nullptr);  // still this frame's scene
  tw.frames(1);
  EXPECT_EQ(tw.world().sceneName(), "Two");
  // The old scene gets its whole update, then Gone is destroyed before New wakes. Keep is neither
  // destroyed nor woken again, and New's start waits for the next frame.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Keep.update", "Gone.update", "Gone.destroy", "New.awake"}));
  EXPECT_NE(tw.world().find("Keep"), nullptr);
  EXPECT_EQ(tw.world().find("Gone"), nullptr);
}

TEST_F(WorldTest, AnUnknownOrBrokenSceneLeavesTheCurrentOneRunning) {
  tw.scene("One", R"({"objects": [{"name": "A"}]})");
  // Valid JSON, but with a component type that nobody registered, so the load fails only after the
  // file has been read.
  tw.scene("Broken", R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
  ASSERT_TRUE(tw.load("One"));
  // A file that is not there, one that cannot be built, and a name with a path in it, even though
  // a scene called One exists.
  for (const char* name : {"Missing", "Broken", "../One"}) {
    tw.world().loadScene(name);
    tw.frames(1);
    EXPECT_EQ(tw.world().sceneName(), "One");
    // The current scene must stay whole, so a new one has to be known to be good before the old
    // one is taken down.
    EXPECT_NE(tw.world().find("A"), nullptr);
    auto lines = tw.log.drain();
    // The log is drained in each round, so this counts the lines of a single failure.
    ASSERT_EQ(lines.size(), 1u) << name;
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" check.
    EXPECT_EQ(lines[0].rfind("Scene load failed: ", 0), 0u) << lines[0];
  }
}

TEST_F(WorldTest, AFailedSceneLoadIsToldToThePlayerInTheWordsTheGameGave) {
  tw.scene("One", R"({"objects": [{"name": "A"}]})");
  ASSERT_TRUE(tw.load("One"));
  std::vector<std::string> told;
  // The sink gets a view, so the text is copied to outlive the call.
  tw.world().setProblemSink([&](std::string_view text) { told.emplace_back(text); });
  tw.world().loadScene("Missing");
  tw.frames(1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("Missing: ", 0), 0u) << told[0];  // the engine's own: the name and the reason
  EXPECT_NE(told[0].find("scenes/Missing.json"), std::string::npos) << told[0];
  ASSERT_NE(tw.world().message(), nullptr);
  // The message kept in the world carries the same text as the one handed to the sink.
  EXPECT_EQ(tw.world().message()->text, told[0]);

  // Uses both arguments but only the length of the reason, so the test can check what was passed
  // in without spelling out the engine's words.
  tw.world().setSceneProblemWords([](const std::string& scene, const std::string& reason) {
    return "[" + scene + "] " + std::to_string(reason.size());
  });
  tw.world().loadScene("Gone");
  tw.frames(1);
  // Nothing was drained since the first failure, so its line may be in here too; the last line is
  // the one for "Gone".
  auto lines = tw.log.drain();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("Scene load failed: ", 0), 0u) << lines.back();  // the log keeps its line
  // What follows the prefix is the reason as logged. If it had 40 characters, the player would
  // have to be told "[Gone] 40".
  const std::string reason = lines.back().substr(std::string("Scene load failed: ").size());
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], "[Gone] " + std::to_string(reason.size()));
}

// One broken scene file and a part of the error it has to give.
struct BadFile {
  const char* json;
  const char* message;  // what the error must say
};

// Joins the world fixture with a parameter, so each case runs in a fresh world where Probe is
// registered.
class BadSceneFile : public WorldTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneFile, StopsWithAMessageNamingFileObjectAndField) {
  tw.scene("Bad", GetParam().json);
  EXPECT_FALSE(tw.load("Bad"));
  // A partial match, so a message may say more around the expected words. The path is checked
  // separately because it is the same for every case.
  EXPECT_NE(tw.lastError.find(GetParam().message), std::string::npos) << tw.lastError;
  EXPECT_NE(tw.lastError.find("scenes/Bad.json"), std::string::npos) << tw.lastError;
}

// Each case has one mistake in an otherwise good file. "A/B" shows that a nested object is named
// by its path, and 3000000000 lies above 2147483647, the largest signed 32-bit value. The
// component types other than Probe must already be in the registry, or their cases would end in
// "unknown component" before the field was looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneFile,
    ::testing::Values(
        BadFile{R"({"objects": [ {"name": "A",} ]})", "not valid JSON at line 1"},
        BadFile{R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "tick": 1}]}]}]})",
                "object \"A/B\", component Probe, field \"tick\": unknown field"},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "ticks": "many"}]}]})",
                "field \"ticks\": expected an integer"},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "ticks": 3000000000}]}]})",
                "out of the 32-bit range"},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Ghost"}]}]})", "unknown component \"Ghost\""},
        BadFile{R"({"objects": [{"name": "A", "colour": 1}]})", "field \"colour\": unknown key"},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "MoneyUI", "MondAnzeige": {"object": "Nowhere"}}]}]})",
                "no object \"Nowhere\""},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "LevelGenerator", "LevelPartList": [{"template": "nope"}]}]}]})",
                "unknown template \"nope\""},
        BadFile{R"({"objects": [{"tag": "x"}]})", "every object needs a name"},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Shape", "kind": "triangle"}]}]})",
                "component Shape, field \"kind\": must be one of \"circle\", \"box\", \"ring\""},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Trail", "style": "sparkles"}]}]})",
                "field \"style\": must be one of \"dots\""},
        BadFile{R"({"objects": [{"name": "A", "components": [{"type": "Icon", "look": {"template": "nope"}}]}]})",
                "unknown template \"nope\""}));

TEST_F(WorldTest, TemplateCopiesAreNamedCloneAndPointIntoThemselves) {
  // The Probe refers to its own object by the template's name. The copies are called
  // "Piece(Clone)", so a plain lookup by name in the world could not find the target.
  tw.templ("Piece", R"({"name": "Piece", "components": [{"type": "Probe", "target": {"object": "Piece"}}],
                        "children": [{"name": "EndPosition", "position": [0, 5]}]})");
  // A child with the same name as one in the base changes that one, and a new name is added.
  // EndPosition and Extra therefore make two children, not three.
  tw.templ("Derived", R"({"template": "Piece", "name": "Derived", "tag": "D",
                          "children": [{"name": "EndPosition", "position": [0, 9]}, {"name": "Extra"}]})");
  World& w = tw.world();
  std::string err;
  TemplateRef piece{w.assets().templ("Piece", err)};
  GameObject* a = w.instantiate(piece, {0, 10, 0});
  GameObject* b = w.instantiate(piece, {0, 20, 0});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Piece(Clone)");
  EXPECT_EQ(a->getComponent<Probe>()->target.get(), a);
  // Two copies of one template each point at themselves; a shared target would make one of these
  // two checks fail.
  EXPECT_EQ(b->getComponent<Probe>()->target.get(), b);
  // The child's own 5 is added to the copy's 20, which gives 25.
  EXPECT_EQ(b->findChild("EndPosition")->transform().position(), (Vec3{0, 25, 0}));
  TemplateRef derived{w.assets().templ("Derived", err)};
  ASSERT_TRUE(derived) << err;
  GameObject* d = w.instantiate(derived, {1, 0, 0});
  EXPECT_EQ(d->name(), "Derived(Clone)");
  EXPECT_EQ(d->tag(), "D");
  EXPECT_EQ(d->children().size(), 2u);
  // The x of 1 comes from the copy's position and the 9 from the derived template, which replaces
  // the 5 of the base.
  EXPECT_EQ(d->findChild("EndPosition")->transform().position(), (Vec3{1, 9, 0}));
  // The Probe is inherited with a target called "Piece", yet it must follow the object under its
  // new name.
  EXPECT_EQ(d->getComponent<Probe>()->target.get(), d);
}

TEST_F(WorldTest, ATemplateThatIncludesItselfIsAnError) {
  tw.templ("Loop", R"({"template": "Loop", "name": "Loop"})");
  std::string err;
  // The loop has to be noticed while the template is being resolved, as following it would never
  // end.
  EXPECT_EQ(tw.world().assets().templ("Loop", err), nullptr);
  EXPECT_NE(err.find("includes itself"), std::string::npos) << err;
}

TEST_F(WorldTest, ContactBeginsReachBothObjectsAndDirectMovesMoveBodies) {
  // Gravity is off for the ball, so it stays where the test puts it. Ghost's place is relative to
  // the wall, which puts it at (20, 50) in the world.
  tw.scene("S", R"({"objects": [
    {"name": "Ball", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.5},
                                    {"type": "Probe"}]},
    {"name": "Zone", "position": [0, 10], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [4, 1]},
                                                          {"type": "Probe"}]},
    {"name": "Wall", "position": [20, 0], "components": [{"type": "BoxCollider2D", "size": [1, 4]}],
     "children": [{"name": "Ghost", "position": [0, 50], "components": [{"type": "CircleCollider2D", "mask": 0}]}]}
  ]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  // Takes the contact lines and clears the journal, so each call tells only what happened since
  // the one before.
  auto contacts = [] {
    std::vector<std::string> out;
    for (auto& j : journal())
      if (j.find("trigger") != std::string::npos || j.find("collision") != std::string::npos) out.push_back(j);
    std::sort(out.begin(), out.end());  // which side hears it first is Box2D's choice
    journal().clear();
    return out;
  };
  tw.frames(3);
  // At the start the ball reaches up to 0.5 and the zone begins at 9.5, so nothing touches.
  EXPECT_TRUE(contacts().empty());
  // Sets the transform and not the body: the physics has to take over the new place for the
  // contact to begin.
  tw.world().find("Ball")->transform().setPosition({0, 10, 0});
  tw.frames(3);
  EXPECT_EQ(contacts(), (std::vector<std::string>{"Ball.trigger Zone", "Zone.trigger Ball"}));
  // A wall carries no probe of its own: only the ball hears that one.
  tw.world().find("Ball")->transform().setPosition({19.2f, 0, 0});
  // The ball reaches to 19.7 and the wall begins at 19.5, so they overlap by 0.2. Leaving the zone
  // writes nothing, as Probe has no hook for it.
  tw.frames(3);
  EXPECT_EQ(contacts(), (std::vector<std::string>{"Ball.collision Wall"}));
  // A collider whose mask meets nothing never reports.
  tw.world().find("Ball")->transform().setPosition({20, 50, 0});
  tw.frames(3);
  EXPECT_TRUE(contacts().empty());
}

TEST_F(WorldTest, ObjectsOfBodiesFarFromTheCameraSleepUntilItComesNear) {
  // Set before the scene is loaded. Of the bodies, Near is at distance 0 from the camera and Far
  // at 1000, well on either side of the 100.
  tw.settings.physicsActiveRadius = 100.0f;
  tw.scene("S", R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Near", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "Probe"}]},
    {"name": "Far", "position": [0, 1000], "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                                                          {"type": "Probe"}]},
    {"name": "NoBody", "position": [0, 1000], "components": [{"type": "Probe"}]}
  ]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  // Returns the update lines and clears the whole journal, so calling it without using the result
  // throws away the frames before.
  auto updated = [] {
    std::vector<std::string> out;
    for (auto& j : journal())
      if (j.ends_with(".update")) out.push_back(j);
    journal().clear();
    return out;
  };
  tw.frames(3);  // the first physics step parks what is far away
  updated();
  tw.frames(1);
  // NoBody is as far away as Far but keeps updating, so distance puts only objects with a body to
  // sleep.
  EXPECT_EQ(updated(), (std::vector<std::string>{"Near.update", "NoBody.update"}));
  // A sleeping object can still be found by name; it merely gets no updates.
  EXPECT_TRUE(tw.world().find("Far")->sleeping());
  // Now Far is at distance 0 and Near at 1000, so the two have to swap roles.
  tw.world().find("Camera")->transform().setPosition({0, 1000, 0});
  tw.frames(2);
  updated();
  tw.frames(1);
  // Back in creation order, and the near one is now the sleeper.
  EXPECT_EQ(updated(), (std::vector<std::string>{"Far.update", "NoBody.update"}));
}


// The lists behind the lookups hold thousands on a long track; objects join them out of order
// (a component added to an old object, an old object renamed) and leave from anywhere.
TEST_F(WorldTest, LookupListsKeepCreationOrderThroughThousandsOfChanges) {
  World& w = tw.world();
  const TypeInfo* probe = tw.registry.find<Probe>();
  // The index is the creation order, which the changes below rely on to pick old and new objects.
  std::vector<GameObject*> made;
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3000; ++i) {
    made.push_back(&w.createObject(names[i % 3]));
    // Half of the objects get a Probe right away, so the later ones have to be put in between.
    if (i % 2 == 0) w.addComponent<Probe>(*made.back());
  }
  // Old objects join the lists among newer ones; some leave from the front, middle and end.
  for (int i = 2999; i >= 0; i -= 7) {
    // Even indexes already have a Probe, so only the odd ones get one here and no object carries
    // two.
    if (!made[i]->getComponent<Probe>()) w.addComponent<Probe>(*made[i]);
    // Moves each object on to the next name: 2999 was "C" and becomes "A", as 3000 divides by 3.
    made[i]->setName(names[(i + 1) % 3]);
  }
  // No frame runs after this, so the lists must drop these objects at once and not at the frame's
  // end.
  for (int i : {0, 1, 2, 3, 500, 1021, 1022, 1023, 1024, 2047, 2048, 2998, 2999}) w.destroy(*made[i]);
  // The slow answer to compare with: a walk over all live objects that asks each one for a Probe.
  auto probes = [&] {
    std::vector<GameObject*> out;
    for (GameObject* o : w.liveObjects())
      if (o->getComponent<Probe>()) out.push_back(o);
    return out;
  };
  const ObjectList& listed = w.objectsOfType(probe);
  EXPECT_EQ(std::vector<GameObject*>(listed.begin(), listed.end()), probes());
  // The same for names: the first live object called so, found by walking, must be what the lookup
  // returns.
  for (const char* name : names) {
    GameObject* first = nullptr;
    for (GameObject* o : w.liveObjects())
      if (o->name() == name) {
        first = o;
        break;
      }
    EXPECT_EQ(w.find(name), first) << name;
  }
  // Walking the list from its end must visit the same objects, so the result is turned round and
  // compared with the same answer.
  std::vector<GameObject*> backwards(listed.rbegin(), listed.rend());
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(backwards, probes());
}

}  // namespace
}  // namespace mv
