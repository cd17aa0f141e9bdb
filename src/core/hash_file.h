// Files as the copy check sees them: their size and modification time (what
// says whether a file changed since it was hashed) and their SHA-256, read as
// a stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/error.h"

struct fileStamp {
  uint64_t size = 0;
  int64_t mtime = 0;  // the system's file-time ticks; compared, never shown
  bool operator==(const fileStamp&) const = default;
};

// The size and modification time of a file that is not a folder (links
// followed); none when there is no such file.
std::optional<fileStamp> stampOf(const std::string& path);

// The file's SHA-256 as 64 hexadecimal digits, read in pieces of 1 MiB, one at
// a time. stop (when given) is looked at before every piece: once it is raised
// the result is an error whose text is "stopped". read (when given) is told the
// size of each piece after it was hashed.
Result<std::string> hashFile(const std::string& path, const std::atomic<bool>* stop = nullptr,
                             const std::function<void(uint64_t)>& read = {});
