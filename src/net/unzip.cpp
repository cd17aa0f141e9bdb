// Unpacking a source archive without its top folder: the checks of the whole
// archive before anything is written, then the folders in the archive's order,
// then the files, several at a time (unzip_files.cpp).
#include <zip.h>

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/fs_path.h"
#include "core/paths.h"
#include "core/temp_archives.h"
#include "core/translate.h"
#include "net/entry_path.h"
#include "net/fetch.h"
#include "net/folder_maker.h"
#include "net/folder_walk.h"
#include "net/unzip_files.h"
#include "net/zip_directory.h"

namespace {

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// What the archive records about one entry.
struct EntryKind {
  bool dir = false;
  bool symlink = false;
  unsigned perm = 0;  // Unix permission bits, 0 when the archive records none
};

// The zip "version made by" systems whose external attributes carry a Unix mode
// (Unix, macOS) and those that carry MS-DOS attributes (FAT, NTFS, VFAT).
bool unixMade(zip_uint8_t os) {
  return os == 3 || os == 19;
}
bool dosMade(zip_uint8_t os) {
  return os == 0 || os == 10 || os == 11 || os == 14;
}

EntryKind entryKind(zip_t* za, zip_uint64_t i, std::string_view name) {
  EntryKind k;
  zip_uint8_t os = 0;
  zip_uint32_t attr = 0;
  if (zip_file_get_external_attributes(za, i, 0, &os, &attr) == 0) {
    if (unixMade(os)) {
      unsigned mode = attr >> 16;
      k.dir = (mode & 0170000) == 0040000;
      k.symlink = (mode & 0170000) == 0120000;
      k.perm = mode & 0777;
    } else if (dosMade(os)) {
      k.dir = (attr & 0x10) != 0;
    }
  }
  if (name.ends_with('/')) k.dir = true;
  return k;
}

// The part of an entry's name below the archive's top folder; empty for the
// top folder itself and for a name outside any folder, which are skipped.
std::string_view restOf(std::string_view name) {
  size_t slash = name.find('/');
  return slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
}

// Whether libzip sees exactly the entries the checks read: their number, and
// each one's name, sizes, CRC and method in the same order.
bool readsAlike(zip_t* za, const zipDirectory& d) {
  const zip_int64_t n = zip_get_num_entries(za, 0);
  if (n < 0 || uint64_t(n) != d.entries.size()) return false;
  const zip_uint64_t needed =
      ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
  for (zip_uint64_t i = 0; i < zip_uint64_t(n); i++) {
    zip_stat_t st;
    zip_stat_init(&st);
    const zipSpan& s = d.entries[i];
    if (zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) != 0 || (st.valid & needed) != needed ||
        !st.name || s.name != st.name || st.size != s.size || st.comp_size != s.packed ||
        st.crc != s.crc || st.comp_method != s.method)
      return false;
  }
  return true;
}

// Why a name cannot be written under root (too long), in words; empty when all can.
std::string namesRefusal(const std::string& root, const zipDirectory& d) {
  for (const zipSpan& s : d.entries) {
    std::string why = nameTooLong(root, restOf(s.name));
    if (!why.empty()) return why;
  }
  return "";
}

// The target with ASCII letters in lower case: two targets alike so are written
// one after the other (on a system that ignores case they are one file).
std::string folded(std::string_view p) {
  std::string f(p);
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return f;
}

// The bytes that replacing the archive's files gives back: the files now at
// their targets (plain files with no other name), each counted once.
uint64_t givenBack(zip_t* za, const zipDirectory& d, const std::string& root) {
  namespace fs = std::filesystem;
  std::unordered_set<std::string> seen;
  uint64_t total = 0;
  for (size_t i = 0; i < d.entries.size(); i++) {
    const std::string_view rest = restOf(d.entries[i].name);
    if (rest.empty()) continue;
    Result<std::string> where = entryPath(root, rest, d.entries[i].name);
    if (where.err) break;  // nothing is written past it
    EntryKind kind = entryKind(za, i, d.entries[i].name);
    if (kind.dir || kind.symlink || !seen.insert(folded(where.value)).second) continue;
    std::error_code ec;
    const fs::path p = fsPath(where.value);
    if (!fs::is_regular_file(fs::symlink_status(p, ec)) || fs::hard_link_count(p, ec) != 1)
      continue;
    const uintmax_t size = fs::file_size(p, ec);
    if (!ec) total += size;
  }
  return total;
}

