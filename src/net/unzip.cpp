// Unpacking a source archive without its top folder, one streamed entry at a time.
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/outfile.h"
#include "core/paths.h"
#include "net/entry_path.h"
#include "net/fetch.h"
#include "net/zip_directory.h"

namespace {

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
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

Error zipError(zip_error_t* e) {
  Error r = Error::make(zip_error_strerror(e));
  zip_error_fini(e);
  return r;
}

const char* const tooLarge = "an entry is larger than it says";

// Copies an entry's contents to out, no more than its declared size; the reader
// checks the entry's CRC-32 when its end is reached.
Error copyEntry(zip_file_t* in, OutFile& out, uint64_t declared, std::span<char> buf,
                unzipOutcome& how) {
  for (uint64_t written = 0;;) {
    zip_int64_t n = zip_fread(in, buf.data(), buf.size());
    if (n < 0) {
      how.damaged = true;
      return Error::make(zip_file_strerror(in));
    }
    if (n == 0) return Error();
    written += uint64_t(n);
    if (written > declared) {
      how.refused = tooLarge;
      return Error::make(tooLarge);
    }
    if (Error e = out.write(std::string_view(buf.data(), size_t(n)))) return e;
  }
}

// Writes entry i of the archive to p with exactly the permission mode: under a
// temporary name beside p, renamed over p once complete. A failure (a damaged
// entry, a full disk) removes the temporary file and leaves p as it was.
Error extract(zip_t* za, zip_uint64_t i, const std::string& p, unsigned mode, std::span<char> buf,
              unzipOutcome& how) {
  zip_stat_t st;
  zip_stat_init(&st);
  std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(za, i, 0));
  if (!in || zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    how.damaged = true;
    return Error::make(zip_strerror(za));
  }
  Result<OutFile> out = OutFile::temp(paths::dir(p), ".zemblo-", ".part");
  if (out.err) return out.err;
  Error e = copyEntry(in.get(), out.value, st.size, buf, how);
  if (!e) e = out.value.setMode(mode);
  Error c = out.value.close();
  if (!e) e = c;
  if (!e) e = paths::replaceFile(out.value.path(), p);
  if (e) out.value.discard();
  return e;
}

// A build folder unpacked again may hold symbolic links its setup made (to the
// game's own folder, say). Nothing is ever written through one: a link that
// stands where the archive puts a folder or a file is removed (the link, never
// what it points to) and the archive's entry takes its place. Checks p and every
// folder between root and p; root itself is taken as it is. The path is built
// up once, element by element, so a deep name costs its length.
Error dropLinks(const std::string& root, const std::string& p) {
  std::string step = p.substr(0, std::min(root.size(), p.size()));
  for (size_t at = root.size() + 1; at <= p.size(); at++) {
    size_t end = std::min(p.find(paths::sep, at), p.size());
    step.append(p, step.size(), end - step.size());
    if (paths::isLink(step)) return paths::removeFile(step);  // nothing lies below a removed link
    at = end;
  }
  return Error();
}

}  // namespace

unzipOutcome unpack(const std::string& zipPath, const std::string& dest) {
  unzipOutcome how;
  const std::string root = paths::clean(dest);
  // The central directory is checked before anything is written. An archive
  // whose directory cannot be read is left to libzip, whose error says why.
  Result<zipDirectory> d = readZipDirectory(zipPath);
  if (!d.err) {
    // Unknown free space: the writes themselves say when the disk is full.
    Result<unsigned long long> space = paths::freeSpace(root);
    how.refused = zipRefusal(d.value, space.err ? UINT64_MAX : space.value);
    if (!how.refused.empty()) {
      how.err = Error::make("the archive cannot be unpacked: " + how.refused);
      return how;
    }
  }
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> za(zip_open(paths::longPath(zipPath).c_str(), ZIP_RDONLY, &code));
  if (!za) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    how.damaged = true;
    how.err = zipError(&e);
    return how;
  }
  if (d.err) {
    how.damaged = true;
    how.err = d.err;
    return how;
  }
  std::vector<char> buf(256 * 1024);
  std::string madeDir;  // the last parent folder known to exist
  const zip_int64_t n = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < n; i++) {
    const char* raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
    if (!raw) {
      how.damaged = true;
      how.err = Error::make(zip_strerror(za.get()));
      return how;
    }
    std::string_view name(raw);
    size_t slash = name.find('/');
    if (slash == std::string_view::npos || slash + 1 == name.size()) continue;
    Result<std::string> where = entryPath(root, name.substr(slash + 1), name);
    if ((how.err = where.err)) return how;
    const std::string& target = where.value;
    EntryKind kind = entryKind(za.get(), zip_uint64_t(i), name);
    if (kind.symlink) continue;
    if ((how.err = dropLinks(root, target))) return how;
    if (kind.dir) {
      if ((how.err = paths::mkdirAll(target, 0755))) return how;
      continue;
    }
    std::string parent = paths::dir(target);
    if (parent != madeDir) {
      if ((how.err = paths::mkdirAll(parent, 0755))) return how;
      madeDir = parent;
    }
    how.err = extract(za.get(), zip_uint64_t(i), target, 0644 | (kind.perm & 0111), buf, how);
    if (how.err) {
      if (how.refused == tooLarge) how.err = Error::wrap(std::string(name) + ": ", how.err);
      return how;
    }
  }
  return how;
}
