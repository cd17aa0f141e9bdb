// Game detection on Windows: registry values and Steam's default folder.
#include <windows.h>

#include <cstring>
#include <vector>

#include "core/utf16_windows.h"
#include "find/find_game.h"

namespace {

// An open registry key, closed on every way out.
class Key {
 public:
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  HKEY* put() { return &h_; }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

// The value's type and data, read whole however long it is; false on any error.
bool queryValue(HKEY key, const std::wstring& name, DWORD& type, std::vector<BYTE>& data) {
  data.resize(512);
  for (;;) {
    DWORD size = DWORD(data.size());
    LONG r = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
    if (r == ERROR_MORE_DATA) {
      // The value may have grown since the size was reported: ask again.
      data.resize(size > data.size() ? size : data.size() * 2);
      continue;
    }
    if (r != ERROR_SUCCESS) return false;
    data.resize(size);
    return true;
  }
}

}  // namespace

std::string regValue(const std::string& path) {
  regPath p = parseRegPath(path);
  if (!p.ok) return "";
  HKEY hive = p.hive == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  // No registry-view flag: a 64-bit build sees the 64-bit view, and values of
  // 32-bit programs are reached through an explicit WOW6432Node key path.
  Key key;
  if (RegOpenKeyExW(hive, widen(p.key).c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
    return "";
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!queryValue(key.get(), widen(p.value), type, data)) return "";
  // REG_EXPAND_SZ is returned as stored, its %references% unexpanded.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return "";
  std::wstring units(data.size() / sizeof(wchar_t), L'\0');
  if (!units.empty()) std::memcpy(units.data(), data.data(), units.size() * sizeof(wchar_t));
  return narrow(units.data(), units.size());
}

std::vector<std::string> fixedSteamRoots() {
  return {"C:\\Program Files (x86)\\Steam"};
}
