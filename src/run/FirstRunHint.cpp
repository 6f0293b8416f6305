// FirstRunHint.cpp — showing the first flight's hint until the first steering input.
#include "run/FirstRunHint.h"

#include "platform/ui/Panel.h"

namespace mv {

void FirstRunHint::start() {
  // read once: a player who has steered before sees nothing, and the hint costs no more frames
  if (world().store().read(SaveKey, 0) == 1) done();
}

void FirstRunHint::update() {
  // the keys, a pad or the stick: whatever steers moves one of the two axes
  const Input& in = world().input();
  if (in.axis(Axis::Keyboard) != 0.0f || in.axis(Axis::Touch) != 0.0f) {
    world().store().write(SaveKey, 1);
    done();
    return;
  }
  if (GameObject* card = Hinweis.use()) card->setActive(!otherPanelShows());
}

void FirstRunHint::done() {
  if (GameObject* card = Hinweis.use()) card->setActive(false);
  gameObject().setActive(false);
}

bool FirstRunHint::otherPanelShows() {
  const GameObject* card = Hinweis.get();
  // asked every frame; the answer changes only when an object is made, destroyed, shown or hidden
  if (panelsEpoch_ == world().activityEpoch() && panelsCard_ == card) return panelsShow_;
  panelsEpoch_ = world().activityEpoch();
  panelsCard_ = card;
  panelsShow_ = false;
  for (GameObject* o : world().objectsOfType(world().registry().find<Panel>()))
    if (o != card && !o->destroyed() && o->activeInHierarchy()) {
      panelsShow_ = true;
      break;
    }
  return panelsShow_;
}

void FirstRunHint::describe(TypeBuilder<FirstRunHint>& t) {
  t.field("Hinweis", &FirstRunHint::Hinweis).field("SaveKey", &FirstRunHint::SaveKey);
}

}  // namespace mv
