// TextInput.cpp
#include "platform/ui/TextInput.h"

namespace mv {

void TextInput::replace(const std::string& text) {
  Text* label = gameObject().getComponent<Text>();
  if (!label) return;
  // Count code points, not bytes, so an umlaut is one character and is never cut in half.
  std::size_t end = 0;
  int32_t count = 0;
  while (end < text.size() && count < maxLength) {
    const unsigned char c = static_cast<unsigned char>(text[end]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (end + len > text.size()) break;
    end += len;
    ++count;
  }
  label->setText(text.substr(0, end));
}

}  // namespace mv
