/*
 * Runs an operation until it succeeds, fails for a reason that will not pass, or uses up heldFor.
 * Each failure's code decides whether to go on, and one line is reported at the end if at least
 * one retry was made.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "core/held_windows.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/held.h"
#include "core/paths.h"
#include "core/utf16_windows.h"

namespace held {
namespace {

// Whether the failure may pass when another program lets go of file.
bool mayPass(DWORD code, const std::string& file) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return true;
  if (code != ERROR_ACCESS_DENIED) return false;
  DWORD a = GetFileAttributesW(widen(paths::longPath(file)).c_str());
  return a == INVALID_FILE_ATTRIBUTES ||
         !(a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

}  // namespace

bool retry(const char* what, const std::string& file, const std::function<bool()>& op) {
  using clock = std::chrono::steady_clock;
  const clock::time_point start = clock::now();
  std::chrono::milliseconds pause{10};
  for (bool again = false;; again = true) {
    if (op()) {
      if (again) {
        waited(what, file,
               std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start), true);
      }
      return true;
    }
    // Taken before the calls below, since the attribute query in mayPass can overwrite the
    // thread's error code; it is put back before returning.
    DWORD code = GetLastError();
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
    bool pass = mayPass(code, file);
    if (!pass || spent >= heldFor) {
      // A different kind of failure after a wait counts as the holder having let go, although op
      // still failed.
      if (again) waited(what, file, spent, !pass);
      SetLastError(code);
      return false;
    }
    // The pauses run 10, 20, 40, 80, 160, then 250 ms. The last is cut to the time left, so a
    // final try comes at about heldFor.
    std::this_thread::sleep_for(std::min(pause, heldFor - spent));
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
  }
}

}  // namespace held
