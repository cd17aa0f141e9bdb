// Linux maps the pages around each page that a program first reads, when they
// are in the page cache already (up to 64 KiB: "fault-around"), and reads ahead
// on a miss. For a built-in face, whose few tables and glyphs in use lie all
// over its megabyte, that makes most of it resident. MADV_RANDOM turns both
// off for these pages: each page is mapped as it is read, and only then.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "core/random_reads.h"

void readAtRandom(std::string_view bytes) {
  if (bytes.empty()) return;
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  uintptr_t from = uintptr_t(bytes.data()) & ~(page - 1);
  uintptr_t to = uintptr_t(bytes.data()) + bytes.size();
  madvise(reinterpret_cast<void*>(from), to - from,
          MADV_RANDOM);  // only advice: failure is harmless
}
