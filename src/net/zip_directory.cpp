#include "net/zip_directory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/fs_path.h"
#include "core/paths.h"
#include "core/text.h"

namespace {

uint64_t le(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; i--) v = v << 8 | p[i];
  return v;
}

// a + b, or the largest value when that overflows.
uint64_t plus(uint64_t a, uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

const char* const broken = "a broken zip directory";

// The archive's bytes from offset, n of them; short when the file is.
std::string readAt(std::ifstream& f, uint64_t offset, uint64_t n) {
  std::string buf(n, '\0');
  f.clear();
  f.seekg(std::streamoff(offset));
  f.read(buf.data(), std::streamsize(n));
  buf.resize(size_t(std::max<std::streamsize>(f.gcount(), 0)));
  return buf;
}

struct DirPlace {
  uint64_t count = 0, size = 0, offset = 0;
};

// Finds the end of central directory record (and its zip64 form) in the tail.
bool findDirectory(std::ifstream& f, uint64_t fileSize, DirPlace& at) {
  const uint64_t tailLen = std::min<uint64_t>(fileSize, 65535 + 22);
  const std::string tail = readAt(f, fileSize - tailLen, tailLen);
  if (tail.size() < 22) return false;
  for (size_t i = tail.size() - 22 + 1; i-- > 0;) {
    auto* p = reinterpret_cast<const unsigned char*>(tail.data()) + i;
    if (le(p, 4) != 0x06054b50) continue;
    at = {le(p + 10, 2), le(p + 12, 4), le(p + 16, 4)};
    const uint64_t eocd = fileSize - tailLen + i;
    if (eocd < 20) return true;
    std::string loc = readAt(f, eocd - 20, 20);
    auto* l = reinterpret_cast<const unsigned char*>(loc.data());
    if (loc.size() != 20 || le(l, 4) != 0x07064b50) return true;
    std::string z = readAt(f, le(l + 8, 8), 56);
    auto* q = reinterpret_cast<const unsigned char*>(z.data());
    if (z.size() != 56 || le(q, 4) != 0x06064b50) return false;
    at = {le(q + 32, 8), le(q + 40, 8), le(q + 48, 8)};
    return true;
  }
  return false;
}

// The zip64 extra field's values replace the 32-bit fields that are all ones.
void widen(const unsigned char* extra, size_t len, zipSpan& s, bool wideSize, bool widePacked,
           bool wideOffset) {
  for (size_t i = 0; i + 4 <= len;) {
    uint64_t id = le(extra + i, 2), n = le(extra + i + 2, 2);
    if (i + 4 + n > len) return;
    if (id == 1) {
      const unsigned char* v = extra + i + 4;
      size_t k = 0;
      if (wideSize && k + 8 <= n) s.size = le(v + k, 8), k += 8;
      if (widePacked && k + 8 <= n) s.packed = le(v + k, 8), k += 8;
      if (wideOffset && k + 8 <= n) s.offset = le(v + k, 8), k += 8;
      return;
    }
    i += 4 + n;
  }
}

}  // namespace

Result<zipDirectory> readZipDirectory(const std::string& path) {
  Result<zipDirectory> r;
  std::ifstream f(fsPath(paths::longPath(path)), std::ios::binary | std::ios::ate);
  if (!f) {
    r.err = Error::make("open " + path + ": cannot read it");
    return r;
  }
  r.value.archiveSize = uint64_t(f.tellg());
  DirPlace at;
  if (!findDirectory(f, r.value.archiveSize, at) || at.offset > r.value.archiveSize ||
      at.size > r.value.archiveSize - at.offset || at.count > at.size / 46 + 1) {
    r.err = Error::make(broken);
    return r;
  }
  const std::string dir = readAt(f, at.offset, at.size);
  auto* p = reinterpret_cast<const unsigned char*>(dir.data());
  size_t i = 0;
  for (uint64_t e = 0; e < at.count; e++) {
    if (i + 46 > dir.size() || le(p + i, 4) != 0x02014b50) {
      r.err = Error::make(broken);
      return r;
    }
    zipSpan s{le(p + i + 42, 4), le(p + i + 20, 4), le(p + i + 24, 4)};
    size_t nameLen = le(p + i + 28, 2), extraLen = le(p + i + 30, 2), noteLen = le(p + i + 32, 2);
    if (i + 46 + nameLen + extraLen + noteLen > dir.size()) {
      r.err = Error::make(broken);
      return r;
    }
    const uint64_t ones = 0xFFFFFFFF;
    widen(p + i + 46 + nameLen, extraLen, s, s.size == ones, s.packed == ones, s.offset == ones);
    r.value.entries.push_back(s);
    i += 46 + nameLen + extraLen + noteLen;
  }
  return r;
}

std::string zipRefusal(const zipDirectory& d, uint64_t freeBytes) {
  // A local header takes at least 30 bytes before the entry's data: two entries
  // whose header and data would share a byte overlap (the way of zip bombs that
  // reuse one compressed kernel for many entries).
  std::vector<zipSpan> byPlace = d.entries;
  std::sort(byPlace.begin(), byPlace.end(),
            [](const zipSpan& a, const zipSpan& b) { return a.offset < b.offset; });
  for (size_t i = 1; i < byPlace.size(); i++) {
    const zipSpan& a = byPlace[i - 1];
    if (plus(plus(a.offset, 30), a.packed) > byPlace[i].offset) return "two of its entries overlap";
  }
  uint64_t packed = 0, size = 0;
  for (const zipSpan& s : d.entries) {
    packed = plus(packed, s.packed);
    size = plus(size, s.size);
  }
  if (packed > d.archiveSize) return "its entries say they take more than the whole archive";
  if (size > maxUnpacked)
    return "it needs " + text::sizeText(size) + ", more than the " + text::sizeText(maxUnpacked) +
           " an archive may unpack to";
  const uint64_t withMargin = plus(size, size / 20);  // 5% spare
  if (withMargin > freeBytes)
    return "it needs " + text::sizeText(size) + ", more than the " + text::sizeText(freeBytes) +
           " free";
  return "";
}
