// What the player is told and how they get back: the banner's queue (answers replace answers,
// problems are never cut short, one press is one answer, a screen's answers go with it), the
// lines the game writes answers into, the way back that Escape presses, the one message line of
// several, and a label that shows another object's field.
#include <gtest/gtest.h>

#include "platform/core/Banner.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace mv {
namespace {

// Checks the on-screen messages, the Escape key's target and two label components from the
// outside, by what they end up showing. The first two Banner tests need no world: they pass each
// time in by hand, so the exact nanosecond a message ends can be tested. The others load a small
// JSON scene into a TestWorld and run one frame before the first check. After a change,
// LatestLabel and FieldText get another frame before their result is read, while backButton and
// goBack are asked at once and answer for the state at that moment.
constexpr Nanos kSecond = kNanosPerSecond;

TEST(Banner, AnswersReplaceAnswersButAProblemStaysItsTime) {
  Banner b;
  b.say("Gekauft!", Tone::Good, 3.0f, 0);
  // Said at 1 s for 3 s, so it ends at 4 s: the time runs from its own say, not from the message
  // it replaced. The end is exclusive, still there at 4 s less one nanosecond and gone at 4 s.
  b.say("Dir fehlen 5 Monde", Tone::Info, 3.0f, kSecond);
  ASSERT_NE(b.current(kSecond), nullptr);
  EXPECT_EQ(b.current(kSecond)->text, "Dir fehlen 5 Monde") << "the latest press is what the player looks at";
  EXPECT_EQ(b.current(4 * kSecond - 1)->text, "Dir fehlen 5 Monde");
  EXPECT_EQ(b.current(4 * kSecond), nullptr) << "it stays its own three seconds, then goes";

  b.say("Der Spielstand kann nicht gespeichert werden", Tone::Problem, 8.0f, 10 * kSecond);
  // This has to wait, because the problem holds the banner from 10 s to 18 s. Its 3 s count from
  // when it is first shown, so it ends at 21 s; counted from when it was said it would be over at
  // 14 s and never be seen.
  b.say("Gekauft!", Tone::Good, 3.0f, 11 * kSecond);
  EXPECT_EQ(b.current(11 * kSecond)->tone, Tone::Problem) << "an answer cut a problem short";
  EXPECT_EQ(b.current(18 * kSecond - 1)->tone, Tone::Problem);
  const BannerMessage* after = b.current(18 * kSecond);
  ASSERT_NE(after, nullptr) << "the answer waited and is shown once the problem has had its time";
  EXPECT_EQ(after->text, "Gekauft!");
  EXPECT_EQ(b.current(21 * kSecond), nullptr);
}

TEST(Banner, TheSameMessageAgainOnlyStaysLongerAndEmptyTextIsNothing) {
  Banner b;
  b.say("Schon gekauft", Tone::Info, 3.0f, 0);
  // Repeating the current text moves its end to 2 + 3 = 5 s. Ignored, it would end at 3 s; queued
  // as a second message, it would run on to 6 s.
  b.say("Schon gekauft", Tone::Info, 3.0f, 2 * kSecond);
  // Given the Problem tone on purpose: if empty text counted as a message, it would push the
  // answer off the banner.
  b.say("", Tone::Problem, 3.0f, 2 * kSecond);
  ASSERT_NE(b.current(4 * kSecond), nullptr) << "said again, it did not stay longer";
  EXPECT_EQ(b.current(4 * kSecond)->text, "Schon gekauft");
  EXPECT_EQ(b.current(5 * kSecond), nullptr) << "two of the same message, one after the other";
}

// Two panels, the second over the first, each with a marked way back; a hidden third.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Log", "components": [{"type": "Text", "text": ""}]},
  {"name": "Main", "children": [
    {"name": "Open", "components": [{"type": "Button"}, {"type": "Text", "text": "Öffnen"}]}]},
  {"name": "Inner", "children": [
    {"name": "Back", "components": [{"type": "Button"}, {"type": "Text", "text": "Zurück"}, {"type": "BackKey"}]}]},
  {"name": "Over", "children": [
    {"name": "Back", "components": [{"type": "Button"}, {"type": "Text", "text": "Zurück"}, {"type": "BackKey"}]}]},
  {"name": "Hidden", "active": false, "children": [
    {"name": "Back", "components": [{"type": "Button"}, {"type": "BackKey"}]}]}]})";

