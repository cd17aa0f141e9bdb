// Files that another program holds for a moment. On Windows a virus scanner or
// an indexer often opens a file that was just written, and renaming it into
// place, removing it or opening it for writing then fails with a sharing
// violation or "access denied" until the other program lets go. The file
// operations of core/paths.h and core/outfile.h try such an operation again
// with a short back-off, for up to heldFor in all; elsewhere they run once.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace held {

inline constexpr std::chrono::milliseconds heldFor{10000};

// While one lives, each operation that had to wait gives note a line for the
// build log, from whichever thread it ran on, and the first file that stayed
// held past heldFor is kept. One at a time (one build at a time).
class Watch {
 public:
  explicit Watch(std::function<void(const std::string&)> note);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  // The file that stayed held, or "" when none did.
  std::string gaveUp() const;
};

// Called by the operations: an operation on file waited this long, then the
// other program let go (letGo) or it still held the file when the time was up.
void waited(const char* what, const std::string& file, std::chrono::milliseconds waited,
            bool letGo);

}  // namespace held
