// RewardCode.cpp
#include "shop/RewardCode.h"

#include "inventory/Inventory.h"
#include "inventory/MoneyUI.h"

namespace mv {

void RewardCode::start() {
  if (GameObject* m = MenuPanel.use()) m->setActive(true);
  if (GameObject* p = RewardCodePanel.use()) p->setActive(false);
  moneyUI.reset(componentOf<MoneyUI>("MoneyUI"));
  myInventory.reset(componentOf<Inventory>("Inventory"));
  const Value& cfg = world().config();
  if (const Value* it = cfg.find("rewardCodes"); it && it->isObject()) {
    first_ = (*it)["first"].asString();
    second_ = (*it)["second"].asString();
  }
  if (first_.empty() || second_.empty())
    log("RewardCode: no reward codes in the settings (rewardCodes.first, rewardCodes.second); no code is known");
  while (CodeNumbers.size() < 2) CodeNumbers.push_back(0);
  SaveStore& s = world().store();
  if (!first_.empty()) CodeNumbers[0] = s.read(first_, CodeNumbers[0]);
  if (!second_.empty()) CodeNumbers[1] = s.read(second_, CodeNumbers[1]);
}

void RewardCode::update() {
  SaveStore& s = world().store();
  if (!first_.empty()) s.write(first_, CodeNumbers[0]);
  if (!second_.empty()) s.write(second_, CodeNumbers[1]);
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
  if (!first_.empty() && code == first_) {
    Inventory* inv = myInventory.use();
    if (!inv || !inv->season1Pass()) return answer("Du besitzt nicht den alten Season Pass!", false);
    if (CodeNumbers[0] >= 1) return answer("Code bereits eingelöst!", false);
    CodeNumbers[0] = CodeNumbers[0] + 1;
    answer("Code eingelöst! Glückwunsch, du erhählst 50 Sonnen.", true);
    if (MoneyUI* m = moneyUI.use()) m->addSonnen(50);
  } else if (!second_.empty() && code == second_) {
    if (CodeNumbers[1] >= 1) return answer("Code bereits eingelöst!", false);
    CodeNumbers[1] = CodeNumbers[1] + 1;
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
      .field("CodeNumbers", &RewardCode::CodeNumbers)
      .state("moneyUI", &RewardCode::moneyUI)
      .state("myInventory", &RewardCode::myInventory)
      .op("RewardButton", &RewardCode::RewardButton)
      .op("ShowRewardCodePanel", &RewardCode::ShowRewardCodePanel)
      .op("BackButton", &RewardCode::BackButton);
}

}  // namespace mv
