// Folders and file operations on POSIX systems.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "core/regular_file.h"

namespace paths {
namespace {

std::string env(const char* name) {
  // getenv gives null for an unset variable; callers see it as empty, the same as one set to
  // nothing.
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

std::string longPath(const std::string& p) { return p; }

std::string homeDir() { return env("HOME"); }

std::string configDir() {
  std::string x = env("XDG_CONFIG_HOME");
  if (!x.empty() && x[0] == '/') return x;
#ifdef __APPLE__
  std::string h = homeDir();
  return h.empty() ? "" : h + "/Library/Application Support";
#else
  std::string h = homeDir();
  return h.empty() ? "" : h + "/.config";
#endif
}

std::string tempDir() {
  std::string t = env("TMPDIR");
  return t.empty() ? "/tmp" : t;
}

bool isDir(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isLink(const std::string& p) {
  struct stat st;
  return !p.empty() && ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

Error removeFile(const std::string& p) {
  if (::unlink(p.c_str()) != 0) return sysError("remove", p);
  return Error();
}

Error replaceFile(const std::string& from, const std::string& to) {
  // rename swaps the entry in one step, so a reader of the target finds the old file or the new
  // one, never a gap. It fails when the two are on different file systems.
  if (::rename(from.c_str(), to.c_str()) != 0) return sysError("rename", from);
  return Error();
}

Error sysError(std::string_view op, std::string_view path) {
  // Saved first, because building the strings below may change errno. Callers in turn must make no
  // other system call between the failure and this one.
  int e = errno;
  return Error::make(std::string(op) + " " + std::string(path) + ": " + std::strerror(e));
}

Error mkdirAll(const std::string& p, unsigned mode) {
  if (p.empty()) return Error::make("mkdir: empty path");
  // The path is cut in place at each separator (a NUL for the moment), so that
  // no level copies it: from the end back to the first folder that exists, then
  // forward, making each missing one.
  std::string buf = p;
  std::vector<size_t> missing;  // ends of the folders to make, deepest first
  struct stat st;
  for (size_t end = buf.size(); end > 0;) {
    while (end > 1 && buf[end - 1] == '/') end--;
    // On the first turn end may be buf.size(): that puts a NUL over the string's own terminator,
    // which is allowed.
    char keep = std::exchange(buf[end], '\0');
    bool there = ::stat(buf.c_str(), &st) == 0;
    buf[end] = keep;
    if (there && S_ISDIR(st.st_mode)) break;
    missing.push_back(end);
    if (there) break;  // not a folder: mkdir says so below
    // With only "/a" there, "/a/b/c" records the ends 6 and 4 and stops at "/a"; the loop below
    // then makes "/a/b" before "/a/b/c".
    size_t s = buf.rfind('/', end - 1);
    if (s == std::string::npos || s == 0) break;  // the first element, or the root next
    end = s;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    char keep = std::exchange(buf[*it], '\0');
    // EEXIST is no failure when a folder is there now: another process may have made it since the
    // look above. A file in its place still fails.
    bool made = ::mkdir(buf.c_str(), mode) == 0 ||
                (errno == EEXIST && ::stat(buf.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    buf[*it] = keep;
    if (!made) return sysError("mkdir", buf.substr(0, *it));
  }
  return Error();
}

Result<unsigned long long> freeSpace(const std::string& p) {
  Result<unsigned long long> r;
  // The climb ends at the first existing folder, or where dir gives its argument back ("/" or
  // "."). For a relative "x/y" with neither there it goes through "x" to ".".
  std::string at = p.empty() ? "." : p;
  while (!isDir(at) && dir(at) != at) at = dir(at);
  struct statvfs fs;
  if (::statvfs(at.c_str(), &fs) != 0) {
    r.err = sysError("statvfs", at);
    return r;
  }
  // f_bavail leaves out the blocks reserved for the superuser and counts in units of f_frsize. The
  // cast widens it before the multiplication, which could overflow in a narrower type.
  r.value = (unsigned long long)fs.f_bavail * fs.f_frsize;
  return r;
}

Result<std::string> readFile(const std::string& p, size_t most) {
  Result<std::string> r;
  Result<int> fd = regularFile::open(p, regularFile::Open::read);
  if (fd.err) {
    r.err = fd.err;
    return r;
  }
  struct stat st;
  // Refuses a large file before any of it is read. The size is only a first check, so the loop
  // below counts again.
  if (::fstat(fd.value, &st) == 0 && uint64_t(st.st_size) > most) {
    ::close(fd.value);
    r.err = tooLarge(p, most);
    return r;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.value, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.err = sysError("read", p);
      break;
    }
    if (n == 0) break;
    // The value never holds more than most bytes, so the subtraction cannot wrap: with most 10 and
    // 8 bytes held, a read of 5 exceeds the 2 left. Adding the sizes instead could overflow when
    // most is SIZE_MAX.
    if (size_t(n) > most - r.value.size()) {  // it grew while being read
      r.err = tooLarge(p, most);
      break;
    }
    r.value.append(buf, size_t(n));
  }
  ::close(fd.value);
  // A failed read hands out no partial content.
  if (r.err) r.value.clear();
  return r;
}

Error writeFile(const std::string& p, std::string_view data, unsigned mode) {
  Result<int> fd = regularFile::open(p, regularFile::Open::write, mode);
  if (fd.err) return fd.err;
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd.value, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The message is made before the close, which could replace errno.
      Error e = sysError("write", p);
      ::close(fd.value);
      return e;
    }
    off += size_t(n);
  }
  // Some file systems report a failed write only at the close, so its result counts as part of the
  // writing.
  if (::close(fd.value) != 0) return sysError("close", p);
  return Error();
}

std::vector<std::string> list(const std::string& p) {
  std::vector<std::string> names;
  DIR* d = ::opendir(p.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  // readdir gives the names in no set order; sorting by bytes makes the result the same on each
  // run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace paths
