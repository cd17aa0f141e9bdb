/*
 * Splits a count of seconds into text and measures one against the system clock.
 */
#include "core/elapsed.h"

std::string elapsedText(long long s) {
  if (s < 0) s = 0;
  // Minutes and seconds wrap at 60 but hours do not: 90061 gives 25h1m1s.
  long long h = s / 3600, m = s / 60 % 60, sec = s % 60;
  if (h > 0) return std::to_string(h) + "h" + std::to_string(m) + "m" + std::to_string(sec) + "s";
  if (m > 0) return std::to_string(m) + "m" + std::to_string(sec) + "s";
  return std::to_string(sec) + "s";
}

long long secondsSince(std::chrono::system_clock::time_point start) {
  auto d =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - start);
  return d.count() < 0 ? 0 : d.count();
}
