// TextCache.cpp — SDL_ttf renders each label once into a mask; every frame after copies it.
#include "platform/render/TextCache.h"

#include <algorithm>  // Required for: std::clamp(), std::count(), std::max()
#include <cmath>      // Required for: std::lround()

#include <SDL.h>
#include <SDL_ttf.h>

namespace mv {

// Fonts close before TTF_Quit() because TTF_CloseFont() needs the library still running. The map
// can hold null entries, left by sizes that failed to open.
TextCache::~TextCache() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (tried_ && TTF_WasInit()) TTF_Quit();
}

// Makes one attempt and remembers the outcome, so a failure lasts as long as the cache. Both files
// are opened at 16 px only as a probe; font() opens the sizes in use.
bool TextCache::ready() {
  if (tried_) return ok_;
  tried_ = true;
  if (TTF_Init() != 0) {
    warnings_.once("ttf", std::string("cannot start the font library: ") + TTF_GetError() + "; labels are not drawn");
    return false;
  }
  for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    const std::filesystem::path p = fontDir_ / file;
    TTF_Font* f = TTF_OpenFont(p.string().c_str(), 16);
    if (!f) {
      warnings_.once("font", "cannot open the font " + p.string() + " (" + TTF_GetError() + "); labels are not drawn");
      return false;
    }
    TTF_CloseFont(f);
  }
  ok_ = true;
  return true;
}

TTF_Font* TextCache::font(int px, bool bold) {
  if (!ready()) return nullptr;
  px = std::clamp(px, 4, 400);
  // Weight sits in the lowest bit: 16 px gives 32 for regular and 33 for bold, so no two pairs of
  // size and weight collide.
  const int key = px * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::filesystem::path p = fontDir_ / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  TTF_Font* f = TTF_OpenFont(p.string().c_str(), px);
  // A null from a failed open is stored as well, which stops later frames from trying the disk
  // again.
  fonts_[key] = f;
  return f;
}

const Mask* TextCache::mask(const std::string& s, int px, bool bold, int wrap) {
  if (s.empty()) return nullptr;
  TTF_Font* f = font(px, bold);
  if (!f) return nullptr;
  std::string key = s;
  key += '\x01';
  key += std::to_string(px * 2 + (bold ? 1 : 0));
  key += '/';
  key += std::to_string(wrap);
  auto it = masks_.find(key);
  if (it != masks_.end()) return &it->second;
  // Clearing frees every mask handed out before, so a returned pointer is good only until the next
  // call that may add one. measure() and draw() finish with theirs at once.
  if (masks_.size() > 4000) masks_.clear();  // scores change every frame: keep it bounded
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surf = nullptr;
  // The plain call does not break lines, so a newline needs the wrapped one even with wrap 0,
  // which breaks at newlines only.
  if (wrap > 0 || s.find('\n') != std::string::npos) {
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white, static_cast<Uint32>(std::max(0, wrap)));
  } else {
    surf = TTF_RenderUTF8_Blended(f, s.c_str(), white);
  }
  Mask m;
  if (surf) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    if (conv) {
      SDL_LockSurface(conv);
      m.w = conv->w;
      m.h = conv->h;
      m.alpha.resize(static_cast<std::size_t>(m.w) * m.h);
      for (int y = 0; y < m.h; ++y) {
        // Rows are stepped by pitch, which may exceed four bytes times the width. The text is
        // rendered white, so only the top byte, alpha, matters; draw() supplies the colour.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < m.w; ++x) m.alpha[static_cast<std::size_t>(y) * m.w + x] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_UnlockSurface(conv);
      SDL_FreeSurface(conv);
    }
  }
  return &masks_.emplace(std::move(key), std::move(m)).first->second;
}

std::pair<int, int> TextCache::measure(const std::string& s, int px, bool bold, int wrap) {
  if (const Mask* m = mask(s, px, bold, wrap); m && m->w > 0) return {m->w, m->h};
  // Without a mask the size is estimated, counting UTF-8 characters by skipping continuation
  // bytes. Ten characters at 21 px give width 121; with wrap 50 that becomes 3 lines, 50 wide and
  // 75 high.
  int chars = 0, lines = 1;
  for (unsigned char c : s) {
    chars += (c & 0xc0) != 0x80;
    lines += c == '\n';
  }
  int w = static_cast<int>(chars * px * 0.58f / lines);
  if (wrap > 0 && w > wrap) {
    lines = (w + wrap - 1) / wrap;
    w = wrap;
  }
  return {w, static_cast<int>(px * 1.2f * lines)};
}

TextCache::Fit TextCache::fit(const std::string& s, int px, bool bold, float room) {
  if (s.empty() || room <= 0) return {px, 0};
  const float w = static_cast<float>(measure(s, px, bold).first);
  if (w <= room) return {px, 0};
  // Three spaces or more make a text wrappable. With room 200 and width 300 at 20 px, such a text
  // keeps its size and wraps at 200, while a shorter label starts at 13 px on one line.
  const bool sentence = std::count(s.begin(), s.end(), ' ') >= 3;
  const int wrap = sentence ? static_cast<int>(room) : 0;
  if (sentence && w <= room * 1.9f) return {px, wrap};
  // shrunk in proportion, then a pixel at a time: glyphs do not scale exactly with the size
  int smaller = std::max(4, static_cast<int>(static_cast<float>(px) * room * (sentence ? 1.9f : 1.0f) / w));
  while (smaller > 4 && measure(s, smaller, bold, wrap).first > room) --smaller;
  return {smaller, wrap};
}

void TextCache::draw(Canvas& c, const std::string& s, int px, bool bold, float cx, float cy, Rgba color, int wrap) {
  const Mask* m = mask(s, px, bold, wrap);
  if (!m || m->w == 0) return;
  const int x0 = static_cast<int>(std::lround(cx - m->w * 0.5f));
  const int y0 = static_cast<int>(std::lround(cy - m->h * 0.5f));
  c.blendMask(m->alpha.data(), m->w, m->h, x0, y0, color);
}

}  // namespace mv
