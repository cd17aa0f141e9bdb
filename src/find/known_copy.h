// Which known copy of the game a folder holds: the files that the manifest's
// versions name are compared with them, sizes first (a file whose size no
// version expects is never read), then by SHA-256, at most one file at a time.
// Hashes of files that have not changed since an earlier check (same size and
// modification time) are taken from that check instead of being read again.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/hash_file.h"
#include "find/manifest.h"

// One file of the folder as a check saw it: its name relative to the folder,
// its size and modification time, and its SHA-256.
struct fileHash {
  std::string Name;
  fileStamp Stamp;
  std::string Sha256;
  bool operator==(const fileHash&) const = default;
};

struct copyCheck {
  enum kind { known, unknown, stopped };
  kind was = stopped;
  int version = -1;    // known: the index of the first version whose files all match
  std::string file;    // unknown: the first file that differs (its name in the folder)
  std::string sha256;  // its SHA-256; empty when the folder has no such file
  // Every file whose hash the check knows, read or taken from the earlier check,
  // in the order first named: what the next check may take without reading.
  std::vector<fileHash> hashes;
};

struct checkHooks {
  const std::atomic<bool>* stop = nullptr;  // raised: the check ends as `stopped`
  std::function<void(int)> percent;         // how far the reading came, 0 to 99
};

// Checks the folder against the versions; `earlier` is what an earlier check of
// the same folder knew. A file that changes or goes while it is read counts as
// missing. With versions but no match the result is `unknown`, and its file is
// the first that differs, in its own order, of the version that comes closest
// (the most files matching before one differs; the first such in the list).
copyCheck checkCopy(const std::string& dir, const std::vector<version>& versions,
                    const std::vector<fileHash>& earlier, const checkHooks& hooks = {});
