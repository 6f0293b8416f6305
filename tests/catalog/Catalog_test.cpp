// The catalogue: its own checks name the table, the row and the column of what is wrong; every
// name a row gives a component is a field or operation of it; and the game's rows have their
// buttons, templates and pictures in the assets.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Game.h"
#include "catalog/Catalog.h"
#include "game/GameComponents.h"
#include "platform/EngineComponents.h"

namespace mv {
namespace {

// Puts a newline and two spaces before each entry, so the list starts on its own line after a
// failure message. An empty list gives an empty string: {"a", "b"} becomes "\n  a\n  b", and {}
// becomes "".
std::string lines(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += "\n  " + l;
  return s;
}

TEST(Catalog, TheGamesTablesHaveNoProblems) {
  // The other tests start from this same catalogue, so a problem in the game's own rows is listed
  // here in full.
  const std::vector<std::string> problems = gameCatalog()->problems();
  EXPECT_TRUE(problems.empty()) << lines(problems);
}

// Each case changes one cell of a good catalogue and looks for the text that must name it.
// Messages count rows from one while the code indexes from zero, so spoiling c.skins[1] is
// reported as "skins row 2".
TEST(Catalog, AWrongRowIsNamedByItsTableRowAndColumn) {
  struct Case {
    const char* what;
    // Edits the catalogue it is handed and captures nothing, so a case cannot depend on another.
    std::function<void(Catalog&)> spoil;
    const char* problem;  ///< one line of problems() holds this
  };
  // Cases that use a fixed index quote the row number and key found there; moving a row in the
  // tables means changing both. The cases that look their row up by key (CartoonSkin,
  // StarParticle) leave the number out of the expected text, but need that key to exist.
  const Case cases[] = {
      {"a select operation twice", [](Catalog& c) { c.skins[1].selectOp = c.skins[0].selectOp; },
       "skins row 2 (\"Skin2\"): selectOp \"Skin1Select\" is also that of row 1"},
      {"a shop skin without its buy button field", [](Catalog& c) { c.skins[4].buyButtonField = nullptr; },
       "skins row 5 (\"WhiteShadowSkin\"): a shop skin has buyOp, buyButton and buyButtonField"},
      {"a season skin that locks nothing", [](Catalog& c) { c.skins[*c.skin("CartoonSkin")].rewardButton = nullptr; },
       "(\"CartoonSkin\"): a season skin (no buyOp) needs the rewardButton it locks"},
      {"two skins of one flight rank", [](Catalog& c) { c.skins[2].flightRank = c.skins[0].flightRank; },
       "skins row 3 (\"Skin3\"): flightRank \"1\" is also that of row 1"},
      {"a first trail that is the ammunition", [](Catalog& c) { c.skins[0].firstTrail = "FrozenAmmo"; },
       "skins row 1 (\"Skin1\"): firstTrail \"FrozenAmmo\" is no trail of the trails table"},
      {"a text left empty", [](Catalog& c) { c.skins[3].title = ""; }, "skins row 4 (\"DessertSkin\"): title is empty"},
      {"a trail without its template field", [](Catalog& c) { c.trails[0].flightField = nullptr; },
       "trails row 1 (\"ColorParticle\"): a trail needs the flightField it flies from"},
      {"a season trail no reward records",
       [](Catalog& c) { c.seasonRewards[*c.record("StarParticle")].record = "StarParticleRecord"; },
       "(\"StarParticle\"): a season trail is owned through a season reward's record of its key; none records it"},
      {"a reward that gives a shop skin",
       [](Catalog& c) { c.seasonRewards[0].item = "Skin1"; },
       "seasonRewards row 1 (\"BattlePassBelohnungLvl1\"): item \"Skin1\" is no season skin of the skins table"},
      {"a save key of two items", [](Catalog& c) { c.powerUps[0].key = "Skin2"; },
       "powerUps row 1 (\"Skin2\"): save key \"Skin2\" is also skin Skin2's"},
      {"a record that is a skin's selection", [](Catalog& c) { c.seasonRewards[1].record = "PinkSkinSel"; },
       "seasonRewards row 2 (\"BattlePassBelohnungLvl2\"): save key \"PinkSkinSel\" is also skin PinkSkin's selection"},
      {"the pass sold by the skin shop", [](Catalog& c) { c.offers[2].shop = "ShopManager"; },
       "offers row 3 (\"Season1PassKaufen\"): this kind of offer is sold by SeasonShop"},
  };
  for (const Case& k : cases) {
    // A fresh copy for each case: the game's catalogue is shared, and damage left from one case
    // would show up in the next.
    Catalog c = *gameCatalog();
    k.spoil(c);
    const std::vector<std::string> problems = c.problems();
    bool found = false;
    // A part of one line is enough, and further problems are allowed, since one changed cell may
    // break more than one rule.
    for (const std::string& p : problems) found = found || p.find(k.problem) != std::string::npos;
    EXPECT_TRUE(found) << k.what << ": no problem says\n  " << k.problem << "\nthey say:" << lines(problems);
  }
}

TEST(Catalog, ComponentsAreNotMadeFromAWrongCatalogue) {
  auto c = std::make_shared<Catalog>(*gameCatalog());
  // Rows 3 and 1 of the trails now name the same buy operation, one of the repeats problems()
  // reports.
  c->trails[2].buyOp = c->trails[0].buyOp;
  Registry registry;
  try {
    // Called inside a try block, not EXPECT_THROW, because the text of the exception is checked
    // too. If nothing is thrown, FAIL() records it and leaves the test at once.
    registerGameComponents(registry, c);
    FAIL() << "a catalogue with a buy operation twice was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("trails row 3 (\"FrozenStarParticle\"): buyOp \"ColorParticleKaufen\" is also "
                                         "that of row 1"),
              std::string::npos)
        << e.what();
  }
  // The catalogue has to be checked before the first component is registered; Inventory is the
  // sample looked up to show it.
  EXPECT_EQ(registry.find("Inventory"), nullptr) << "nothing is registered from it";
}

// Every name a row gives a component names one field or operation of that component: a row
// that names a field twice, or one the component lacks (a PlayerMove effect, a Selector button),
// fails here.
TEST(Catalog, EveryNameOfARowIsOneFieldOrOperationOfItsComponent) {
  Registry registry;
  registerEngineComponents(registry);
  registerGameComponents(registry);
  for (const std::string& name : registry.names()) {
    const TypeInfo* t = registry.find(name);
    // New sets for each component: the same name may occur in two components, but not twice in
    // one. insert() returns false in second when the name is already there.
    std::set<std::string> fields, ops;
    for (const FieldInfo& f : t->fields) EXPECT_TRUE(fields.insert(f.name).second) << name << " has the field " << f.name << " twice";
    for (const OpInfo& o : t->ops) EXPECT_TRUE(ops.insert(o.name).second) << name << " has the operation " << o.name << " twice";
  }
  // Missing names are gathered and reported together at the end, so one run shows the whole list.
  std::vector<std::string> missing;
  // Skips a null name, because a row may leave a column out. The component type itself must be
  // registered, as the result of find() is used directly.
  auto field = [&](const char* type, const char* name) {
    if (name && !registry.find(type)->field(name)) missing.push_back(std::string(type) + " field " + name);
  };
  // The name becomes a std::string, which must not be made from null, so callers test a buyOp
  // before passing it: season items have none.
  auto op = [&](const char* type, const std::string& name) {
    if (!registry.find(type)->op(name)) missing.push_back(std::string(type) + " operation " + name);
  };
  const Catalog& c = *gameCatalog();
  for (const catalog::Skin& s : c.skins) {
    for (const char* f : {s.key, s.selectionKey, s.buyButtonField}) field("Inventory", f);
    op("Inventory", s.selectOp);
    // This operation has no column of its own; its name is built from the key, so "Skin2" needs
    // "ActivateSkin2". Renaming a key therefore renames an operation.
    op("Inventory", std::string("Activate") + s.key);
    if (s.buyOp) op("ShopManager", s.buyOp);
    // The run's director has a field named exactly like the skin's key. A trail names its field
    // separately, in flightField.
    field("LevelManager", s.key);
    field("Selector", s.panel);
    field("Selector", s.rewardButton);
  }
  for (const catalog::Trail& t : c.trails) {
    // The source decides which inventory holds a trail's fields and select operation.
    const char* owner = t.source == catalog::Source::Season ? "SeasonInventory" : "ParticleInventory";
    for (const char* f : {t.key, t.selectionKey, t.buyButtonField}) field(owner, f);
    op(owner, t.selectOp);
    if (t.buyOp) op("ParticleShop", t.buyOp);
    field("LevelManager", t.flightField);
  }
  // A power-up's row reaches into four components: the stock, the shop, the use in a run, and the
  // player, who has both the effect and the label.
  for (const catalog::PowerUp& p : c.powerUps) {
    field("PowerUpInventory", p.key);
    op("PowerUpInventory", p.changeOp);
    op("PowerUpShop", p.buyOp);
    op("SpawnPowerUp", p.useOp);
    op("PlayerMove", p.effect);
    field("PlayerMove", p.stockLabel);
  }
  for (const catalog::SeasonReward& r : c.seasonRewards) {
    op("SeasonShop", r.op);
    field("SeasonInventory", r.record);
    op("SeasonInventory", std::string("Activate") + r.record);
    field("Selector", r.button);
  }
  // An offer names its own shop, so a shop that is no registered component breaks the lookup
  // itself.
  for (const catalog::Offer& o : c.offers) op(o.shop, o.op);
  EXPECT_TRUE(missing.empty()) << "named by the catalogue, missing in the registry:" << lines(missing);
}

// A row added without its place in the scenes would sell, wear or fly nothing: the main menu's
// buttons are wired to the row's operations, the run screen gives every skin and trail a
// template, and every picture the locker shows exists.
TEST(Catalog, TheGamesRowsHaveTheirButtonsTemplatesAndPicturesInTheAssets) {
  GameOptions options;
  options.assets = MORVALON_TEST_ASSETS;
  Game game(options);
  std::string error;
  ASSERT_TRUE(game.boot("Mainmenu", error)) << error;
  std::vector<std::string> wrong;
  // Finds the object in the world the game holds at the time of the call, so the same check serves
  // the menu and later the run. Only the first onClick entry counts: a button that calls something
  // else first is reported as missing.
  auto wired = [&](const char* object, const char* type, const char* op) {
    GameObject* o = object ? game.world().find(object) : nullptr;
    const Button* b = o ? o->getComponent<Button>() : nullptr;
    // The order of the tests matters: button, list, type and operation are each known to exist
    // before the names are compared.
    const bool ok = b && !b->onClick.empty() && b->onClick.front().type && b->onClick.front().op &&
                    b->onClick.front().type->name == type && b->onClick.front().op->name == op;
    if (!ok) wrong.push_back(std::string("no button \"") + (object ? object : "") + "\" for " + type + "." + op);
  };
  const Catalog& c = *gameCatalog();
  for (const catalog::Skin& s : c.skins) {
    if (s.buyOp) wired(s.buyButton, "ShopManager", s.buyOp);
    // The select operation's name is also the name of its button object. Power-ups do the same
    // with buyOp and useOp, while a skin or trail for sale names its buy button separately.
    wired(s.selectOp, "Inventory", s.selectOp);
  }
  for (const catalog::Trail& t : c.trails) {
    if (t.buyOp) wired(t.buyButton, "ParticleShop", t.buyOp);
    wired(t.selectOp, t.source == catalog::Source::Season ? "SeasonInventory" : "ParticleInventory", t.selectOp);
  }
  for (const catalog::SeasonReward& r : c.seasonRewards) wired(r.button, "SeasonShop", r.op);
  for (const catalog::PowerUp& p : c.powerUps) wired(p.buyOp, "PowerUpShop", p.buyOp);
  for (const catalog::Skin& s : c.skins)
    if (!game.world().assets().templ(s.look, error)) wrong.push_back(std::string("no template ") + s.look);
  for (const catalog::Trail& t : c.trails)
    if (!game.world().assets().templ(t.look, error)) wrong.push_back(std::string("no template ") + t.look);

  // From here on the world is the run scene, so the menu's buttons have to be checked before this
  // line.
  ASSERT_TRUE(game.boot("EndlessSpace", error)) << error;
  const GameObject* director = game.world().find("LevelManager");
  ASSERT_NE(director, nullptr);
  const TypeInfo* lm = game.registry().find("LevelManager");
  const Component* levelManager = director->getComponent(lm);
  ASSERT_NE(levelManager, nullptr);
  // Names of LevelManager fields, not of templates: a skin's key, or a trail's flightField where
  // it has one.
  std::vector<const char*> flown;
  for (const catalog::Skin& s : c.skins) flown.push_back(s.key);
  for (const catalog::Trail& t : c.trails)
    if (t.flightField) flown.push_back(t.flightField);
  // An empty template reference prints as "none". The field is used without a null check, which
  // relies on each name being a field of LevelManager, as the test before this one checks.
  for (const char* f : flown)
    if (lm->field(f)->print(*levelManager) == "none") wrong.push_back(std::string("LevelManager has no template for ") + f);
  for (const catalog::PowerUp& p : c.powerUps) {
    wired(p.useOp, "SpawnPowerUp", p.useOp);
    // The label's name does double duty: it is a field of PlayerMove and an object in the run
    // scene.
    if (!game.world().find(p.stockLabel)) wrong.push_back(std::string("no stock label ") + p.stockLabel);
  }
  // EXPECT and not ASSERT, so that quit() still runs when something is wrong.
  EXPECT_TRUE(wrong.empty()) << lines(wrong);
  game.quit();
}

}  // namespace
}  // namespace mv
