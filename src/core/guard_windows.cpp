// Crash handlers and stack traces on Windows.
#include <windows.h>

#include <cstdio>

#include "core/guard.h"

// Lists the raw addresses of at most 64 frames, innermost first, without symbol names.
std::string stackTrace() {
  void* frames[64];
  USHORT n = CaptureStackBackTrace(0, 64, frames, nullptr);
  std::string s;
  char buf[32];
  for (USHORT i = 0; i < n; i++) {
    std::snprintf(buf, sizeof buf, "%p", frames[i]);
    s += buf;
    if (i + 1 < n) s += "\n";
  }
  return s;
}

namespace {

// Reports the exception code in hexadecimal, or 0 without info; panic does not return, so no value
// is returned here.
LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "exception 0x%08lX",
                info ? info->ExceptionRecord->ExceptionCode : 0ul);
  panic(buf);
}

}  // namespace

void armCrashHandlers() { SetUnhandledExceptionFilter(onCrash); }
