// The launcher log and fatal errors.
#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/console.h"
#include "core/paths.h"
#include "core/portable.h"
#include "core/temp_archives.h"
#include "core/translate.h"

std::string format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string s(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, ap2);
  va_end(ap2);
  return s;
}

namespace {

// s with its control characters, line and paragraph separators and backslashes
// escaped; line feeds too unless keepLines. The backslash is doubled, so the
// backslash of a path such as C:\new is never taken for an escape's (a line
// feed is written \n, that path C:\\new).
std::string escapeControls(std::string_view s, bool keepLines) {
  static const char hex[] = "0123456789abcdef";
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n' && keepLines) {
      r += '\n';
    } else if (c == '\\') {
      r += "\\\\";
    } else if (c == '\n') {
      r += "\\n";
    } else if (c == '\r') {
      r += "\\r";
    } else if (c == '\t') {
      r += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      r += "\\x";
      r += hex[c >> 4];
      r += hex[c & 15];
    } else if (c == 0xc2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xe0) == 0x80) {
      // U+0080 to U+009F, the C1 controls (U+0085 is a line break to some readers).
      unsigned char d = static_cast<unsigned char>(s[++i]);
      r += "\\u00";
      r += hex[d >> 4];
      r += hex[d & 15];
    } else if (c == 0xe2 && s.substr(i + 1, 2) == "\x80\xa8") {
      r += "\\u2028";  // line separator
      i += 2;
    } else if (c == 0xe2 && s.substr(i + 1, 2) == "\x80\xa9") {
      r += "\\u2029";  // paragraph separator
      i += 2;
    } else {
      r += char(c);
    }
  }
  return r;
}

}  // namespace

LogValue::LogValue(std::string_view s) : text_(escapeControls(s, false)) {}

LogValue LogValue::lines(std::string_view s) {
  LogValue v;
  v.text_ = escapeControls(s, true);
  return v;
}

std::string logMessage(std::string_view fmt, std::initializer_list<LogValue> values) {
  std::string r;
  auto next = values.begin();
  for (size_t i = 0; i < fmt.size(); i++) {
    if (fmt[i] != '%' || i + 1 == fmt.size()) {
      r += fmt[i];
    } else if (fmt[++i] == '%') {
      r += '%';
    } else if (next != values.end()) {
      r += (next++)->text();
    } else {
      r += "%!";  // a verb without a value
      r += fmt[i];
    }
  }
  return r;
}

std::string rfc3339(std::time_t t) {
  logsys::LocalTime lt = logsys::local(t);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &lt.tm);
  std::string s = buf;
  long off = lt.offset;
  if (off == 0) return s + "Z";
  char sign = off < 0 ? '-' : '+';
  if (off < 0) off = -off;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, off / 3600, (off / 60) % 60);
  return s + buf;
}

std::string logPath() {
  std::string dir = portable::configFolder(paths::tempDir());
  paths::mkdirAll(dir);
  return paths::join(dir, "launcher.log");
}

void note(std::string_view fmt, std::initializer_list<LogValue> values) {
  std::string line = rfc3339(std::time(nullptr)) + " " + logMessage(fmt, values) + "\n";
  logsys::append(logPath(), line);
}

void fatal(const Error& err) {
  note("stopped: %v", {err});
  useParentConsole();
  std::cerr << err.text() << std::endl;
  tempArchives::removeAll();
  // TRANSLATORS: the error box of a fatal error; %1$s is the error (in English), %2$s the
  // path of the launcher's log.
  alert(tr("The installer stopped: %s\n\nDetails: %s", err.text(), logPath()));
  std::_Exit(1);
}