bool raised(const std::atomic<bool>* stop) {
  return stop && stop->load();
}

// Why the archive must not be unpacked into root, in words, or empty: the
// checks judge exactly what libzip will hand out, and the whole of it must fit.
std::string refusalOf(zip_t* za, const zipDirectory& d, const std::string& root) {
  std::string why = readsAlike(za, d) ? zipRefusal(d) : tr(moreThanOneDirectory);
  if (why.empty()) why = namesRefusal(root, d);
  if (why.empty()) {
    const uint64_t size = declaredTotal(d);
    // Unknown free space: the writes themselves say when the disk is full.
    Result<unsigned long long> space = paths::freeSpace(root);
    if (!space.err && withMargin(size) > space.value)
      why = spaceRefusal(size, space.value, givenBack(za, d, root));
  }
  return why;
}

// The files to write, and why the list ends early (or nothing).
struct Placed {
  std::vector<fileJob> jobs;
  Error err;
};

// Makes the folders in the archive's order and lists the files to write. An
// entry that cannot be placed (a name outside the folder, a folder that cannot
// be made, a stop) ends the list.
Placed placeEntries(zip_t* za, const zipDirectory& d, const std::string& root,
                    const std::atomic<bool>* stop) {
  Placed p;
  FolderMaker folders(root);
  std::unordered_map<std::string, size_t> lastWith;  // a target, folded: its latest job
  for (size_t i = 0; i < d.entries.size() && !p.err; i++) {
    if (raised(stop)) {
      p.err = Error::make(unpackStopped);
      break;
    }
    const std::string& name = d.entries[i].name;
    const std::string_view rest = restOf(name);
    if (rest.empty()) continue;
    Result<std::string> where = entryPath(root, rest, name);
    if ((p.err = where.err)) break;
    EntryKind kind = entryKind(za, i, name);
    if (kind.symlink) continue;
    if (kind.dir) {
      p.err = folders.make(where.value);
      continue;
    }
    if ((p.err = folders.make(paths::dir(where.value)))) break;
    fileJob job{&d.entries[i], i, std::move(where.value), 0644 | (kind.perm & 0111)};
    auto [last, fresh] = lastWith.try_emplace(folded(job.target), p.jobs.size());
    if (!fresh) job.after = std::exchange(last->second, p.jobs.size());
    p.jobs.push_back(std::move(job));
  }
  return p;
}

}  // namespace

unzipOutcome unpack(const std::string& zipPath, const std::string& dest,
                    const std::atomic<bool>* stop) {
  unzipOutcome how;
  const std::string root = paths::clean(dest);
  // The central directory is read by itself as well, for the checks. An end
  // that reads two ways is refused whatever libzip makes of it; an archive that
  // libzip cannot open is left to libzip, whose error says why.
  Result<zipDirectory> read = readZipDirectory(zipPath);
  auto refuse = [&how](const std::string& why) {
    how.refused = why;
    how.err = Error::make("the archive cannot be unpacked: " + why);
    return how;
  };
  if (!read.err && !read.value.ambiguous.empty()) return refuse(read.value.ambiguous);
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> za(zip_open(paths::longPath(zipPath).c_str(), ZIP_RDONLY, &code));
  if (!za) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    how.damaged = true;
    how.err = Error::make(zip_error_strerror(&e));
    zip_error_fini(&e);
    return how;
  }
  if (read.err) {
    how.damaged = true;
    how.err = read.err;
    return how;
  }
  const zipDirectory& d = read.value;

  if (std::string why = refusalOf(za.get(), d, root); !why.empty()) return refuse(why);

  // What an unpacking that ended half way left behind in the destination
  // itself; the folders below lose theirs as they are walked into.
  if (paths::isDir(root)) tempArchives::removeStaleNamed(root, partPrefix, partSuffix, {});
  Placed placed = placeEntries(za.get(), d, root, stop);
  za.reset();  // the workers read the archive with readers of their own

  const std::vector<fileJob>& jobs = placed.jobs;
  fileFailure failed =
      jobs.empty() ? fileFailure() : writeFiles(zipPath, jobs, unpackWorkers(), stop);
  if (failed.job == SIZE_MAX) {
    how.err = placed.err;  // the files before it are written
    return how;
  }
  how.damaged = failed.damaged;
  how.err = failed.err;
  if (failed.tooLarge) {
    how.refused = tr(largerThanItSays);
    how.err = Error::wrap(jobs[failed.job].entry->name + ": ", failed.err);
  }
  return how;
}
