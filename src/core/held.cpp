/*
 * Keeps one process-wide listener and the first file given up on, both behind a mutex since
 * reports may come from several threads. A Watch sets them up and its end clears them; with none
 * alive, a report is worded and then dropped.
 */
#include "core/held.h"

#include <cstdio>
#include <mutex>

namespace held {
namespace {

std::mutex mu;
std::function<void(const std::string&)> noteFn;
std::string gaveUpOn;

}  // namespace

Watch::Watch(std::function<void(const std::string&)> note) {
  std::lock_guard<std::mutex> l(mu);
  noteFn = std::move(note);
  gaveUpOn.clear();
}

Watch::~Watch() {
  std::lock_guard<std::mutex> l(mu);
  noteFn = nullptr;
  gaveUpOn.clear();
}

std::string Watch::gaveUp() const {
  std::lock_guard<std::mutex> l(mu);
  return gaveUpOn;
}

void waited(const char* what, const std::string& file, std::chrono::milliseconds waited,
            bool letGo) {
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f s", double(waited.count()) / 1000);
  std::string line =
      letGo ? "Another program held " + file + " for " + secs + " (" + what + " tried again)"
            : "Another program held " + file + " for over " +
                  std::to_string(heldFor.count() / 1000) + " s (" + what + " given up)";
  std::lock_guard<std::mutex> l(mu);
  if (!letGo && gaveUpOn.empty() && noteFn) gaveUpOn = file;
  // The listener runs with mu held, so lines reach it one at a time. It must not call gaveUp or
  // waited itself: mu is not recursive.
  if (noteFn) noteFn(line);
}

}  // namespace held
