// MusicPlayer.h — the game's music, played by its own synthesizer as the sound device asks for it:
// a sequencer steps through a track's bars (a pad holding the chords, a bass, an arpeggio with
// an echo, drums in a run) and a small pool of voices sings them, sample by sample. Nothing is
// rendered ahead, so the first frame never waits for a loop to be made, and a loop's end runs
// into its start like any bar into the next: the voices and the echo simply go on.
//
// Made on the game's thread (all its memory is taken there); render() runs on the device's
// thread and neither allocates nor waits.
#pragma once

#include <array>    // Required for: std::array
#include <cstddef>  // Required for: std::size_t
#include <cstdint>  // Required for: uint8_t, uint32_t
#include <vector>   // Required for: std::vector

#include "platform/audio/Sounds.h"

namespace mv {

class MusicPlayer {
 public:
  /// How quickly the music follows a change of its gain (a pause's quieter music), and how
  /// quickly it fades when it stops or changes track: time constants, seconds.
  static constexpr float kFollowSeconds = 0.12f;
  static constexpr float kStopSeconds = 0.015f;
  static constexpr std::size_t kVoices = 32;

  explicit MusicPlayer(int sampleRate);
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  /// Adds `frames` samples of music into `out`: `want` at `gain` (a change of either is faded).
  /// A track other than the one playing first fades the playing one out, then starts from its
  /// beginning; MusicTrack::None fades out and stops, so the next track starts from the top.
  void render(float* out, std::size_t frames, MusicTrack want, float gain);

  MusicTrack playing() const { return playing_; }
  /// The length of one loop of `track`, in samples (0 for none).
  std::size_t loopLength(MusicTrack track) const;
  /// Voices sounding now.
  std::size_t voices() const;
  int sampleRate() const { return rate_; }

  struct Instrument;  // (Music.cpp)

 private:
  struct Voice {
    const Instrument* inst = nullptr;  // null: a free voice
    float hz = 0.0f;
    float ph1 = 0.0f, ph2 = 0.0f;
    float env = 0.0f;
    float drop = 0.0f;  // what is left of a drum's falling pitch
    float lp = 0.0f;    // the voice's own low-pass
    float lpNoise = 0.0f;
    int stage = 0;      // 1 attack, 2 decay to sustain, 3 release
    long hold = 0;      // samples until the note is let go
  };

  void start(MusicTrack track);
  void stopAll();
  void step(int index);
  void note(uint8_t instrument, float midi, int steps);
  void sing(std::size_t from, std::size_t count);

  int rate_;
  std::vector<Instrument> instruments_;
  std::array<Voice, kVoices> voices_{};
  MusicTrack playing_ = MusicTrack::None;
  float gain_ = 0.0f;   // as heard now, following the target
  float follow_;        // per-sample share of the way to a new gain
  float stopping_;      // the same while fading out to stop or change track
  long stepLength_ = 1;  // samples per sixteenth of the playing track
  long toNextStep_ = 0;
  int step_ = 0;         // the next step to play, within the loop
  uint32_t noise_ = 0x1234567u;

  // the arpeggio's echo: a line long enough for three sixteenths at the slowest track
  std::vector<float> echo_;
  std::size_t echoAt_ = 0, echoLength_ = 1;
  // scratch for one piece of a block: the dry mix and what goes to the echo
  static constexpr std::size_t kPiece = 512;
  std::array<float, kPiece> dry_{}, send_{};
};

}  // namespace mv
