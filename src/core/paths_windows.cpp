// Folders and file operations on Windows. Paths are UTF-8 inside the program and
// UTF-16 at the system's wide-character functions.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>

#include "core/held_windows.h"
#include "core/paths.h"
#include "core/regular_file_windows.h"
#include "core/utf16_windows.h"
#include "winapi.h"

namespace paths {
namespace {

std::string env(const wchar_t* name) {
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return "";
  std::wstring v(n, L'\0');
  n = GetEnvironmentVariableW(name, v.data(), n);
  v.resize(n);
  return narrow(v.data(), v.size());
}

// "op path: message" with the system's message for the error code.
Error winError(std::string_view op, std::string_view path, DWORD code) {
  std::string m = term::SystemMessage(code);
  if (m.empty()) m = "Windows error " + std::to_string(code);
  return Error::make(std::string(op) + " " + std::string(path) + ": " + m);
}

// The text of a call that fills a buffer and answers the length it needs when
// the buffer is too small: fill(size, buffer) -> length without the NUL, the
// size needed (with the NUL) when it did not fit, or 0 on failure.
template <class Fill>
std::wstring sized(Fill fill) {
  std::wstring b(256, L'\0');
  for (;;) {
    DWORD n = fill(DWORD(b.size()), b.data());
    if (n == 0) return L"";
    if (n < b.size()) {
      b.resize(n);
      return b;
    }
    b.resize(n);
  }
}

std::string currentDir() {
  std::wstring w = sized([](DWORD n, wchar_t* b) { return GetCurrentDirectoryW(n, b); });
  return narrow(w.data(), w.size());
}

// The path as the wide-character file functions take it, however long.
std::wstring wide(const std::string& p) {
  return widen(longPath(p));
}

// The attributes of what the path names, links followed; INVALID_FILE_ATTRIBUTES
// when there is nothing (or it cannot be examined).
DWORD attributes(const std::string& p) {
  if (p.empty()) return INVALID_FILE_ATTRIBUTES;
  std::wstring w = wide(p);
  DWORD a = GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) return a;
  HANDLE h = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  BY_HANDLE_FILE_INFORMATION info;
  a = GetFileInformationByHandle(h, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
  CloseHandle(h);
  return a;
}

// The attributes of the entry itself, links not followed.
DWORD ownAttributes(const std::string& p) {
  return p.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide(p).c_str());
}

// A file handle, closed when it goes out of scope.
struct File {
  HANDLE h;
  explicit File(HANDLE handle) : h(handle) {}
  ~File() {
    if (ok()) CloseHandle(h);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

// Whether the path's last part is one of the names the system keeps for its
// devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$), with or without
// an extension, in any case.
bool namesDevice(const std::string& s) {
  size_t slash = s.find_last_of("\\:");
  std::string name = s.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" ||
      name == "CONOUT$")
    return true;
  return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) &&
         name[3] >= '1' && name[3] <= '9';
}

}  // namespace

std::string longPath(const std::string& p) {
  if (p.empty()) return p;
  std::string s = p;
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s.rfind("\\\\?\\", 0) == 0 || s.rfind("\\\\.\\", 0) == 0) return s;
  // A device's name ("NUL", "C:\\x\\con.txt") names the device only in the plain
  // form; in the long form it would be a file of that name.
  if (namesDevice(s)) return p;
  if (!isAbs(s)) {
    bool plain = !(s.size() >= 2 && s[1] == ':') && s[0] != '\\';
    if (plain) {
      s = join(currentDir(), s);
    } else {
      // Rooted on the current drive ("\x") or relative to a drive's current
      // folder ("C:x"): the system knows the folder.
      std::wstring w = widen(s);
      std::wstring full =
          sized([&](DWORD n, wchar_t* b) { return GetFullPathNameW(w.c_str(), n, b, nullptr); });
      if (full.empty()) return p;
      s = narrow(full.data(), full.size());
    }
  }
  s = clean(s);
  if (s.size() > 2 && s[0] == '\\' && s[1] == '\\') return "\\\\?\\UNC\\" + s.substr(2);
  if (s.size() == 2 && s[1] == ':') s += '\\';
  return "\\\\?\\" + s;
}

std::string homeDir() {
  return env(L"USERPROFILE");
}

std::string configDir() {
  std::string a = env(L"APPDATA");
  if (isAbs(a)) return a;
  std::string h = homeDir();
  return h.empty() ? "" : join(h, "AppData", "Roaming");
}

