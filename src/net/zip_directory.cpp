#include "net/zip_directory.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "core/fs_path.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/translate.h"

namespace {

uint64_t le(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; i--) v = v << 8 | p[i];
  return v;
}

const unsigned char* bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// a + b, or the largest value when that overflows.
uint64_t plus(uint64_t a, uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

const char* const broken = "a broken zip directory";
// TRANSLATORS: why a source archive is refused ("its": the archive's); it fills the second
// %s of "The source archive of %s cannot be unpacked: %s."
const char* const disagreeing = N_("its end records disagree");

constexpr uint32_t locatorSig = 0x07064b50, end64Sig = 0x06064b50, centralSig = 0x02014b50;
const std::string endSigText("PK\x05\x06", 4);
// How much of the archive's end libzip searches for the end record: the
// longest comment, the end record and the zip64 locator before it.
constexpr uint64_t searched = 65536 + 22 + 20;
constexpr uint64_t ones32 = 0xFFFFFFFF, ones16 = 0xFFFF;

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
  bool zip64 = false;
};

// The zip64 end record that the locator at locAt points to, as libzip takes it:
// before the locator, signed, one disk's worth of entries.
bool readZip64(std::ifstream& f, const unsigned char* loc, uint64_t locAt, DirPlace& at) {
  const uint64_t from = le(loc + 8, 8);
  if (from > locAt || locAt - from < 56) return false;
  const std::string r = readAt(f, from, 56);
  const unsigned char* q = bytes(r);
  if (r.size() != 56 || le(q, 4) != end64Sig || le(q + 24, 8) != le(q + 32, 8)) return false;
  at = {le(q + 32, 8), le(q + 40, 8), le(q + 48, 8), true};
  return at.offset <= UINT64_MAX - at.size;
}

// Whether libzip could take the signature at i of the tail (which starts at
// tailAt in the archive) for the end record: what it checks of an end record
// before it reads the directory behind it. Sets at to what the record says.
bool couldEnd(std::ifstream& f, const std::string& tail, uint64_t tailAt, size_t i, DirPlace& at) {
  const unsigned char* p = bytes(tail) + i;
  if (i + 22 + le(p + 20, 2) > tail.size()) return false;  // a comment past the end
  const uint64_t here = tailAt + i;
  if (i >= 20 && le(p - 20, 4) == locatorSig)
    return readZip64(f, p - 20, here - 20, at) && at.offset + at.size <= here;
  at = {le(p + 10, 2), le(p + 12, 4), le(p + 16, 4), false};
  return le(p + 4, 4) == 0 && le(p + 8, 2) == at.count && at.offset + at.size <= here;
}

// Finds the end record libzip takes: the first plausible one in the searched
// tail. Sets d.ambiguous when that choice could go another way.
bool findEnd(std::ifstream& f, zipDirectory& d, DirPlace& at) {
  const uint64_t window = std::min(d.archiveSize, searched);
  const uint64_t tailAt = d.archiveSize - window;
  const std::string tail = readAt(f, tailAt, window);
  if (tail.size() != window) return false;
  size_t chosen = std::string::npos;
  int plausible = 0;
  for (size_t i = tail.find(endSigText, window >= searched ? 20 : 0);
       i != std::string::npos && i + 22 <= tail.size(); i = tail.find(endSigText, i + 1)) {
    DirPlace here;
    if (!couldEnd(f, tail, tailAt, i, here)) continue;
    if (plausible++ == 0) {
      chosen = i;
      at = here;
    }
  }
  if (plausible == 0) return false;
  const unsigned char* p = bytes(tail) + chosen;
  const std::string comment = tail.substr(chosen + 22, size_t(le(p + 20, 2)));
  if (plausible > 1 || comment.find(endSigText) != std::string::npos) {
    d.ambiguous = tr(moreThanOneDirectory);
  } else if (at.zip64) {
    // The plain record's numbers stand for the zip64 ones unless they are all ones.
    const bool same = (le(p + 8, 2) == ones16 || le(p + 8, 2) == at.count) &&
                      (le(p + 10, 2) == ones16 || le(p + 10, 2) == at.count) &&
                      (le(p + 12, 4) == ones32 || le(p + 12, 4) == at.size) &&
                      (le(p + 16, 4) == ones32 || le(p + 16, 4) == at.offset);
    if (!same) d.ambiguous = tr(disagreeing);
  }
  return true;
}

