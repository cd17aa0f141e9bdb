#include "window/window_title.h"

#include "core/text.h"

bool latin1(std::string_view utf8, std::string& out) {
  out.clear();
  for (size_t i = 0, n = 0; i < utf8.size(); i += n) {
    char32_t c = text::decode(utf8, i, n);
    if (c > 0xff) return false;
    out += char(c);
  }
  return true;
}

std::string compoundText(std::string_view utf8) {
  std::string r;
  bool inUtf8 = false;
  for (size_t i = 0, n = 0; i < utf8.size(); i += n) {
    char32_t c = text::decode(utf8, i, n);
    bool allowed = c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff);
    if (c <= 0xff && !allowed) continue;
    if (c > 0xff && !inUtf8) r += "\x1b%G";
    if (c <= 0xff && inUtf8) r += "\x1b%@";
    inUtf8 = c > 0xff;
    if (inUtf8)
      text::encode(c, r);
    else
      r += char(c);
  }
  if (inUtf8) r += "\x1b%@";
  return r;
}
