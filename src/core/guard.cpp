/*
 * Logs an uncaught exception's text with the stack, then passes the text to fatal.
 */
#include "core/guard.h"

#include <exception>

#include "core/log.h"

void panic(const std::string& value) {
  note("panic: %v\n%s", {value, LogValue::lines(stackTrace())});
  fatal(Error::make(value));
}

namespace {

void onTerminate() {
  std::string what = "terminate called";
  if (auto e = std::current_exception()) {
    try {
      // Rethrowing gives access to the exception's type, and so to its what().
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      what = x.what();
    } catch (...) {
      what = "unknown exception";
    }
  }
  panic(what);
}

}  // namespace

void armGuard() {
  std::set_terminate(onTerminate);
  armCrashHandlers();
}
