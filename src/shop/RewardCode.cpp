// RewardCode.cpp
#include "shop/RewardCode.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"

namespace mv {

// Checks a typed code against the two configured ones and pays each out once. The start reads the
// codes and opens a profile count under each code's own text; RewardButton compares the entry,
// raises the count, writes the answer and pays the wallet. The update saves the counts. The
// property CodeNumbers reads and writes the same counts, and falls back on own_ where a code has
// none.
void RewardCode::start() {
  if (GameObject* m = MenuPanel.use()) m->setActive(true);
  if (GameObject* p = RewardCodePanel.use()) p->setActive(false);
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));  // by name: each scene's wallet
  myInventory.reset(componentOf<Inventory>("Inventory"));  // by name: the persistent "Inventory" carries it
  const Value& cfg = world().config();
  if (const Value* it = cfg.find("rewardCodes"); it && it->isObject()) {  // a setting, not an object
    first_ = (*it)["first"].asString();
    second_ = (*it)["second"].asString();
  }
  if (first_.empty() || second_.empty())
    log("RewardCode: no reward codes in the settings (rewardCodes.first, rewardCodes.second); no code is known");
  while (own_.size() < 2) own_.push_back(0);
  const std::string* codes[2] = {&first_, &second_};
  for (int i = 0; i < 2; ++i) {
    // The code's text is the key of its count, so an empty code gets none and its slot in counts_
    // stays empty.
    if (codes[i]->empty()) continue;
    // own_ has been padded to two entries by now, so own_[i] exists even when the scene set a
    // shorter list.
    counts_[i].emplace(*codes[i], own_[i]);
    counts_[i]->join(profileOf(world()));
    counts_[i]->load(world().store());
  }
}

void RewardCode::update() {
  for (const std::optional<CountView>& c : counts_)
    if (c) c->save(world().store());
}

// Starts from own_ and lets each live count replace its entry: with own_ at {0, 0} and only the
// first code redeemed, the result is {1, 0}. Entries past the second come back as they were set.
std::vector<int32_t> RewardCode::codeNumbers() const {
  std::vector<int32_t> numbers = own_;
  for (std::size_t i = 0; i < 2 && i < numbers.size(); ++i)
    if (counts_[i]) numbers[i] = counts_[i]->value();
  return numbers;
}

void RewardCode::setCodeNumbers(std::vector<int32_t> numbers) {
  own_ = std::move(numbers);
  if (!counts_[0] && !counts_[1]) return;  // not started: the start reads them
  while (own_.size() < 2) own_.push_back(0);
  // The list has been padded with zeros, so setting {1} also puts the second code's count to 0.
  for (std::size_t i = 0; i < 2; ++i)
    if (counts_[i]) counts_[i]->set(own_[i]);
}

void RewardCode::answer(const std::string& text, bool good) {
  if (Text* t = OutputText.use()) {
    t->setText(text);
    t->color = good ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
  }
}

void RewardCode::RewardButton() {
  const Text* entry = CodeText.use();
  const std::string code = entry ? entry->text : std::string();
  log(code);
  // The test for an empty code keeps a blank entry from matching an unset one, and it guards
  // counts_[0], which the start makes only for a code that is not empty. If both codes had the
  // same text, this branch would win.
  if (!first_.empty() && code == first_) {
    Inventory* inv = myInventory.use();
    // The pass is asked for before the count is touched, so this refusal does not use up the code.
    // The second code needs no pass.
    if (!inv || !inv->season1Pass()) return answer("Du besitzt nicht den alten Season Pass!", false);
    if (counts_[0]->value() >= 1) return answer("Code bereits eingelöst!", false);
    counts_[0]->add(1);
    answer("Code eingelöst! Glückwunsch, du erhählst 50 Sonnen.", true);
    if (MoneyUI* m = moneyUI.use()) m->addSonnen(50);
  } else if (!second_.empty() && code == second_) {
    if (counts_[1]->value() >= 1) return answer("Code bereits eingelöst!", false);
    counts_[1]->add(1);
    answer("Code " + second_ + " eingelöst! Glückwunsch, du erhählst 100 Monde.", true);
    if (MoneyUI* m = moneyUI.use()) m->addMonde(100);
  } else {
    answer("Code nicht vorhanden oder bereits abgelaufen!", false);
  }
}

void RewardCode::ShowRewardCodePanel() {
  if (GameObject* p = RewardCodePanel.use()) p->setActive(true);
  if (GameObject* m = MenuPanel.use()) m->setActive(false);
}

void RewardCode::BackButton() {
  if (GameObject* m = MenuPanel.use()) m->setActive(true);
  if (GameObject* p = RewardCodePanel.use()) p->setActive(false);
}

void RewardCode::describe(TypeBuilder<RewardCode>& t) {
  t.field("CodeText", &RewardCode::CodeText)
      .field("OutputText", &RewardCode::OutputText)
      .field("RewardCodePanel", &RewardCode::RewardCodePanel)
      .field("MenuPanel", &RewardCode::MenuPanel)
      .property("CodeNumbers", &RewardCode::codeNumbers, &RewardCode::setCodeNumbers, true)
      .state("moneyUI", &RewardCode::moneyUI)
      .state("myInventory", &RewardCode::myInventory)
      .op("RewardButton", &RewardCode::RewardButton)
      .op("ShowRewardCodePanel", &RewardCode::ShowRewardCodePanel)
      .op("BackButton", &RewardCode::BackButton);
}

}  // namespace mv
