// The last line of defence: a fault that unwinds main is logged with a stack
// trace and then ends the program through fatal.
#pragma once

#include <string>

// Arms the guard: a fault that ends the program (an uncaught exception or a crash
// signal) is logged as "panic: <value>\n<stack>" and then handled by fatal.
void armGuard();
// Logs "panic: <value>\n<stack trace>" and calls fatal with the value.
[[noreturn]] void panic(const std::string& value);
// The current thread's stack, one frame a line.
std::string stackTrace();
// Installs the system's crash handlers (signals on POSIX, the unhandled-exception
// filter on Windows) and the handler for exceptions nobody caught.
void armCrashHandlers();
