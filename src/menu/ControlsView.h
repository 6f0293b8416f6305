// ControlsView.h — the "Steuerung" panel: which keys, touches and gamepad buttons do what. Its
// texts are the scene's; this only shows it in place of the main panel and goes back. Lives on
// the main-menu object "ControlsView".
#pragma once

#include "platform/Platform.h"

namespace mv {

class ControlsView final : public Component {
 public:
  Ref<GameObject> ControlsPanel;  ///< the panel with the bindings
  Ref<GameObject> MenuPanel;      ///< the main panel it stands in for

  void ShowControlsPanel();
  void HideControlsPanel();

  static void describe(TypeBuilder<ControlsView>& t);
};

}  // namespace mv