uint32_t crc32(std::string_view s) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : s) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFF;
}

// UTF-8 as libzip accepts it for a Unicode path field: printable ASCII, tabs
// and line ends, and well-formed sequences of two to four bytes.
bool libzipUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size(); i++) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c > 31 && c < 128) || c == '\r' || c == '\n' || c == '\t') continue;
    size_t more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    if (more == 0 || i + more >= s.size()) return false;
    for (size_t j = 1; j <= more; j++)
      if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
    i += more;
  }
  return true;
}

// The extra fields of a central record: the zip64 sizes replace the 32-bit
// fields that are all ones, and a Unicode path field whose CRC matches the
// name replaces the name. The first field of each kind counts, as in libzip.
void readExtra(const unsigned char* extra, size_t len, zipSpan& s) {
  const bool wideSize = s.size == ones32, widePacked = s.packed == ones32,
             wideOffset = s.offset == ones32;
  bool sizes = false, path = false;
  for (size_t i = 0; i + 4 <= len;) {
    const uint64_t id = le(extra + i, 2), n = le(extra + i + 2, 2);
    if (i + 4 + n > len) return;
    const unsigned char* v = extra + i + 4;
    if (id == 1 && !sizes) {
      sizes = true;
      size_t k = 0;
      if (wideSize && k + 8 <= n) s.size = le(v + k, 8), k += 8;
      if (widePacked && k + 8 <= n) s.packed = le(v + k, 8), k += 8;
      if (wideOffset && k + 8 <= n) s.offset = le(v + k, 8);
    } else if (id == 0x7075 && !path) {
      path = true;
      std::string_view u(reinterpret_cast<const char*>(v + 5), n >= 5 ? size_t(n - 5) : 0);
      if (n > 5 && v[0] == 1 && le(v + 1, 4) == crc32(s.name) && libzipUtf8(u)) s.name = u;
    }
    i += 4 + n;
  }
}

}  // namespace

Result<zipDirectory> readZipDirectory(const std::string& path) {
  Result<zipDirectory> r;
  zipDirectory& d = r.value;
  std::ifstream f(fsPath(paths::longPath(path)), std::ios::binary | std::ios::ate);
  if (!f) {
    r.err = Error::make("open " + path + ": cannot read it");
    return r;
  }
  d.archiveSize = uint64_t(f.tellg());
  DirPlace at;
  if (d.archiveSize < 22 || !findEnd(f, d, at) || at.offset > d.archiveSize ||
      at.size > d.archiveSize - at.offset || (at.zip64 && at.count > at.size / 46)) {
    r.err = Error::make(broken);
    return r;
  }
  const std::string dir = readAt(f, at.offset, at.size);
  const unsigned char* p = bytes(dir);
  if (dir.size() != at.size) {
    r.err = Error::make(broken);
    return r;
  }
  d.entries.reserve(size_t(std::min<uint64_t>(at.count, at.size / 46)));
  // libzip reads records until the directory's bytes are used up. Past the
  // count a plain archive may hold 65536 more at a time: Info-ZIP writes the
  // count of a larger archive modulo 65536.
  uint64_t expected = at.count;
  size_t i = 0;
  while (i < dir.size()) {
    if (d.entries.size() == expected) {
      if (at.zip64 || dir.size() - i < 46) break;
      expected += 65536;
    }
    if (dir.size() - i < 46 || le(p + i, 4) != centralSig) break;
    const size_t nameLen = le(p + i + 28, 2), extraLen = le(p + i + 30, 2),
                 noteLen = le(p + i + 32, 2);
    if (dir.size() - i - 46 < nameLen + extraLen + noteLen) break;
    zipSpan s;
    s.flags = uint16_t(le(p + i + 8, 2));
    s.method = uint16_t(le(p + i + 10, 2));
    s.crc = uint32_t(le(p + i + 16, 4));
    s.packed = le(p + i + 20, 4);
    s.size = le(p + i + 24, 4);
    s.offset = le(p + i + 42, 4);
    s.name.assign(reinterpret_cast<const char*>(p + i + 46), nameLen);
    std::replace(s.name.begin(), s.name.end(), '\0', ' ');
    readExtra(p + i + 46 + nameLen, extraLen, s);
    d.entries.push_back(std::move(s));
    i += 46 + nameLen + extraLen + noteLen;
  }
  if (i != dir.size() || d.entries.size() != expected) {
    r.err = Error::make(broken);
    r.value = {};
  }
  return r;
}

