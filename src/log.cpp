// The launcher log and fatal errors.
#include "log.h"

#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "console.h"
#include "paths.h"

#ifdef _WIN32
#include <io.h>

#include "utf16_windows.h"
#else
#include <unistd.h>
#endif

std::string format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // The first vsnprintf below uses up ap, so the second pass needs its own copy.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  // The measured length leaves out the closing null, hence the + 1 below: for "%d" with 42, n is 2
  // and the second call may write 3 bytes. A failed or empty measurement gives an empty string.
  std::string s(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, ap2);
  va_end(ap2);
  return s;
}

namespace {

// The local time in RFC 3339 form to the second, with its zone offset.
std::string rfc3339Now() {
  std::time_t t = std::time(nullptr);
  std::tm lt{};
#ifdef _WIN32
  localtime_s(&lt, &t);
  // _timezone counts seconds west of UTC, so its sign is turned round; daylight time adds an hour.
  long off = -_timezone + (lt.tm_isdst > 0 ? 3600 : 0);
#else
  localtime_r(&t, &lt);
  long off = lt.tm_gmtoff;
#endif
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &lt);
  std::string s = buf;
  if (off == 0) return s + "Z";
  char sign = off < 0 ? '-' : '+';
  // Drop the sign first, or hours and minutes would each carry a minus: -12600 becomes "-03:30".
  if (off < 0) off = -off;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, off / 3600, (off / 60) % 60);
  return s + buf;
}

}  // namespace

std::string logPath() {
  std::string dir = paths::configDir();
  if (dir.empty()) dir = paths::tempDir();
  dir = paths::join(dir, "zemblo-launcher");
  paths::mkdirAll(dir);
  return paths::join(dir, "launcher.log");
}

void note(const std::string& message) {
  std::string line = rfc3339Now() + " " + message + "\n";
  std::string p = logPath();
#ifdef _WIN32
  int fd = _wopen(widen(p).c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY, 0644);
  // A log that can't be opened loses the line silently; callers are not told.
  if (fd < 0) return;
  _write(fd, line.data(), unsigned(line.size()));
  _close(fd);
#else
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
#endif
}

void fatal(const Error& err) {
  // Logged first, because the box may wait for the user. _Exit runs no destructors or exit
  // handlers.
  note("stopped: " + err.text());
  useParentConsole();
  std::cerr << err.text() << std::endl;
  alert("The installer stopped: " + err.text() + "\n\nDetails: " + logPath());
  std::_Exit(1);
}
