// Writing the files of an unpacking: a few workers, each with its own reader of
// the archive, take the files in the archive's order and write each under a
// temporary name beside its target, renamed over it once complete. A small
// entry, stored or deflated, is read whole from where the directory puts it
// and inflated in one call (libdeflate); a larger one is streamed through
// libzip.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/translate.h"
#include "net/zip_directory.h"

struct fileJob {
  const zipSpan* entry = nullptr;  // the entry as the archive's directory holds it
  uint64_t index = 0;              // and its place there
  std::string target;
  unsigned mode = 0644;
  // An earlier job with the same target (npos when none): this one starts once
  // it has ended, so the later entry wins as when they are written in turn.
  size_t after = SIZE_MAX;
};

struct fileFailure {
  size_t job = SIZE_MAX;  // SIZE_MAX: none failed
  Error err;
  bool damaged = false;   // the archive is at fault: it does not open, or the entry fails its check
  bool tooLarge = false;  // the entry inflates past its declared size
};

// TRANSLATORS: why a source archive is refused.
inline const char* const largerThanItSays = N_("an entry is larger than it says");
inline const char* const unpackStopped = "the unpacking was stopped";

// How many workers an unpacking uses: one per processor this program may run
// on, at most 4.
unsigned unpackWorkers();

// Writes the jobs' files with up to `workers` workers (the calling thread is
// one of them). Each file is read through the archive's CRC check and may hold
// no more than it declares; it gets exactly its mode; a failure removes its
// temporary file and leaves its target as it was. The first failure in the
// jobs' order is returned: a failure stops every job after it at once, while
// those before it run to their end (one of them may fail first). A raised stop
// ends every job within moments with "the unpacking was stopped".
fileFailure writeFiles(const std::string& zipPath, const std::vector<fileJob>& jobs,
                       unsigned workers, const std::atomic<bool>* stop);
