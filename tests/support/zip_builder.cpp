#include "zip_builder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>

#include "core/paths.h"

namespace {

constexpr zip_uint8_t kUnix = ZIP_OPSYS_UNIX;

Error archiveError(zip_t* za) {
  return Error::make(zip_strerror(za));
}

// Unix modes sit in the upper 16 bits of the external attributes. A regular file with 0644 is
// 0100644, or 0x81A4, which is written as 0x81A40000. The mask drops type bits that came in with
// mode.
Error setMode(zip_t* za, zip_int64_t idx, unsigned type, unsigned mode) {
  if (zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, kUnix,
                                       zip_uint32_t(type | (mode & 07777)) << 16) < 0)
    return archiveError(za);
  return Error();
}

// A source that asks FillFn for its bytes.
struct Generated {
  const FillFn* fill;
  size_t index;
  uint64_t size;
  uint64_t offset = 0;
  zip_error_t error;
};

// Answers libzip's requests for one generated file. Contents are produced piece by piece at the
// current offset, so memory use does not grow with the file's size.
zip_int64_t generate(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* g = static_cast<Generated*>(ud);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      // Each opening starts again at the beginning, so the source can be read more than once.
      g->offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // The last piece is cut to what remains: with size 10000 and reads of 8192 the results are
      // 8192, 1808 and then 0, which marks the end.
      uint64_t n = std::min<uint64_t>(len, g->size - g->offset);
      (*g->fill)(g->index, g->offset, static_cast<char*>(data), size_t(n));
      g->offset += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = g->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&g->error, data, len);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&g->error);
      // The source owns g once it has been created, and this command is where it is released.
      delete g;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&g->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// Zero bytes, for the entries that say how many they hold.
const FillFn zeroFill = [](size_t, uint64_t, char* buf, size_t n) { std::fill(buf, buf + n, 0); };

// Adds a file whose contents come from fill (file number index) to the archive.
zip_int64_t addGenerated(zip_t* za, const std::string& name, size_t index, uint64_t size,
                         const FillFn& fill) {
  auto* g = new Generated{&fill, index, size, 0, {}};
  zip_error_init(&g->error);
  zip_source_t* src = zip_source_function(za, generate, g);
  if (!src) {
    zip_error_fini(&g->error);
    delete g;
    return -1;
  }
  zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (idx < 0) zip_source_free(src);
  return idx;
}

Error add(zip_t* za, const ZipEntry& e) {
  if (e.dir) {
    zip_int64_t idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    if (idx < 0) return archiveError(za);
    return setMode(za, idx, S_IFDIR, e.mode);
  }
  zip_int64_t idx = -1;
  if (e.zeros > 0) {
    idx = addGenerated(za, e.name, 0, e.zeros, zeroFill);
  } else if (zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0)) {
    idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (idx < 0) zip_source_free(src);
  }
  if (idx < 0) return archiveError(za);
  if (e.store || e.symlink) zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
  // Zeros deflated at the fastest level: as small, many times sooner.
  if (e.zeros > 0 && !e.store) zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
  return e.symlink ? setMode(za, idx, S_IFLNK, 0777) : setMode(za, idx, S_IFREG, e.mode);
}

zip_t* create(const std::string& path, Error& err) {
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    err = Error::make(zip_error_strerror(&e));
    zip_error_fini(&e);
  }
  return za;
}

Error finish(zip_t* za, Error err) {
  if (err) {
    zip_discard(za);
    return err;
  }
  if (zip_close(za) < 0) {
    // The error text is fetched first because zip_discard frees the archive. A failed zip_close
    // leaves it open, so the discard is needed.
    Error e = archiveError(za);
    zip_discard(za);
    return e;
  }
  return Error();
}

}  // namespace

ZipEntry fileEntry(std::string name, std::string data, unsigned mode) {
  return ZipEntry{std::move(name), std::move(data), mode};
}

ZipEntry dirEntry(std::string name, unsigned mode) {
  ZipEntry e{std::move(name), "", mode};
  e.dir = true;
  return e;
}

ZipEntry linkEntry(std::string name, std::string target) {
  ZipEntry e{std::move(name), std::move(target), 0777};
  e.symlink = true;
  return e;
}

Error writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  Error err;
  zip_t* za = create(path, err);
  if (!za) return err;
  for (const ZipEntry& e : entries) {
    err = add(za, e);
    if (err) break;
  }
  return finish(za, err);
}

Result<std::string> zipBytes(const std::vector<ZipEntry>& entries) {
  Result<std::string> r;
  std::string tmpl = paths::join(paths::tempDir(), "zipbuild-XXXXXX");
  // Creates the file to reserve a unique name. The descriptor is not needed, since writeZip opens
  // the archive by its path.
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    r.err = paths::sysError("mkstemp", tmpl);
    return r;
  }
  ::close(fd);
  r.err = writeZip(tmpl, entries);
  if (!r.err) r = paths::readFile(tmpl);
  ::unlink(tmpl.c_str());
  return r;
}

std::vector<ZipEntry> entriesOf(const std::string& folder, const std::string& top) {
  namespace fs = std::filesystem;
  std::vector<ZipEntry> out{dirEntry(top + "/")};
  std::vector<fs::path> all;
  for (auto& it : fs::recursive_directory_iterator(folder)) all.push_back(it.path());
  // Directory iteration has no set order. Sorting makes the result repeatable and puts a folder
  // before its contents.
  std::sort(all.begin(), all.end());
  for (const fs::path& p : all) {
    std::string name = top + "/" + p.lexically_relative(folder).generic_string();
    struct stat st;
    // lstat describes a link itself, so links become link entries and not copies of their targets.
    // A path that cannot be examined is left out.
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode))
      out.push_back(linkEntry(name, fs::read_symlink(p).string()));
    else if (S_ISDIR(st.st_mode))
      out.push_back(dirEntry(name + "/", st.st_mode & 0777));
    else
      out.push_back(fileEntry(name, paths::readFile(p.string()).value, st.st_mode & 0777));
  }
  return out;
}