uint64_t declaredTotal(const zipDirectory& d) {
  uint64_t size = 0;
  for (const zipSpan& s : d.entries) size = plus(size, s.size);
  return size;
}

std::string zipRefusal(const zipDirectory& d) {
  if (!d.ambiguous.empty()) return d.ambiguous;
  // A local header takes at least 30 bytes before the entry's data: two entries
  // whose header and data would share a byte overlap (the way of zip bombs that
  // reuse one compressed kernel for many entries).
  std::vector<const zipSpan*> byPlace;
  byPlace.reserve(d.entries.size());
  for (const zipSpan& s : d.entries) byPlace.push_back(&s);
  std::sort(byPlace.begin(), byPlace.end(),
            [](const zipSpan* a, const zipSpan* b) { return a->offset < b->offset; });
  for (size_t i = 1; i < byPlace.size(); i++) {
    const zipSpan& a = *byPlace[i - 1];
    if (plus(plus(a.offset, 30), a.packed) > byPlace[i]->offset)
      // TRANSLATORS: why a source archive is refused; it fills the second %s of "The source
      // archive of %s cannot be unpacked: %s." ("it" is the archive).
      return tr("two of its entries overlap");
  }
  uint64_t packed = 0;
  for (const zipSpan& s : d.entries) packed = plus(packed, s.packed);
  // TRANSLATORS: why a source archive is refused; it fills the second %s of "The source
  // archive of %s cannot be unpacked: %s." ("it" is the archive).
  if (packed > d.archiveSize) return tr("its entries say they take more than the whole archive");
  const uint64_t size = declaredTotal(d);
  if (size > maxUnpacked) {
    auto [need, most] = text::sizesText(size, maxUnpacked);
    // TRANSLATORS: why a source archive is refused: %1$s is the size it unpacks to, %2$s the
    // most the installer allows (such as "16.0 GB").
    return tr("it needs %s, more than the %s an archive may unpack to", need, most);
  }
  return "";
}

uint64_t withMargin(uint64_t size) {
  return plus(size, size / 20);  // 5% spare
}

std::string spaceRefusal(uint64_t size, uint64_t freeBytes, uint64_t givenBack) {
  const uint64_t need = withMargin(size), room = plus(freeBytes, givenBack);
  if (need <= room) return "";
  auto [needText, roomText] = text::sizesText(need, room);
  // TRANSLATORS: why a source archive is refused: %1$s is the space it needs, %2$s the free
  // space on the disk (sizes such as "21.4 GB").
  if (givenBack == 0)
    return tr("it needs %s with room to spare, more than the %s free", needText, roomText);
  // TRANSLATORS: like the text before, when the archive replaces files already there.
  return tr(
      "it needs %s with room to spare, more than the %s free once the files it replaces "
      "are gone",
      needText, roomText);
}