std::string tempDir() {
  // The system's own rules: %TMP%, else %TEMP%, else %USERPROFILE%, else the
  // Windows folder.
  std::wstring w = sized([](DWORD n, wchar_t* b) { return GetTempPathW(n, b); });
  if (w.empty()) return "";
  std::string t = narrow(w.data(), w.size());
  return t.size() > 3 ? clean(t) : t;  // "C:\" keeps its separator
}

bool isDir(const std::string& p) {
  DWORD a = attributes(p);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool fileExists(const std::string& p) {
  DWORD a = attributes(p);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool isLink(const std::string& p) {
  DWORD a = ownAttributes(p);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

Error removeFile(const std::string& p) {
  // A link to a folder (or a junction) goes as a folder does; the folder it
  // points to is left as it is.
  DWORD a = ownAttributes(p);
  std::wstring w = wide(p);
  bool folder = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  if (!held::retry("removal", p,
                   [&] { return folder ? RemoveDirectoryW(w.c_str()) : DeleteFileW(w.c_str()); }))
    return sysError("remove", p);
  return Error();
}

Error replaceFile(const std::string& from, const std::string& to) {
  // The C runtime's rename refuses a target that exists.
  // A file held by another program is mostly the target being replaced (or
  // the file just written): the target is the one named in the build log.
  std::wstring f = wide(from), t = wide(to);
  if (!held::retry("rename", to, [&] {
        return MoveFileExW(f.c_str(), t.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
      }))
    return sysError("rename", from);
  return Error();
}

Error sysError(std::string_view op, std::string_view path) {
  return winError(op, path, GetLastError());
}

Error mkdirAll(const std::string& p, unsigned mode) {
  if (p.empty()) return Error::make("mkdir: empty path");
  if (isDir(p)) return Error();
  std::string parent = dir(p);
  if (parent != p && parent != ".") {
    Error e = mkdirAll(parent, mode);
    if (e) return e;
  }
  if (!CreateDirectoryW(wide(p).c_str(), nullptr)) {
    DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS && isDir(p)) return Error();
    return winError("mkdir", p, code);
  }
  return Error();
}

Result<unsigned long long> freeSpace(const std::string& p) {
  Result<unsigned long long> r;
  std::string at = p.empty() ? "." : p;
  while (!isDir(at) && dir(at) != at) at = dir(at);
  ULARGE_INTEGER avail;
  std::wstring w = wide(at);
  if (w.back() != L'\\') w += L'\\';  // the call wants a folder's trailing separator
  if (!GetDiskFreeSpaceExW(w.c_str(), &avail, nullptr, nullptr)) {
    r.err = sysError("free space of", at);
    return r;
  }
  r.value = avail.QuadPart;
  return r;
}

Result<std::string> readFile(const std::string& p, size_t most) {
  Result<std::string> r;
  File f(regularFile::openHandle(p, regularFile::Open::read, 0644, &r.err));
  if (!f.ok()) return r;
  LARGE_INTEGER size;
  if (GetFileSizeEx(f.h, &size) && uint64_t(size.QuadPart) > most) {
    r.err = tooLarge(p, most);
    return r;
  }
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(f.h, buf, sizeof buf, &n, nullptr)) {
      r.err = sysError("read", p);
      break;
    }
    if (n == 0) break;
    if (n > most - r.value.size()) {  // it grew while being read
      r.err = tooLarge(p, most);
      break;
    }
    r.value.append(buf, n);
  }
  if (r.err) r.value.clear();
  return r;
}

Error writeFile(const std::string& p, std::string_view data, unsigned mode) {
  Error e;
  File f(regularFile::openHandle(p, regularFile::Open::write, mode, &e));
  if (!f.ok()) return e;
  size_t off = 0;
  while (off < data.size()) {
    DWORD n = 0;
    DWORD chunk = DWORD(std::min<size_t>(data.size() - off, 1u << 30));
    if (!WriteFile(f.h, data.data() + off, chunk, &n, nullptr)) return sysError("write", p);
    off += n;
  }
  if (!CloseHandle(f.h)) {
    f.h = INVALID_HANDLE_VALUE;
    return sysError("close", p);
  }
  f.h = INVALID_HANDLE_VALUE;
  return Error();
}

std::vector<std::string> list(const std::string& p) {
  std::vector<std::string> names;
  if (p.empty()) return names;
  std::wstring pattern = wide(p);
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW e;
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &e, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring_view n(e.cFileName);
    if (n == L"." || n == L"..") continue;
    names.push_back(narrow(n.data(), n.size()));
  } while (FindNextFileW(h, &e));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace paths
