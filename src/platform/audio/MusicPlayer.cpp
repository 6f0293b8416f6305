// MusicPlayer.cpp — the two tracks and the voices that play them.
//
// The menu's track: A minor at 96 beats a minute, eight bars (20 s) — a slow pad, a soft bass
// and a plucked arpeggio through an echo, a bell now and then. The run's: D minor at 128, eight
// bars (15 s) — a plucky bass in eighths, four-to-the-floor drums with hats, a square-wave
// arpeggio in sixteenths and a quiet pad under it all, so no moment is ever silent.
#include "platform/audio/MusicPlayer.h"

#include <algorithm>  // Required for: std::min(), std::max(), std::fill()
#include <cmath>      // Required for: std::exp(), std::lround(), std::sin()

#include "platform/audio/SynthParts.h"

namespace mv {

namespace {

using synth::kTwoPi;
using synth::noteHz;

enum class Wave : uint8_t { Sine, Warm, TriPair, Saw, Square, Bell, Kick, Snare, Hat };

/// A sine from a table (the voices need many of them a second), phase in [0, 1).
struct SineTable {
  static constexpr int kSize = 1024;
  std::array<float, kSize + 1> v{};
  SineTable() {
    for (int i = 0; i <= kSize; ++i) v[static_cast<std::size_t>(i)] = std::sin(kTwoPi * static_cast<float>(i) / kSize);
  }
  float operator()(float phase) const {
    const float x = phase * kSize;
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    const std::size_t k = static_cast<std::size_t>(i & (kSize - 1));
    return v[k] + (v[k + 1] - v[k]) * f;
  }
};
const SineTable& sine() {
  static const SineTable table;
  return table;
}

float wrap(float p) { return p - static_cast<float>(static_cast<int>(p)); }

enum Inst : uint8_t { kPad, kPadRun, kBassSoft, kBassPluck, kPluck, kLead, kKick, kSnare, kHat, kHatSoft, kBell, kInstCount };

/// One bar: the bass's root and the pad's four notes (MIDI numbers).
struct Bar {
  float root;
  float pad[4];
};

struct TrackDef {
  float bpm;
  int bars;
  const Bar* chords;
  // sixteen steps a bar. bass: R a long root, r a short one, o its octave, f its fifth;
  // arp: 0-3 the pad's notes, 4-7 the same an octave up; drums: x a hit, o a soft one
  const char* bass;
  const char* arp;
  const char* kick;
  const char* snare;
  const char* snareLastBar;
  const char* hat;
  const char* bell;  // on every other bar
  uint8_t pad, bassInst, arpInst;
  int bassLong, bassShort, arpLength;
  float arpUp;  // semitones above the pad
};

constexpr Bar kMenuBars[] = {
    {45, {57, 60, 64, 71}},  // Am9
    {41, {53, 57, 60, 64}},  // Fmaj7
    {48, {55, 60, 62, 64}},  // C add9
    {43, {55, 59, 62, 64}},  // G6
    {45, {57, 60, 64, 69}},  // Am
    {41, {53, 57, 60, 64}},  // Fmaj7
    {50, {57, 60, 62, 65}},  // Dm7
    {40, {52, 57, 59, 64}},  // Esus4, back to Am
};
constexpr Bar kRunBars[] = {
    {38, {57, 62, 65, 69}},  // Dm
    {34, {58, 62, 65, 70}},  // Bb
    {41, {57, 60, 65, 69}},  // F
    {36, {55, 60, 64, 67}},  // C
    {38, {57, 62, 65, 69}},  // Dm
    {34, {58, 62, 65, 70}},  // Bb
    {43, {55, 58, 62, 67}},  // Gm
    {33, {57, 61, 64, 69}},  // A, back to Dm
};

constexpr TrackDef kMenu{96, 8, kMenuBars,
                         "R.........r...f.", "0.1.2.3.4.3.2.1.", "................", "................",
                         "................", "................", "......x.........", kPad, kBassSoft, kPluck, 10, 3, 3, 12};
constexpr TrackDef kRun{128, 8, kRunBars,
                        "r.r.o.r.r.r.o.f.", "0123423101234321", "x...x...x...x...", "....x.......x...",
                        "....x.......xoxx", "o.x.o.x.o.x.o.xo", "................", kPadRun, kBassPluck, kLead, 2, 2, 1, 12};

const TrackDef* defOf(MusicTrack t) {
  switch (t) {
    case MusicTrack::Menu: return &kMenu;
    case MusicTrack::Run: return &kRun;
    case MusicTrack::None: break;
  }
  return nullptr;
}

long stepLengthOf(const TrackDef& d, int rate) {
  return std::max(1L, std::lround(static_cast<double>(rate) * 60.0 / d.bpm / 4.0));
}

}  // namespace

struct MusicPlayer::Instrument {
  Wave wave;
  float attack, decay, sustain, release;  ///< seconds, seconds, level, seconds
  float gain;
  float detune;   ///< the pad's second oscillator, as a ratio above 1
  float cutoff;   ///< Hz of the voice's low-pass; 0: none
  bool echo;      ///< goes through the echo too
  float fixedHz;  ///< drums: their own pitch
  // worked out for the device's rate
  float attackStep = 1.0f, decayCoef = 0.0f, releaseCoef = 0.0f, lpCoef = 1.0f, dropCoef = 0.0f;
};

MusicPlayer::MusicPlayer(int sampleRate)
    : rate_(std::max(sampleRate, 8000)),
      follow_(1.0f - std::exp(-1.0f / (kFollowSeconds * static_cast<float>(rate_)))),
      stopping_(1.0f - std::exp(-1.0f / (kStopSeconds * static_cast<float>(rate_)))) {
  sine();  // made here, on the game's thread
  const auto r = static_cast<float>(rate_);
  instruments_ = {
      {Wave::TriPair, 0.6f, 1.0f, 1.0f, 1.1f, 0.05f, 1.004f, 1600.0f, false, 0.0f},    // kPad
      {Wave::TriPair, 0.25f, 1.0f, 1.0f, 0.6f, 0.032f, 1.005f, 2000.0f, false, 0.0f},  // kPadRun
      {Wave::Warm, 0.012f, 0.8f, 0.55f, 0.3f, 0.2f, 1.0f, 900.0f, false, 0.0f},        // kBassSoft
      {Wave::Saw, 0.003f, 0.12f, 0.4f, 0.06f, 0.17f, 1.0f, 650.0f, false, 0.0f},       // kBassPluck
      {Wave::Warm, 0.002f, 0.32f, 0.0f, 0.2f, 0.085f, 1.0f, 0.0f, true, 0.0f},         // kPluck
      {Wave::Square, 0.002f, 0.1f, 0.25f, 0.05f, 0.03f, 1.0f, 2600.0f, true, 0.0f},    // kLead
      {Wave::Kick, 0.001f, 0.16f, 0.0f, 0.05f, 0.42f, 1.0f, 0.0f, false, 48.0f},       // kKick
      {Wave::Snare, 0.001f, 0.09f, 0.0f, 0.05f, 0.14f, 1.0f, 0.0f, false, 185.0f},     // kSnare
      {Wave::Hat, 0.001f, 0.035f, 0.0f, 0.02f, 0.05f, 1.0f, 0.0f, false, 0.0f},        // kHat
      {Wave::Hat, 0.001f, 0.02f, 0.0f, 0.015f, 0.025f, 1.0f, 0.0f, false, 0.0f},       // kHatSoft
      {Wave::Bell, 0.002f, 0.9f, 0.0f, 0.4f, 0.045f, 1.0f, 0.0f, true, 0.0f},          // kBell
  };
  for (Instrument& i : instruments_) {
    i.attackStep = 1.0f / std::max(1.0f, i.attack * r);
    i.decayCoef = std::exp(-1.0f / std::max(1.0f, i.decay * r));
    i.releaseCoef = std::exp(-1.0f / std::max(1.0f, i.release * r));
    i.lpCoef = i.cutoff > 0.0f ? 1.0f - std::exp(-kTwoPi * i.cutoff / r) : 1.0f;
    i.dropCoef = std::exp(-1.0f / (0.03f * r));  // a kick's pitch falls within some 30 ms
  }
  // three sixteenths of the slowest track
  echoLength_ = static_cast<std::size_t>(3 * std::max(stepLengthOf(kMenu, rate_), stepLengthOf(kRun, rate_)));
  echo_.assign(echoLength_ + 1, 0.0f);
}

MusicPlayer::~MusicPlayer() = default;

std::size_t MusicPlayer::loopLength(MusicTrack track) const {
  const TrackDef* d = defOf(track);
  return d ? static_cast<std::size_t>(stepLengthOf(*d, rate_) * d->bars * 16) : 0;
}

std::size_t MusicPlayer::voices() const {
  std::size_t n = 0;
  for (const Voice& v : voices_) n += v.inst ? 1 : 0;
  return n;
}

void MusicPlayer::stopAll() {
  for (Voice& v : voices_) v.inst = nullptr;
  std::fill(echo_.begin(), echo_.end(), 0.0f);
}

void MusicPlayer::start(MusicTrack track) {
  stopAll();
  playing_ = track;
  const TrackDef* d = defOf(track);
  if (!d) return;
  stepLength_ = stepLengthOf(*d, rate_);
  echoLength_ = static_cast<std::size_t>(3 * stepLength_);
  echoAt_ = 0;
  step_ = 0;
  toNextStep_ = 0;  // the first step sounds at once
  noise_ = 0x1234567u;  // the same every time it starts: a restart sounds as the first start did
}

void MusicPlayer::note(uint8_t instrument, float midi, int steps) {
  const Instrument* inst = &instruments_[instrument];
  // a free voice, else the quietest
  Voice* v = &voices_[0];
  for (Voice& c : voices_) {
    if (!c.inst) {
      v = &c;
      break;
    }
    if (c.env < v->env) v = &c;
  }
  *v = {};
  v->inst = inst;
  v->hz = inst->fixedHz > 0.0f ? inst->fixedHz : noteHz(midi);
  v->stage = 1;
  v->drop = 1.0f;
  v->hold = static_cast<long>(steps) * stepLength_;
}

void MusicPlayer::step(int index) {
  const TrackDef& d = *defOf(playing_);
  const int bar = index / 16, s = index % 16;
  const Bar& chord = d.chords[bar];
  if (s == 0)
    for (float n : chord.pad) note(d.pad, n, 16);
  switch (d.bass[s]) {
    case 'R': note(d.bassInst, chord.root, d.bassLong); break;
    case 'r': note(d.bassInst, chord.root, d.bassShort); break;
    case 'o': note(d.bassInst, chord.root + 12.0f, d.bassShort); break;
    case 'f': note(d.bassInst, chord.root + 7.0f, d.bassShort); break;
    default: break;
  }
  if (const char a = d.arp[s]; a >= '0' && a <= '7') {
    const int k = a - '0';
    note(d.arpInst, chord.pad[k % 4] + d.arpUp + 12.0f * static_cast<float>(k / 4), d.arpLength);
  }
  if (d.kick[s] == 'x') note(kKick, 0.0f, 1);
  const char* snare = bar == d.bars - 1 ? d.snareLastBar : d.snare;
  if (snare[s] == 'x' || snare[s] == 'o') note(kSnare, 0.0f, 1);
  if (d.hat[s] == 'x') note(kHat, 0.0f, 1);
  if (d.hat[s] == 'o') note(kHatSoft, 0.0f, 1);
  if (d.bell[s] == 'x' && bar % 2 == 1) note(kBell, chord.pad[3] + 24.0f, 8);
}

void MusicPlayer::sing(std::size_t from, std::size_t count) {
  const SineTable& sin = sine();
  const float inv = 1.0f / static_cast<float>(rate_);
  for (Voice& v : voices_) {
    if (!v.inst) continue;
    const Instrument& in = *v.inst;
    const float inc1 = v.hz * inv, inc2 = v.hz * in.detune * inv;
    for (std::size_t i = from; i < from + count; ++i) {
      switch (v.stage) {
        case 1:
          v.env += in.attackStep;
          if (v.env >= 1.0f) {
            v.env = 1.0f;
            v.stage = 2;
          }
          break;
        case 2: v.env = in.sustain + (v.env - in.sustain) * in.decayCoef; break;
        default: v.env *= in.releaseCoef; break;
      }
      if (--v.hold <= 0 && v.stage != 3) v.stage = 3;
      if ((v.stage == 3 || in.sustain == 0.0f) && v.env < 1e-3f && v.stage != 1) {
        v.inst = nullptr;
        break;
      }
      float x = 0.0f;
      switch (in.wave) {
        case Wave::Sine: x = sin(v.ph1); break;
        case Wave::Warm: x = sin(v.ph1) + 0.3f * sin(wrap(v.ph1 * 2.0f)); break;
        case Wave::TriPair: x = 0.5f * (synth::triangle(v.ph1) + synth::triangle(v.ph2)); break;
        case Wave::Saw: x = 2.0f * v.ph1 - 1.0f; break;
        case Wave::Square: x = v.ph1 < 0.3f ? 0.7f : -0.3f; break;
        case Wave::Bell: x = sin(v.ph1) + 0.35f * sin(wrap(v.ph1 * 2.0f)) + 0.12f * sin(wrap(v.ph1 * 3.0f)); break;
        case Wave::Kick:
          x = sin(v.ph1);
          v.drop *= in.dropCoef;
          break;
        case Wave::Snare:
        case Wave::Hat: {
          noise_ ^= noise_ << 13;
          noise_ ^= noise_ >> 17;
          noise_ ^= noise_ << 5;
          const float n = static_cast<float>(noise_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
          v.lpNoise += (in.wave == Wave::Hat ? 0.25f : 0.1f) * (n - v.lpNoise);
          x = n - v.lpNoise;  // what the low-pass leaves out: the hiss
          if (in.wave == Wave::Snare) x = 0.7f * x + 0.5f * sin(v.ph1);
          break;
        }
      }
      v.ph1 = wrap(v.ph1 + (in.wave == Wave::Kick ? inc1 * (1.0f + 2.5f * v.drop) : inc1));
      v.ph2 = wrap(v.ph2 + inc2);
      if (in.cutoff > 0.0f) {
        v.lp += in.lpCoef * (x - v.lp);
        x = v.lp;
      }
      const float s = x * v.env * in.gain;
      dry_[i] += s;
      if (in.echo) send_[i] += s;
    }
  }
}

void MusicPlayer::render(float* out, std::size_t frames, MusicTrack want, float gain) {
  for (std::size_t done = 0; done < frames;) {
    const std::size_t piece = std::min(kPiece, frames - done);
    // a change of track waits until the last one has faded out
    if (playing_ != want && (gain_ < 1e-4f || playing_ == MusicTrack::None)) {
      if (want == MusicTrack::None) {
        stopAll();
        playing_ = MusicTrack::None;
      } else {
        start(want);
      }
    }
    if (playing_ == MusicTrack::None) {
      gain_ = 0.0f;
      done += piece;
      continue;
    }
    std::fill(dry_.begin(), dry_.begin() + static_cast<std::ptrdiff_t>(piece), 0.0f);
    std::fill(send_.begin(), send_.begin() + static_cast<std::ptrdiff_t>(piece), 0.0f);
    const TrackDef& d = *defOf(playing_);
    // the steps that begin within this piece, each at its own sample
    for (std::size_t at = 0; at < piece;) {
      if (toNextStep_ <= 0) {
        step(step_);
        step_ = (step_ + 1) % (d.bars * 16);
        toNextStep_ = stepLength_;
      }
      const std::size_t run = std::min<std::size_t>(piece - at, static_cast<std::size_t>(toNextStep_));
      sing(at, run);
      at += run;
      toNextStep_ -= static_cast<long>(run);
    }
    const float target = playing_ == want ? gain : 0.0f;
    const float k = playing_ == want ? follow_ : stopping_;
    for (std::size_t i = 0; i < piece; ++i) {
      const float delayed = echo_[echoAt_];
      echo_[echoAt_] = send_[i] + delayed * 0.32f;
      if (++echoAt_ >= echoLength_) echoAt_ = 0;
      gain_ += (target - gain_) * k;
      out[done + i] += (dry_[i] + 0.3f * delayed) * gain_;
    }
    done += piece;
  }
}

}  // namespace mv
