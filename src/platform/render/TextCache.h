// TextCache.h — labels as coverage masks: the fonts (DejaVu Sans, regular and bold), one mask
// per text, size, weight and wrap width, made once and then copied; measuring and fitting.
#pragma once

#include <cstdint>        // Required for: uint8_t
#include <filesystem>     // Required for: std::filesystem::path
#include <string>         // Required for: std::string
#include <unordered_map>  // Required for: std::unordered_map
#include <utility>        // Required for: std::pair
#include <vector>         // Required for: std::vector

#include "platform/render/Canvas.h"
#include "platform/render/Warnings.h"

typedef struct _TTF_Font TTF_Font;

namespace mv {

struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;
};

class TextCache {
 public:
  TextCache(std::filesystem::path fontDir, Warnings& warnings) : fontDir_(std::move(fontDir)), warnings_(warnings) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// Whether the fonts could be opened (tries on first use, warns once when not).
  bool ready();
  /// The label's mask (null for an empty text or without fonts). `wrap` > 0 breaks lines at
  /// that many pixels, centred; 0 breaks only at '\n'.
  const Mask* mask(const std::string& s, int px, bool bold, int wrap = 0);
  /// Width and height in pixels (estimated when no font is there).
  std::pair<int, int> measure(const std::string& s, int px, bool bold, int wrap = 0);

  /// How a label fits `room` pixels: its size and, when one line is too long, the wrap width.
  /// A few words shrink (a counter by the edge); a sentence breaks into two lines first.
  struct Fit {
    int px;
    int wrap;
  };
  Fit fit(const std::string& s, int px, bool bold, float room);

  /// Draws a label centred on (cx, cy).
  void draw(Canvas& c, const std::string& s, int px, bool bold, float cx, float cy, Rgba color, int wrap = 0);

 private:
  TTF_Font* font(int px, bool bold);

  std::filesystem::path fontDir_;
  Warnings& warnings_;
  bool tried_ = false;
  bool ok_ = false;
  std::unordered_map<int, TTF_Font*> fonts_;  // key: pixel size * 2 + bold
  std::unordered_map<std::string, Mask> masks_;
};

}  // namespace mv
