// The central directory of a zip archive read by itself, for the checks made
// before an archive is unpacked: where each entry's data lies, how large it says
// it is, and its name and CRC-32 as libzip reads them, so that the checks can be
// shown to judge the very entries libzip will hand out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/translate.h"

struct zipSpan {
  // The name as libzip gives it (a NUL byte read as a space; a valid Unicode
  // path field, whose CRC matches the name, taking the name's place).
  std::string name;
  uint64_t offset = 0;  // of the entry's local header
  uint64_t packed = 0;  // compressed size
  uint64_t size = 0;    // declared (uncompressed) size
  uint32_t crc = 0;
  uint16_t method = 0;  // of compression: 0 stored, 8 deflated
  uint16_t flags = 0;   // general purpose bits: 1 encrypted
};

struct zipDirectory {
  uint64_t archiveSize = 0;
  std::vector<zipSpan> entries;  // in the directory's order
  // Set when the end of the archive can be read as more than one directory
  // (the cause in words); the entries are then those of the first end record.
  std::string ambiguous;
};

// Finds the end record the way libzip looks for it (the first one, from 65,578
// bytes before the end) and reads every central directory record it names
// (zip64 too). The archive is ambiguous when a second end record could be taken
// for the real one, when the end record's comment holds an end record's
// signature, or when its zip64 form says otherwise than it does.
Result<zipDirectory> readZipDirectory(const std::string& path);

// Why the archive must not be unpacked, in words; empty when it may be: an
// ambiguous end, overlapping entries, compressed sizes beyond the archive's,
// declared sizes beyond 16 GiB.
std::string zipRefusal(const zipDirectory& d);

// The declared sizes added up (the largest value when they overflow).
uint64_t declaredTotal(const zipDirectory& d);

// Why `size` bytes do not fit, in words, or empty when they do: the size with
// a 5% margin against freeBytes plus givenBack (what the files the archive
// replaces free).
std::string spaceRefusal(uint64_t size, uint64_t freeBytes, uint64_t givenBack);
// The size with the margin that spaceRefusal adds.
uint64_t withMargin(uint64_t size);

// The refusal of an archive whose end can be read as more than one directory,
// or whose entries libzip reads otherwise than the checks do.
// TRANSLATORS: why a source archive is refused ("it": the archive): the zip's
// central directory (its list of files) can be read in more than one way.
inline const char* const moreThanOneDirectory = N_("it has more than one directory");

// The most an archive may unpack to: 16 GiB.
inline constexpr uint64_t maxUnpacked = uint64_t(16) << 30;
