/*
 * Lets libzip read an archive through ArchiveFile's offset reads. openArchive wraps a Source in a
 * libzip function source, and libzip then drives it by sending commands to callback. Reads go
 * through one large buffer, while seeks only move the position. Once the libzip source exists, it
 * owns the Source and deletes it on the free command.
 */
#include "net/archive_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The source's state: its own file, its read-ahead and its position.
struct Source {
  explicit Source(const std::string& path) : file(path), ahead(256 * 1024) {
    zip_error_init(&error);
  }
  ~Source() { zip_error_fini(&error); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  ArchiveFile file;
  std::vector<char> ahead;
  // The buffer is keyed by file offset, so it stays valid across seeks and reopening; only the
  // first aheadLen bytes count.
  uint64_t aheadAt = 0;  // where in the file ahead[0] comes from
  size_t aheadLen = 0;
  uint64_t pos = 0;
  zip_error_t error;
};

// Serves what the buffer covers, otherwise refills it at pos and goes round again to copy. A
// 100-byte read at 0 in a large file loads 256 KiB, and the next small reads need no system call.
zip_int64_t read(Source& s, char* out, uint64_t len) {
  uint64_t done = 0;
  while (done < len && s.pos < s.file.size()) {
    if (s.pos >= s.aheadAt && s.pos < s.aheadAt + s.aheadLen) {
      const size_t n = size_t(std::min<uint64_t>(len - done, s.aheadAt + s.aheadLen - s.pos));
      std::memcpy(out + done, s.ahead.data() + (s.pos - s.aheadAt), n);
      done += n;
      s.pos += n;
      continue;
    }
    // A read as long as the read-ahead goes straight to its place.
    const bool direct = len - done >= s.ahead.size();
    Result<size_t> got = direct ? s.file.readAt(s.pos, out + done, size_t(len - done))
                                : s.file.readAt(s.pos, s.ahead.data(), s.ahead.size());
    if (got.err) {
      zip_error_set(&s.error, ZIP_ER_READ, EIO);
      return -1;
    }
    // The file may have shrunk since its size was taken: return what there is instead of looping
    // for ever.
    if (got.value == 0) break;
    if (direct) {
      done += got.value;
      s.pos += got.value;
    } else {
      s.aheadAt = s.pos;
      s.aheadLen = got.value;
    }
  }
  return zip_int64_t(done);
}

zip_int64_t callback(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<Source*>(ud);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->pos = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return read(*s, static_cast<char*>(data), len);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = s->file.size();
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to =
          zip_source_seek_compute_offset(s->pos, s->file.size(), data, len, &s->error);
      // A target outside the file is refused, with the reason already in s->error and pos
      // unchanged.
      if (to < 0) return -1;
      s->pos = uint64_t(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return zip_int64_t(s->pos);
    case ZIP_SOURCE_FREE:
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The -1 ends the argument list.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, -1);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

zip_t* openArchive(const std::string& path, zip_error_t* error) {
  auto* s = new Source(path);
  if (s->file.err()) {
    zip_error_set(error, ZIP_ER_OPEN, ENOENT);
    delete s;
    return nullptr;
  }
  zip_source_t* src = zip_source_function_create(callback, s, error);
  if (!src) {
    // No libzip source took ownership, so s is still ours to delete.
    delete s;
    return nullptr;
  }
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, error);
  // A failed open leaves the source with the caller; a successful one hands it to the archive.
  if (!za) zip_source_free(src);  // frees s too
  return za;
}
