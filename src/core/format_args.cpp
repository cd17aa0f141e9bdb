/*
 * Copies the literal stretches of a format and passes each conversion through readConversion,
 * which parses it, and put, which checks the argument's kind and formats it by way of pad. The
 * index i is shared by reference, so each parsing step goes on where the last one stopped. A
 * failure anywhere drops the text built so far.
 */
#include "core/format_args.h"

#include <cstdio>

namespace {

struct Conversion {
  size_t arg = 0;  // 1-based when numbered
  bool numbered = false, left = false, zeros = false;
  int width = 0, precision = -1;
  char verb = 0;
};

// Stops once the value reaches 100000, so n stays below 1000000 and cannot overflow. No digits
// give 0.
int digitsAt(std::string_view f, size_t& i) {
  int n = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9' && n < 100000) n = n * 10 + (f[i++] - '0');
  return n;
}

// Reads the conversion after a '%' at f[i]; i ends after its verb.
std::optional<Conversion> readConversion(std::string_view f, size_t& i) {
  Conversion c;
  size_t start = i;
  int n = digitsAt(f, i);
  // A number is a position only when '$' follows. Otherwise it was flags and width, as in "%05d",
  // and is read again from start. "%0$s" is rewound too, which makes '$' the verb, and put refuses
  // that.
  if (i < f.size() && f[i] == '$' && i > start && n > 0) {
    c.numbered = true;
    c.arg = size_t(n);
    i++;
  } else {
    i = start;
  }
  for (; i < f.size() && (f[i] == '-' || f[i] == '0'); i++) (f[i] == '-' ? c.left : c.zeros) = true;
  c.width = digitsAt(f, i);
  if (i < f.size() && f[i] == '.') {
    i++;
    c.precision = digitsAt(f, i);
  }
  while (i < f.size() && std::string_view("hlzjt").find(f[i]) != std::string_view::npos) i++;
  if (i >= f.size()) return std::nullopt;
  c.verb = f[i++];
  return c;
}

void pad(std::string& out, std::string_view s, const Conversion& c, bool number) {
  size_t w = size_t(c.width);
  if (s.size() >= w) {
    out += s;
  } else if (c.left) {
    out += s;
    out.append(w - s.size(), ' ');
  } else if (c.zeros && number) {
    // Zeros go between the sign and the digits: -42 at width 5 becomes -0042.
    size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
    out += s.substr(0, sign);
    out.append(w - s.size(), '0');
    out += s.substr(sign);
  } else {
    out.append(w - s.size(), ' ');
    out += s;
  }
}

bool put(std::string& out, const Conversion& c, const FormatArg& a) {
  switch (c.verb) {
    case 's': {
      if (a.kind() != FormatArg::text) return false;
      std::string_view s = a.textValue();
      if (c.precision >= 0 && s.size() > size_t(c.precision)) s = s.substr(0, size_t(c.precision));
      pad(out, s, c, false);
      return true;
    }
    case 'd':
    case 'i':
    // The argument's own type decides the sign, not the verb: -5 under %u prints as -5.
    case 'u': {
      std::string s;
      if (a.kind() == FormatArg::signedNumber) {
        s = std::to_string(a.signedValue());
      } else if (a.kind() == FormatArg::unsignedNumber) {
        s = std::to_string(a.unsignedValue());
      } else {
        return false;
      }
      pad(out, s, c, true);
      return true;
    }
    case 'f': {
      if (a.kind() != FormatArg::realNumber) return false;
      char buf[512];
      // The largest double at the default precision takes 316 characters and fits; a result over
      // 511 is cut.
      std::snprintf(buf, sizeof buf, "%.*f", c.precision < 0 ? 6 : c.precision, a.realValue());
      pad(out, buf, c, true);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> fillFormat(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  size_t next = 0;     // the next unnumbered argument
  int numbering = -1;  // -1 unknown yet, 0 unnumbered, 1 numbered
  for (size_t i = 0; i < fmt.size();) {
    size_t pct = fmt.find('%', i);
    out += fmt.substr(i, pct == std::string_view::npos ? std::string_view::npos : pct - i);
    if (pct == std::string_view::npos) break;
    i = pct + 1;
    if (i < fmt.size() && fmt[i] == '%') {
      out += '%';
      i++;
      continue;
    }
    std::optional<Conversion> c = readConversion(fmt, i);
    if (!c) return std::nullopt;
    // The first conversion fixes the style for the rest; "%%" has no part in it.
    if (numbering >= 0 && numbering != int(c->numbered)) return std::nullopt;
    numbering = int(c->numbered);
    // A numbered arg is at least 1, so the subtraction cannot wrap.
    size_t index = c->numbered ? c->arg - 1 : next++;
    if (index >= args.size() || !put(out, *c, args[index])) return std::nullopt;
  }
  return out;
}
