// LatestLabel.cpp
#include "platform/ui/LatestLabel.h"

#include "platform/ui/Text.h"

namespace mv {

// Compares each label's text with the one last seen and keeps active only the latest to change.
void LatestLabel::update() {
  // A changed list size resets the memory, so labels count as changed again and the first with a
  // Text wins.
  if (seen_.size() != labels.size()) seen_.assign(labels.size(), std::string("\x01unseen"));
  std::size_t changed = labels.size();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Text* t = labels[i].get() ? labels[i].get()->getComponent<Text>() : nullptr;
    if (!t || t->text == seen_[i]) continue;
    seen_[i] = t->text;
    if (changed == labels.size()) changed = i;
  }
  if (changed < labels.size()) latest_ = changed;
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (GameObject* o = labels[i].get(); o && o->activeSelf() != (i == latest_)) o->setActive(i == latest_);
}

}  // namespace mv
