// The launcher log, fatal errors and the last line of defence around main.
#pragma once

#include <concepts>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/error.h"

// A value filled into a launcher-log entry, as text. Texts have their control
// characters escaped (a line feed as \n, a carriage return as \r, a tab as \t,
// the others as \xHH or \u0085), the line and paragraph separators as \u2028
// and \u2029, and a backslash doubled (\\), so that whatever a path or an error
// holds the entry stays on one line and reads back unambiguously; numbers are
// written in decimal.
class LogValue {
 public:
  LogValue(std::string_view s);
  LogValue(const std::string& s) : LogValue(std::string_view(s)) {}
  LogValue(const char* s) : LogValue(std::string_view(s)) {}
  LogValue(const Error& e) : LogValue(std::string_view(e.text())) {}
  template <std::integral T>
  LogValue(T n) : text_(std::to_string(n)) {}
  // Text that keeps its line feeds (a stack trace on the lines after its entry);
  // every other control character is escaped.
  static LogValue lines(std::string_view s);
  const std::string& text() const { return text_; }

 private:
  LogValue() = default;
  std::string text_;
};

// The message of an entry: fmt with each verb (%s, %d, %v) replaced by the next
// value's text, in order; "%%" is a percent sign.
std::string logMessage(std::string_view fmt, std::initializer_list<LogValue> values);

// The launcher log's path; creates its folder.
std::string logPath();
// Appends one entry, "<RFC 3339 local time> <message>\n", in one write; the
// message is fmt filled with the values (logMessage). Any thread.
void note(std::string_view fmt, std::initializer_list<LogValue> values);
// The local time t in RFC 3339 form to the second, with its zone offset.
std::string rfc3339(std::time_t t);
// Logs the error, prints it, shows the error box and ends the process with exit code 1.
[[noreturn]] void fatal(const Error& err);
// The modal error box (skipped when there is no display).
void alert(const std::string& text);
// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// What each system does for the log (log_posix.cpp, log_windows.cpp).
namespace logsys {
// Appends line to the file in one write that no other writer can overwrite,
// creating the file (0644) when missing; a file that cannot be opened, or is no
// regular file (core/regular_file.h), loses it.
void append(const std::string& path, std::string_view line);
// The local time of t with the system's offset from UTC for that moment, in seconds.
struct LocalTime {
  std::tm tm{};
  long offset = 0;
};
LocalTime local(std::time_t t);
}  // namespace logsys
