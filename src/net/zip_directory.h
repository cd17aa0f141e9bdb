// The central directory of a zip archive read as numbers, for the checks made
// before an archive is unpacked: where each entry's data lies and how large it
// says it is. Names and contents are libzip's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"

struct zipSpan {
  uint64_t offset = 0;  // of the entry's local header
  uint64_t packed = 0;  // compressed size
  uint64_t size = 0;    // declared (uncompressed) size
};

struct zipDirectory {
  uint64_t archiveSize = 0;
  std::vector<zipSpan> entries;  // in the directory's order
};

// Reads the end record (zip64 too) and every central directory record.
Result<zipDirectory> readZipDirectory(const std::string& path);

// Why the archive must not be unpacked, in words; empty when it may be.
// freeBytes: the free space of the destination's file system.
std::string zipRefusal(const zipDirectory& d, uint64_t freeBytes);

// The most an archive may unpack to: 16 GiB.
inline constexpr uint64_t maxUnpacked = uint64_t(16) << 30;