// A new screen takes the last screen's answers with it, but not what the press that opened it
// said, nor a problem.
TEST(Banner, AnswersGoWithTheirScreen) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [
    {"name": "Shop", "components": [{"type": "Panel"}]},
    {"name": "Locker", "active": false, "components": [{"type": "Panel"}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  tw.frames(1);
  w.say("Dir fehlen 20 Monde");
  w.say("Der Spielstand kann nicht gespeichert werden", Tone::Problem, 8.0f);
  tw.frames(1);
  // Showing an object with a Panel is what makes a new screen. The next say comes before any frame
  // has run, so the clearing has to tell answers given before the switch from one given after it.
  w.find("Locker")->setActive(true);
  w.say("Angelegt: Mars", Tone::Good);  // said by the same press
  tw.frames(1);
  ASSERT_NE(w.message(), nullptr);
  EXPECT_EQ(w.message()->tone, Tone::Problem) << "a problem went with the screen";
  // 480 frames are 8 s at 60 per second; with the two frames already run, the problem's 8 s are
  // over and the waiting answer has its turn.
  tw.frames(8 * 60);
  ASSERT_NE(w.message(), nullptr) << "the press's own answer went too";
  EXPECT_EQ(w.message()->text, "Angelegt: Mars");
}

// One press, one answer: what the press and the frame after it say is read together, a line
// each, once each; the next press starts a new answer.
TEST(Banner, WhatOnePressIsAnsweredWithIsOneMessage) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [{"name": "Shop", "components": [{"type": "Panel"}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  tw.frames(1);
  // a press, between two frames: the shop's answer and the line its purchase wrote
  w.say("Gekauft! −75 Monde", Tone::Good);
  w.say("Erde Skin ausgewählt!");
  w.say("Erde Skin ausgewählt!");
  ASSERT_NE(w.message(), nullptr);
  EXPECT_EQ(w.message()->text, "Gekauft! −75 Monde\nErde Skin ausgewählt!") << "one press, two messages";
  EXPECT_EQ(w.message()->tone, Tone::Good);
  tw.frames(1);
  // the next press is answered on its own
  w.say("Dir fehlen 5 Monde");
  EXPECT_EQ(w.message()->text, "Dir fehlen 5 Monde");
  // a press answered with what is on screen already, and more: still one message
  tw.frames(1);
  w.say("Dir fehlen 5 Monde");
  w.say("Skin nicht gekauft");
  EXPECT_EQ(w.message()->text, "Dir fehlen 5 Monde\nSkin nicht gekauft");
}

// The screen is every panel that shows: one coming or one going takes the answers given before
// with it (the pause panel closing, the purchase panel over the season pass closing).
TEST(Banner, APanelThatGoesTakesItsScreensAnswers) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [
    {"name": "Season", "components": [{"type": "Panel"}]},
    {"name": "Buy", "components": [{"type": "Panel", "modal": true}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  tw.frames(1);
  w.say("Gekauft! −400 Monde", Tone::Good);
  tw.frames(1);
  ASSERT_NE(w.message(), nullptr);
  w.find("Buy")->setActive(false);
  tw.frames(1);
  EXPECT_EQ(w.message(), nullptr) << "the purchase's answer stayed on the season pass";
  w.say("Erreiche erst Level 5");
  tw.frames(30);
  ASSERT_NE(w.message(), nullptr) << "an answer on a screen that stays went";
}

// A label the game writes its answers into: each write while it shows, the same words again
// too, is said in the message; the label itself is not drawn and keeps its text.
constexpr const char* kShopLine = R"({"objects": [
  {"name": "Shop", "active": false, "components": [{"type": "Panel"}], "children": [
    {"name": "Zeile", "components": [{"type": "Text", "text": ""}, {"type": "MessageLine"}]}]}]})";

TEST(MessageLine, WhatTheGameWritesWhileItShowsIsSaidOnceInTheMessage) {
  test::TestWorld tw;
  tw.scene("S", kShopLine);
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  GameObject* shop = w.find("Shop");
  Text* line = shop->findChild("Zeile")->getComponent<Text>();
  line->setText("Wähle ein Skin aus!");  // the prompt of a start routine, while the shop is away
  tw.frames(2);
  shop->setActive(true);
  tw.frames(1);
  EXPECT_EQ(w.message(), nullptr) << "the prompt is no answer";
  line->setText("Dir fehlen 380 Monde");  // a press
  tw.frames(1);
  ASSERT_NE(w.message(), nullptr);
  EXPECT_EQ(w.message()->text, "Dir fehlen 380 Monde");
  EXPECT_EQ(line->text, "Dir fehlen 380 Monde") << "the line's own text is the game's";
  tw.frames(4 * 60);
  ASSERT_EQ(w.message(), nullptr);
  line->setText("Dir fehlen 380 Monde");  // the same press again, long after
  tw.frames(1);
  ASSERT_NE(w.message(), nullptr) << "a second press with the same answer got none";
  tw.frames(4 * 60);
  // written while the shop is away (the locker wears through the same inventory): never said,
  // not when it is written and not when the shop opens again
  shop->setActive(false);
  tw.frames(1);
  line->setText("Mars Skin ausgewählt!");
  tw.frames(2);
  shop->setActive(true);
  tw.frames(1);
  EXPECT_EQ(w.message(), nullptr) << "the shop opened with an answer of another moment";
  // the press that opens the shop and writes its line in one go is answered
  shop->setActive(false);
  tw.frames(1);
  shop->setActive(true);
  line->setText("Skin nicht gekauft");
  tw.frames(1);
  ASSERT_NE(w.message(), nullptr);
  EXPECT_EQ(w.message()->text, "Skin nicht gekauft");
}

TEST(MessageLine, AGreenLineIsGoodNewsAndAnyOtherAPlainAnswer) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [{"name": "Zeile", "components": [{"type": "Text"}, {"type": "MessageLine"}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  Text* line = w.find("Zeile")->getComponent<Text>();
  tw.frames(1);
  struct Case {
    Color color;
    Tone tone;
  };
  const Case cases[] = {{{0, 1, 0, 1}, Tone::Good}, {{1, 0, 0, 1}, Tone::Info}, {{1, 1, 1, 1}, Tone::Info}};
  int n = 0;
  for (const Case& c : cases) {
    line->color = c.color;
    line->setText("Antwort " + std::to_string(++n));
    tw.frames(1);
    ASSERT_NE(w.message(), nullptr);
    EXPECT_EQ(w.message()->tone, c.tone) << w.message()->text;
    tw.frames(1);
  }
}

TEST(WayBack, EscapePressesTheShowingMarkedButtonMadeLast) {
  test::TestWorld tw;
  tw.scene("S", kMenu);
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  tw.frames(1);
  // Three panels have a child called Back, so each is looked up through its parent.
  GameObject* inner = w.find("Inner")->findChild("Back");
  GameObject* over = w.find("Over")->findChild("Back");
  EXPECT_EQ(backButton(w), over) << "the panel over the other one goes back first";
  over->getComponent<Button>()->interactable = false;
  EXPECT_EQ(backButton(w), inner) << "a locked way back is no way back";
  // Now no candidate is left: Over's button is locked, Inner and Hidden are inactive, and Open has
  // no BackKey.
  w.find("Inner")->setActive(false);
  EXPECT_EQ(backButton(w), nullptr) << "a hidden panel's button was chosen";
  EXPECT_FALSE(goBack(w)) << "with nothing to go back to, Escape does nothing";
  over->getComponent<Button>()->interactable = true;
  EXPECT_TRUE(goBack(w));
  // Exactly one press also shows that the goBack that returned false pressed nothing.
  EXPECT_EQ(over->getComponent<Button>()->presses(), 1u) << "Escape presses as a player does";
}

// LatestLabel sits on an object of its own, outside the two lines it shows and hides. The order of
// its list matters, since it settles ties.
constexpr const char* kTwoLines = R"({"objects": [
  {"name": "Skins", "components": [{"type": "Text", "text": ""}]},
  {"name": "Trails", "components": [{"type": "Text", "text": ""}]},
  {"name": "Lines", "components": [{"type": "LatestLabel", "labels": [{"object": "Skins"}, {"object": "Trails"}]}]}]})";

TEST(LatestLabel, OnlyTheLineThatChangedLastShowsAndTextsStayAsTheyAre) {
  test::TestWorld tw;
  tw.scene("S", kTwoLines);
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  GameObject* skins = w.find("Skins");
  GameObject* trails = w.find("Trails");
  skins->getComponent<Text>()->text = "Wähle ein Skin aus!";
  trails->getComponent<Text>()->text = "Particle Auswählen!";
  // Both texts changed before this first frame, so neither is later than the other.
  tw.frames(1);
  EXPECT_TRUE(skins->activeSelf()) << "on a tie the first of the list shows";
  EXPECT_FALSE(trails->activeSelf());
  skins->getComponent<Text>()->text = "Dir fehlen 380 Monde";
  tw.frames(1);
  // Trails is inactive at this point, so a change of text has to be noticed on a hidden label too.
  trails->getComponent<Text>()->text = "Color Particle";
  tw.frames(1);
  EXPECT_FALSE(skins->activeSelf()) << "the shortfall stayed beside a later purchase";
  EXPECT_TRUE(trails->activeSelf());
  EXPECT_EQ(skins->getComponent<Text>()->text, "Dir fehlen 380 Monde") << "the message itself is not ours to change";
  tw.frames(5);
  EXPECT_TRUE(trails->activeSelf()) << "nothing changed, nothing moves";
}

// A field is named as component type, dot, field name, and its value is put between prefix and
// suffix: 20 becomes "+20 px".
TEST(FieldText, ShowsTheFieldOfTheObjectFoundByNameAndFollowsIt) {
  test::TestWorld tw;
  tw.scene("S", R"({"objects": [
    {"name": "Wallet", "components": [{"type": "Text", "text": "x", "fontSize": 20}]},
    {"name": "Shown", "components": [{"type": "Text", "text": ""},
      {"type": "FieldText", "source": "Wallet", "field": "Text.fontSize", "prefix": "+", "suffix": " px"}]},
    {"name": "Wrong", "components": [{"type": "Text", "text": "kept"},
      {"type": "FieldText", "source": "Wallet", "field": "Text.nothing"}]}]})");
  ASSERT_TRUE(tw.load("S")) << tw.lastError;
  World& w = tw.world();
  tw.frames(1);
  EXPECT_EQ(w.find("Shown")->getComponent<Text>()->text, "+20 px");
  w.find("Wallet")->getComponent<Text>()->fontSize = 25;
  tw.frames(1);
  EXPECT_EQ(w.find("Shown")->getComponent<Text>()->text, "+25 px");
  EXPECT_EQ(w.find("Wrong")->getComponent<Text>()->text, "kept") << "a field that is none wrote something";
  bool warned = false;
  // It is enough that one log line contains the field's name; the wording of the warning is left
  // open.
  for (const std::string& l : tw.log.drain()) warned |= l.find("Text.nothing") != std::string::npos;
  EXPECT_TRUE(warned) << "a FieldText naming no field said nothing";
  // the source gone: the label keeps what it showed last
  w.destroy(*w.find("Wallet"));
  // The frame runs with the source destroyed, so FieldText must cope with an object that is no
  // longer there as well as keep its text.
  tw.frames(1);
  EXPECT_EQ(w.find("Shown")->getComponent<Text>()->text, "+25 px");
}

}  // namespace
}  // namespace mv
