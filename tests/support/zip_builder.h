// Zip archives for tests and benchmarks, written with libzip: entries with Unix
// modes, folders and symbolic links, from a list, from a folder on disk, or with
// contents produced on demand so that a large archive never sits in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"

struct ZipEntry {
  std::string name;      // the full name in the archive, e.g. "top/src/a.c"
  std::string data;      // the file's contents, or the link's target
  unsigned mode = 0644;  // Unix permission bits
  bool dir = false;
  bool symlink = false;
  bool store = false;  // stored rather than deflated
  // Not 0: the file holds this many zero bytes, produced while the archive is
  // written (data is ignored), so that a large entry never sits in memory.
  uint64_t zeros = 0;
};

ZipEntry fileEntry(std::string name, std::string data, unsigned mode = 0644);
ZipEntry dirEntry(std::string name, unsigned mode = 0755);
ZipEntry linkEntry(std::string name, std::string target);

// Writes the entries, in order, to a new archive at path.
Error writeZip(const std::string& path, const std::vector<ZipEntry>& entries);
// The bytes of such an archive.
Result<std::string> zipBytes(const std::vector<ZipEntry>& entries);
// The entries for everything under folder (files, folders, links, with their
// modes), named top + "/" + the relative path, folders first, in name order.
std::vector<ZipEntry> entriesOf(const std::string& folder, const std::string& top);

// A file whose contents are produced while the archive is written.
struct GeneratedFile {
  std::string name;
  uint64_t size = 0;
  unsigned mode = 0644;
};
// Fills buf with n bytes of file number `index` starting at `offset`.
using FillFn = std::function<void(size_t index, uint64_t offset, char* buf, size_t n)>;
Error writeGeneratedZip(const std::string& path, const std::vector<GeneratedFile>& files,
                        const FillFn& fill, bool store);

// Archives that lie in their central directory, for the checks made before
// unpacking. Each changes the record of the entry named `name` in the bytes of
// an archive (no zip64); false when there is no such entry.
// The declared size, in the central directory and the local header.
bool setDeclaredSize(std::string& zip, const std::string& name, uint32_t size);
// The compressed size in the central directory.
bool setPackedSize(std::string& zip, const std::string& name, uint32_t packed);
// The entry's data made the same as that of `other`: its record points at other's header.
bool pointAt(std::string& zip, const std::string& name, const std::string& other);

// Archives whose end can be read two ways. Each works on an archive without a
// comment and returns false when it cannot do its part.
// A second directory after the end record: the central records of `decoy` (an
// archive of some of the same names, harmless ones) pointing at zip's entries of
// those names, and an end record for them, the archive's last. inComment: inside
// the real end record's comment, which is made to reach the archive's end;
// otherwise after the comment.
bool addDecoyDirectory(std::string& zip, const std::string& decoy, bool inComment);
// A zip64 end record and its locator before the end record, saying what the end
// record says, which is then changed to say `entries` entries.
bool addZip64End(std::string& zip, uint16_t entries);
// The bytes as the end record's comment.
bool setComment(std::string& zip, const std::string& comment);