Error writeGeneratedZip(const std::string& path, const std::vector<GeneratedFile>& files,
                        const FillFn& fill, bool store) {
  Error err;
  zip_t* za = create(path, err);
  if (!za) return err;
  for (size_t i = 0; i < files.size() && !err; i++) {
    zip_int64_t idx = addGenerated(za, files[i].name, i, files[i].size, fill);
    if (idx < 0) {
      err = archiveError(za);
      break;
    }
    if (store) zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    err = setMode(za, idx, S_IFREG, files[i].mode);
  }
  return finish(za, err);
}

namespace {

uint32_t get32(const std::string& z, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | uint8_t(z[at + size_t(i)]);
  return v;
}
uint16_t get16(const std::string& z, size_t at) {
  return uint16_t(uint8_t(z[at]) | uint8_t(z[at + 1]) << 8);
}
void put32(std::string& z, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) z[at + size_t(i)] = char(v >> (8 * i));
}
void put16(std::string& z, size_t at, uint16_t v) {
  z[at] = char(v);
  z[at + 1] = char(v >> 8);
}
std::string le(uint64_t v, int n) {
  std::string s(size_t(n), '\0');
  for (int i = 0; i < n; i++) s[size_t(i)] = char(v >> (8 * i));
  return s;
}

const std::string endSig("PK\x05\x06", 4);

// The end record of an archive without a comment; npos when it has none or a comment.
size_t plainEnd(const std::string& z) {
  if (z.size() < 22) return std::string::npos;
  size_t at = z.size() - 22;
  return z.compare(at, 4, endSig) == 0 ? at : std::string::npos;
}

// The offset of the central directory record of the entry; npos when none.
size_t centralRecord(const std::string& z, const std::string& name) {
  size_t eocd = z.rfind(endSig);
  if (eocd == std::string::npos) return std::string::npos;
  size_t at = get32(z, eocd + 16);
  for (uint16_t n = get16(z, eocd + 10); n > 0; n--) {
    size_t nameLen = get16(z, at + 28);
    if (z.compare(at + 46, nameLen, name) == 0) return at;
    at += 46 + nameLen + get16(z, at + 30) + get16(z, at + 32);
  }
  return std::string::npos;
}

}  // namespace

bool setDeclaredSize(std::string& zip, const std::string& name, uint32_t size) {
  size_t c = centralRecord(zip, name);
  if (c == std::string::npos) return false;
  put32(zip, c + 24, size);
  // Offset 42 of the record holds the position of the local header, whose own size field is at 22.
  put32(zip, get32(zip, c + 42) + 22, size);
  return true;
}

bool setPackedSize(std::string& zip, const std::string& name, uint32_t packed) {
  size_t c = centralRecord(zip, name);
  if (c == std::string::npos) return false;
  // The local header keeps its value, so the two places can disagree.
  put32(zip, c + 20, packed);
  return true;
}

bool pointAt(std::string& zip, const std::string& name, const std::string& other) {
  size_t c = centralRecord(zip, name), o = centralRecord(zip, other);
  if (c == std::string::npos || o == std::string::npos) return false;
  // Only the header position is copied; the record keeps its own name, sizes and checksum.
  put32(zip, c + 42, get32(zip, o + 42));
  return true;
}

bool addDecoyDirectory(std::string& zip, const std::string& decoy, bool inComment) {
  const size_t end = plainEnd(zip), decoyEnd = plainEnd(decoy);
  if (end == std::string::npos || decoyEnd == std::string::npos) return false;
  // The decoy's records, each pointing at the entry of its name in zip.
  std::string records = decoy.substr(get32(decoy, decoyEnd + 16), get32(decoy, decoyEnd + 12));
  for (size_t at = 0; at + 46 <= records.size();) {
    const size_t nameLen = get16(records, at + 28);
    const size_t real = centralRecord(zip, records.substr(at + 46, nameLen));
    if (real == std::string::npos) return false;
    put32(records, at + 42, get32(zip, real + 42));
    at += 46 + nameLen + get16(records, at + 30) + get16(records, at + 32);
  }
  std::string decoyEndRecord = decoy.substr(decoyEnd, 22);
  put32(decoyEndRecord, 16, uint32_t(zip.size()));  // the records follow the real end record
  const std::string tail = records + decoyEndRecord;
  if (inComment) put16(zip, end + 20, uint16_t(tail.size()));
  zip += tail;
  return true;
}

bool addZip64End(std::string& zip, uint16_t entries) {
  const size_t end = plainEnd(zip);
  if (end == std::string::npos) return false;
  const uint64_t count = get16(zip, end + 10), size = get32(zip, end + 12),
                 offset = get32(zip, end + 16);
  const std::string record = std::string("PK\x06\x06", 4) + le(44, 8) + le(45, 2) + le(45, 2) +
                             le(0, 4) + le(0, 4) + le(count, 8) + le(count, 8) + le(size, 8) +
                             le(offset, 8);
  const std::string locator = std::string("PK\x06\x07", 4) + le(0, 4) + le(end, 8) + le(1, 4);
  zip.insert(end, record + locator);
  put16(zip, end + 76 + 8, entries);
  put16(zip, end + 76 + 10, entries);
  return true;
}

bool setComment(std::string& zip, const std::string& comment) {
  const size_t end = plainEnd(zip);
  if (end == std::string::npos || comment.size() > 0xFFFF) return false;
  put16(zip, end + 20, uint16_t(comment.size()));
  zip += comment;
  return true;
}
