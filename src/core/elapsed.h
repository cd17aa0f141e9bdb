// Elapsed time: the whole seconds since a moment, and their text (the build
// log's trailer, the progress screen's time line, the download notes).
#pragma once

#include <chrono>
#include <string>

// Whole seconds as hours, minutes and seconds, leading zero units left out and
// the seconds always present: 0s, 45s, 2m5s, 1h0m0s. Negative counts as 0.
std::string elapsedText(long long seconds);
// The whole seconds from start to now (0 when the clock went back).
long long secondsSince(std::chrono::system_clock::time_point start);
