#include <optional>

#include "lookpath.h"
#include "quote.h"
#include "winapi.h"

namespace term {
namespace {

std::wstring GetEnv(const wchar_t* name) {
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring v(n, L'\0');
  n = GetEnvironmentVariableW(name, v.data(), n);
  v.resize(n);
  return v;
}

// The parts of a list separated by ';', each without surrounding quotes.
std::vector<std::wstring> SplitList(const std::wstring& list) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring part = list.substr(start, end - start);
    if (part.size() >= 2 && part.front() == L'"' && part.back() == L'"') {
      part = part.substr(1, part.size() - 2);
    }
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// The extensions that make a file a program: PATHEXT, lower-cased, or the usual four.
std::vector<std::wstring> ProgramExtensions() {
  std::vector<std::wstring> exts;
  for (std::wstring e : SplitList(GetEnv(L"PATHEXT"))) {
    if (e[0] != L'.') continue;
    for (wchar_t& c : e) c = static_cast<wchar_t>(towlower(c));
    exts.push_back(e);
  }
  if (exts.empty()) exts = {L".com", L".exe", L".bat", L".cmd"};
  return exts;
}

bool IsAbsolute(const std::wstring& p) {
  bool drive = p.size() >= 3 && iswalpha(p[0]) && p[1] == L':' && (p[2] == L'\\' || p[2] == L'/');
  bool unc = p.size() >= 2 && (p[0] == L'\\' || p[0] == L'/') && (p[1] == L'\\' || p[1] == L'/');
  return drive || unc;
}

bool IsFile(const std::wstring& p) {
  DWORD attr = GetFileAttributesW(p.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool HasExtension(const std::wstring& p) {
  size_t dot = p.find_last_of(L".\\/:");
  return dot != std::wstring::npos && p[dot] == L'.';
}

// p itself when it has an extension and exists, else p with the first program
// extension that makes it an existing file.
std::optional<std::wstring> FindProgram(const std::wstring& p,
                                        const std::vector<std::wstring>& exts) {
  if (HasExtension(p) && IsFile(p)) return p;
  for (const std::wstring& e : exts) {
    if (IsFile(p + e)) return p + e;
  }
  return std::nullopt;
}

// p as a child working in dir sees it, made full.
std::wstring FromDir(const std::wstring& p, const std::string& dir) {
  std::wstring joined = IsAbsolute(p) || dir.empty() ? p : Widen(dir) + L"\\" + p;
  DWORD n = GetFullPathNameW(joined.c_str(), 0, nullptr, nullptr);
  if (n == 0) return joined;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(joined.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return full;
}

}  // namespace

std::string LookPath(const std::string& name, const std::string& dir, std::string& err) {
  std::vector<std::wstring> exts = ProgramExtensions();
  std::wstring wname = Widen(name);
  if (wname.find_first_of(L":\\/") != std::wstring::npos) {
    if (auto found = FindProgram(FromDir(wname, dir), exts)) return Narrow(*found);
    err = "exec: " + QuoteName(name) + ": " + SystemMessage(ERROR_FILE_NOT_FOUND);
    return "";
  }
  // Unlike the command prompt, the working folder is not searched first, and
  // relative folders on the path are skipped.
  if (!wname.empty()) {
    for (const std::wstring& folder : SplitList(GetEnv(L"PATH"))) {
      if (!IsAbsolute(folder)) continue;
      if (auto found = FindProgram(folder + L"\\" + wname, exts)) return Narrow(*found);
    }
  }
  err = "exec: " + QuoteName(name) + ": executable file not found in %PATH%";
  return "";
}

}  // namespace term
