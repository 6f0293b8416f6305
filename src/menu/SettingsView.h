// SettingsView.h — the "Einstellungen" panel: the music's and the effects' volume in steps of
// 10 %, the sound on or off, the reminders on or off and, where the front end can switch it,
// fullscreen. Each row says its state in its own label. The values are the front end's
// Preferences (World::preferences()), which the window applies and remembers; this view only
// changes them and shows them. Lives on the main-menu object "SettingsView".
#pragma once

#include <optional>  // Required for: std::optional
#include <utility>   // Required for: std::pair

#include "platform/Platform.h"
#include "platform/ui/Preferences.h"

namespace mv {

class SettingsView final : public Component {
 public:
  Ref<GameObject> SettingsPanel;           ///< the panel with the rows
  Ref<GameObject> MenuPanel;               ///< the main panel it stands in for
  Ref<GameObject> MusikAnzeige;            ///< "Musik: 80 %"
  Ref<GameObject> EffekteAnzeige;          ///< "Effekte: 80 %"
  Ref<GameObject> TonButton;               ///< "Ton: an" / "Ton: aus"
  Ref<GameObject> ErinnerungenButton;      ///< "Erinnerungen: an" / "Erinnerungen: aus"
  Ref<GameObject> VollbildButton;          ///< "Vollbild: an" / "Vollbild: aus"; hidden where it cannot work

  void ShowSettingsPanel();
  void HideSettingsPanel();
  void MusikLeiser();
  void MusikLauter();
  void EffekteLeiser();
  void EffekteLauter();
  void TonUmschalten();
  void ErinnerungenUmschalten();
  void VollbildUmschalten();

  /// The labels follow the values, whoever changed them (M, F11, the window's own fullscreen).
  void update() override;

  static void describe(TypeBuilder<SettingsView>& t);

 private:
  Preferences* preferences();
  // what the labels say now, so a frame with nothing changed formats nothing
  std::optional<std::pair<Preferences::Values, bool>> shown_;
};

}  // namespace mv
