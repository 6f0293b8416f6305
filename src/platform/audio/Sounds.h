// Sounds.h — the game's sound effects by name: "shot", "hit", "explosion", "pickup", "purchase",
// "gameover", "click". The service itself is silent and only keeps what was played (tests, the
// headless runner); a backend that makes noise (the SDL device) derives from it and is told
// each effect that passed the name check and the mute switch. Beside the effects it carries
// what the front end adds — the effects' flourishes and the scenes' music — which the record
// never sees.
#pragma once

#include <array>        // Required for: std::array
#include <cstddef>      // Required for: std::size_t
#include <cstdint>      // Required for: uint8_t
#include <functional>   // Required for: std::function
#include <memory>       // Required for: std::unique_ptr
#include <optional>     // Required for: std::optional
#include <string>       // Required for: std::string
#include <string_view>  // Required for: std::string_view
#include <vector>       // Required for: std::vector

namespace mv {

class World;

enum class Effect : uint8_t { Shot, Hit, Explosion, Pickup, Purchase, GameOver, Click };
inline constexpr std::size_t kEffectCount = 7;

/// The sounds of what the effects show (a burst, a planet breaking, a sparkle, a boost begun or
/// over, a fanfare, a rising level, coins): heard on the device beside the pictures, never kept
/// in the record, which stays what the game itself played.
enum class Flourish : uint8_t { Burst, Shatter, Sparkle, BoostUp, BoostDown, Fanfare, LevelUp, Coin };
inline constexpr std::size_t kFlourishCount = 8;

/// The music a scene plays (its Music component, platform/audio/SceneMusic.h).
enum class MusicTrack : uint8_t { None, Menu, Run };

/// The name scripts and game code use for an effect ("gameover" for Effect::GameOver).
std::string_view effectName(Effect e);
/// The effect of that name; none for an unknown name.
std::optional<Effect> findEffect(std::string_view name);
/// Every effect's name, for messages: "shot, hit, …".
std::string effectNames();

class Sounds {
 public:
  using LogFn = std::function<void(std::string_view)>;

  /// `log` receives the warnings (an unknown effect name); none: standard error.
  explicit Sounds(LogFn log = {});
  virtual ~Sounds() = default;
  Sounds(const Sounds&) = delete;
  Sounds& operator=(const Sounds&) = delete;

  /// Plays an effect by name. An unknown name writes one warning line (once per name) and
  /// plays nothing; while muted nothing plays and nothing is kept.
  void play(std::string_view effect);
  void play(Effect effect);

  /// Muting also silences whatever is still sounding.
  void setMuted(bool muted);
  bool muted() const { return muted_; }

  /// A flourish of the effects, heard unless muted; it never enters the record.
  void flourish(Flourish f) {
    if (!muted_) onFlourish(f);
  }
  /// The music to play, and whether quietly (a paused run: time stands). Neither is recorded.
  /// While muted it is silent; unmuted, it starts again.
  void setMusic(MusicTrack track, bool quiet);
  MusicTrack music() const { return music_; }
  bool musicQuiet() const { return musicQuiet_; }
  /// A moment to spare between frames: a backend makes a bit of what it made lazily (the
  /// device's flourishes). Nothing for the silent service.
  virtual void prepare() {}

  /// How loud the music and the effects sound, each from 0 (silent) to 1 (full); values
  /// outside are clamped. Neither changes what is kept in the record.
  void setVolumes(float music, float effects);
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }

  /// The effects played, oldest first (at most the last kHistory; older ones are counted in
  /// `dropped()`), and how often each was played in all.
  const std::vector<Effect>& history() const { return history_; }
  std::size_t dropped() const { return dropped_; }
  std::size_t count(Effect e) const { return counts_[static_cast<std::size_t>(e)]; }
  /// The history as names separated by spaces ("shot shot hit"); empty if nothing played.
  std::string describe() const;

  static constexpr std::size_t kHistory = 1 << 16;

  /// The silent service: keeps the record and nothing else.
  static std::unique_ptr<Sounds> recording(LogFn log = {});

 protected:
  /// An effect passed the checks: a backend starts it here (the record is already kept).
  virtual void onPlay(Effect) {}
  /// The mute switch changed.
  virtual void onMuted(bool) {}
  /// The volumes changed (already clamped to 0..1).
  virtual void onVolumes(float /*music*/, float /*effects*/) {}
  /// A flourish passed the mute switch.
  virtual void onFlourish(Flourish) {}
  /// The music asked for changed (music(), musicQuiet()).
  virtual void onMusic() {}
  void warn(std::string_view line) const;

 private:
  LogFn log_;
  bool muted_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  MusicTrack music_ = MusicTrack::None;
  bool musicQuiet_ = false;
  std::vector<Effect> history_;
  std::size_t dropped_ = 0;
  std::array<std::size_t, kEffectCount> counts_{};
  std::vector<std::string> warned_;  // unknown names already said
};

/// Plays `effect` on the world's sound service; silent when it has none.
void playSound(World& world, std::string_view effect);

}  // namespace mv
