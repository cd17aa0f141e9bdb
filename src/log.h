// The launcher log, fatal errors and the last line of defence around main.
#pragma once

#include <string>

#include "error.h"

// The launcher log's path; creates its folder.
std::string logPath();
// Appends one line, "<RFC 3339 local time> <message>", in one write. Any thread.
void note(const std::string& message);
// Logs the error, prints it, shows the error box and ends the process with exit code 1.
[[noreturn]] void fatal(const Error& err);
// The modal error box (skipped when there is no display).
void alert(const std::string& text);
// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
