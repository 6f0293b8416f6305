// ControlsView.cpp — showing and leaving the "Steuerung" panel.
#include "menu/ControlsView.h"

namespace mv {

// Swaps two panels in and out for each other. Each reference is checked separately, so one missing
// panel does not stop the other from switching, and the panel to be shown is activated before its
// counterpart is hidden.
void ControlsView::ShowControlsPanel() {
  if (GameObject* p = ControlsPanel.use()) p->setActive(true);
  if (GameObject* m = MenuPanel.use()) m->setActive(false);
}

void ControlsView::HideControlsPanel() {
  if (GameObject* m = MenuPanel.use()) m->setActive(true);
  if (GameObject* p = ControlsPanel.use()) p->setActive(false);
}

void ControlsView::describe(TypeBuilder<ControlsView>& t) {
  t.field("ControlsPanel", &ControlsView::ControlsPanel)
      .field("MenuPanel", &ControlsView::MenuPanel)
      .op("ShowControlsPanel", &ControlsView::ShowControlsPanel)
      .op("HideControlsPanel", &ControlsView::HideControlsPanel);
}

}  // namespace mv
