// Cue.cpp
#include "platform/core/Cue.h"

#include <algorithm>  // Required for: std::min()
#include <cstring>    // Required for: std::memcpy(), std::strlen()

#include "platform/core/GameObject.h"

namespace mv {

Cue& Cue::at(const GameObject& o) {
  where = o.transform().position().xy();
  return *this;
}

Cue& Cue::about(const GameObject* o) {
  subject = o ? o->id() : ObjectId{};
  return *this;
}

Cue& Cue::saying(std::string_view s) {
  std::size_t n = std::min(s.size(), kTextBytes - 1);
  // never half a character: back off over UTF-8 continuation bytes
  if (n < s.size())
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80) --n;
  std::memcpy(text, s.data(), n);
  text[n] = '\0';
  return *this;
}

std::string_view Cue::said() const { return {text, std::strlen(text)}; }

void CueQueue::listen(bool on) {
  listening_ = on;
  if (on) cues_.reserve(kCapacity);
  else cues_.clear();
}

}  // namespace mv
