/*
 * Gives two views of a file's content: a cheap stamp from the file system's records, and a digest
 * that costs a read of every byte. Both report failure through what they return, and the file
 * system calls take an error_code so that a failure there does not throw.
 */
#include "core/hash_file.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/fs_path.h"
#include "core/paths.h"
#include "core/sha256.h"

namespace fs = std::filesystem;

std::optional<fileStamp> stampOf(const std::string& path) {
  std::error_code ec;
  fs::path p = fsPath(path);
  fs::file_status s = fs::status(p, ec);
  if (ec || !fs::exists(s) || fs::is_directory(s)) return std::nullopt;
  uintmax_t size = fs::file_size(p, ec);
  if (ec) return std::nullopt;
  fs::file_time_type t = fs::last_write_time(p, ec);
  if (ec) return std::nullopt;
  return fileStamp{uint64_t(size), int64_t(t.time_since_epoch().count())};
}

Result<std::string> hashFile(const std::string& path, const std::atomic<bool>* stop,
                             const std::function<void(uint64_t)>& read) {
  constexpr size_t piece = 1 << 20;
  Result<std::string> r;
  std::ifstream in(fsPath(paths::longPath(path)), std::ios::binary);
  if (!in) {
    r.err = Error::make("cannot open " + path);
    return r;
  }
  std::vector<char> buf(piece);
  Sha256 h;
  for (;;) {
    if (stop && stop->load()) {
      r.err = Error::make("stopped");
      return r;
    }
    in.read(buf.data(), std::streamsize(buf.size()));
    std::streamsize n = in.gcount();
    if (n > 0) {
      h.add(buf.data(), size_t(n));
      if (read) read(uint64_t(n));
    }
    // A short last read sets both eof and fail, so eof is tested first; its bytes were already
    // hashed above. A file of 2.5 MiB gives counts of 1, 1 and 0.5 MiB, and an empty file the
    // digest of no bytes.
    if (in.eof()) break;
    if (!in) {
      r.err = Error::make("cannot read " + path);
      return r;
    }
  }
  r.value = hexDigest(h.digest());
  return r;
}
