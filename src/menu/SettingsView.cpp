// SettingsView.cpp — the settings panel's rows and what they change.
#include "menu/SettingsView.h"

#include <string>  // Required for: std::string, std::to_string()

#include "menu/MenuFace.h"

namespace mv {

namespace {

// Shows the front end's preferences as labelled rows and turns each row's operation into one
// change of a preference. The operations write to Preferences and leave the labels alone. update()
// compares the current values with the ones it last wrote out and rewrites the rows when they
// differ. Without preferences in the world, both the changes and the labels are skipped, while the
// panel still opens and closes.
std::string percent(const char* what, int value) { return std::string(what) + ": " + std::to_string(value) + " %"; }
std::string onOff(const char* what, bool on) { return std::string(what) + (on ? ": an" : ": aus"); }

}  // namespace

Preferences* SettingsView::preferences() { return world().preferences(); }

void SettingsView::ShowSettingsPanel() {
  if (GameObject* p = SettingsPanel.use()) p->setActive(true);
  if (GameObject* m = MenuPanel.use()) m->setActive(false);
  update();  // the rows say their state from the first frame the panel shows
}

void SettingsView::HideSettingsPanel() {
  if (GameObject* m = MenuPanel.use()) m->setActive(true);
  if (GameObject* p = SettingsPanel.use()) p->setActive(false);
}

// The step is taken from the stored value, so 80 becomes 70. No bound is applied here: from 0 the
// setter is handed a negative number.
void SettingsView::MusikLeiser() {
  if (Preferences* p = preferences()) p->setMusicVolume(p->values().musicVolume - Preferences::kVolumeStep);
}
void SettingsView::MusikLauter() {
  if (Preferences* p = preferences()) p->setMusicVolume(p->values().musicVolume + Preferences::kVolumeStep);
}
void SettingsView::EffekteLeiser() {
  if (Preferences* p = preferences()) p->setEffectsVolume(p->values().effectsVolume - Preferences::kVolumeStep);
}
void SettingsView::EffekteLauter() {
  if (Preferences* p = preferences()) p->setEffectsVolume(p->values().effectsVolume + Preferences::kVolumeStep);
}
void SettingsView::TonUmschalten() {
  if (Preferences* p = preferences()) p->setMuted(!p->values().muted);
}
void SettingsView::ErinnerungenUmschalten() {
  if (Preferences* p = preferences()) p->setReminders(!p->values().reminders);
}
void SettingsView::VollbildUmschalten() {
  // Asked again here although update() hides the row, so the operation changes nothing where
  // fullscreen is not offered.
  if (Preferences* p = preferences(); p && p->fullscreenOffered()) p->setFullscreen(!p->values().fullscreen);
}

void SettingsView::update() {
  const Preferences* p = preferences();
  if (!p) return;
  const Preferences::Values& v = p->values();
  // shown_ is empty until the first pass, which therefore writes the rows. The offer is compared
  // beside the values because the fullscreen row's visibility hangs on it even when no value has
  // changed.
  if (shown_ && shown_->first == v && shown_->second == p->fullscreenOffered()) return;
  shown_.emplace(v, p->fullscreenOffered());
  face::setText(MusikAnzeige.get(), percent("Musik", v.musicVolume));
  face::setText(EffekteAnzeige.get(), percent("Effekte", v.effectsVolume));
  // The row speaks of sound and the value of muting, hence the negation: muted set to true reads
  // "Ton: aus".
  face::setText(TonButton.get(), onOff("Ton", !v.muted));
  face::setText(ErinnerungenButton.get(), onOff("Erinnerungen", v.reminders));
  face::setText(VollbildButton.get(), onOff("Vollbild", v.fullscreen));
  // a page leaves fullscreen to the browser: no row there that would do nothing
  if (GameObject* f = VollbildButton.get(); f && f->activeSelf() != p->fullscreenOffered())
    f->setActive(p->fullscreenOffered());
}

// shown_ is not registered: it only mirrors Preferences, and update() fills it again from there.
void SettingsView::describe(TypeBuilder<SettingsView>& t) {
  t.field("SettingsPanel", &SettingsView::SettingsPanel)
      .field("MenuPanel", &SettingsView::MenuPanel)
      .field("MusikAnzeige", &SettingsView::MusikAnzeige)
      .field("EffekteAnzeige", &SettingsView::EffekteAnzeige)
      .field("TonButton", &SettingsView::TonButton)
      .field("ErinnerungenButton", &SettingsView::ErinnerungenButton)
      .field("VollbildButton", &SettingsView::VollbildButton)
      .op("ShowSettingsPanel", &SettingsView::ShowSettingsPanel)
      .op("HideSettingsPanel", &SettingsView::HideSettingsPanel)
      .op("MusikLeiser", &SettingsView::MusikLeiser)
      .op("MusikLauter", &SettingsView::MusikLauter)
      .op("EffekteLeiser", &SettingsView::EffekteLeiser)
      .op("EffekteLauter", &SettingsView::EffekteLauter)
      .op("TonUmschalten", &SettingsView::TonUmschalten)
      .op("ErinnerungenUmschalten", &SettingsView::ErinnerungenUmschalten)
      .op("VollbildUmschalten", &SettingsView::VollbildUmschalten);
}

}  // namespace mv
