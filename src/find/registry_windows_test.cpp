/*
 * Checks regValue against real registry values, then findGameWith using regValue as its reader.
 * TestKey makes a key named after the process id, so test processes running at once do not share
 * one, and it stores values of chosen types. Its path() returns them in the HKCU\... form that
 * regValue takes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/paths.h"
#include "core/utf16_windows.h"
#include "find/find_game.h"
#include "find/manifest.h"
#include "test_env.h"

namespace {

// A key of its own under HKCU\Software, deleted with its values at the end.
class TestKey {
 public:
  TestKey() : name_("Software\\zemblo-test-" + std::to_string(GetCurrentProcessId())) {
    RegCreateKeyExW(HKEY_CURRENT_USER, widen(name_).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &key_, nullptr);
  }
  // The handle is closed first, because Windows keeps a deleted key around until its last open
  // handle is gone.
  ~TestKey() {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, widen(name_).c_str());
  }
  // The registry path of a value in this key.
  std::string path(const std::string& value) const { return "HKCU\\" + name_ + "\\" + value; }
  // Stores raw UTF-16 data (count units, NULs included as given) with a type.
  void set(const std::string& value, DWORD type, const std::wstring& data) {
    RegSetValueExW(key_, widen(value).c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   DWORD(data.size() * sizeof(wchar_t)));
  }
  void setNumber(const std::string& value, DWORD n) {
    RegSetValueExW(key_, widen(value).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n),
                   sizeof n);
  }
  // Adds the ending NUL that set() leaves out; cases about missing or embedded NULs call set()
  // directly.
  void setString(const std::string& value, const std::string& data, DWORD type = REG_SZ) {
    std::wstring w = widen(data);
    w.push_back(L'\0');
    set(value, type, w);
  }

 private:
  std::string name_;
  HKEY key_ = nullptr;
};

}  // namespace

TEST(RegValue, TextValuesWholeAndUnexpanded) {
  TestKey k;
  // With its NUL this takes 6002 bytes, well past the 512-byte buffer queryValue starts with, so
  // the read has to grow the buffer and ask again.
  std::string longText(3000, 'x');
  k.setString("Plain", "C:\\Games\\Thing\\\\");
  k.setString("Expand", "%ProgramFiles%\\Thing", REG_EXPAND_SZ);
  k.setString("Long", longText);
  k.setString("Accents",
              "D:\\Spi\xC3\xAB"
              "le");
  // An empty name addresses the key's default value; path("") then ends in a backslash, which
  // parseRegPath splits into the key and an empty value name.
  k.setString("", "default value");
  // The explicit length of 7 keeps the embedded NUL and "def" in the stored data, yet the result
  // ends at "abc".
  k.set("Nul", REG_SZ, std::wstring(L"abc\0def", 7));
  k.set("Unended", REG_SZ, L"no terminator");
  k.set("Empty", REG_SZ, L"");
  k.setNumber("Number", 42);

  // substr(4) cuts off "HKCU" so that another spelling of the hive can take its place.
  // parseRegPath accepts only the exact short names, so those cases give an empty text even though
  // the value exists.
  struct {
    std::string path, want;
  } cases[] = {
      {k.path("Plain"), "C:\\Games\\Thing\\\\"},
      {k.path("Expand"), "%ProgramFiles%\\Thing"},
      {k.path("Long"), longText},
      {k.path("Accents"),
       "D:\\Spi\xC3\xAB"
       "le"},
      {k.path(""), "default value"},
      {k.path("Nul"), "abc"},
      {k.path("Unended"), "no terminator"},
      {k.path("Empty"), ""},
      {k.path("Number"), ""},
      {k.path("Missing"), ""},
      {"hkcu" + k.path("Plain").substr(4), ""},
      {"HKEY_CURRENT_USER" + k.path("Plain").substr(4), ""},
      {"NoBackslash", ""},
  };
  for (auto& c : cases) EXPECT_EQ(regValue(c.path), c.want) << c.path;
}

// Both the registry folder and the Steam library hold thing.exe, so the result shows which is
// preferred. The missing first value is passed over, and the two backslashes stored at the end of
// "Dir" are gone from the answer.
TEST(FindGame, RegistryBeforeSteamAndWithoutTrailingBackslashes) {
  TestKey k;
  TempDir t;
  t.write("game/thing.exe", "");
  t.write("steam/steamapps/common/Thing/thing.exe", "");
  k.setString("Dir", paths::join(t.path(), "game") + "\\\\");
  manifest m;
  m.Game.Files = {"thing.exe"};
  m.Game.Registry = {k.path("Missing"), k.path("Dir")};
  m.Game.Steam = "Thing";
  // The lambda supplies the Steam folder, so an installed Steam plays no part.
  auto [dir, how] = findGameWith(
      m, regValue, [&] { return std::vector<std::string>{paths::join(t.path(), "steam")}; });
  EXPECT_EQ(dir, paths::join(t.path(), "game"));
  EXPECT_EQ(how, "Found on this computer");
}

TEST(RegValue, RootKeyValuesAndOnlyTheShortHiveNames) {
  // A value of the hive's root key itself: HKCU\name.
  std::string name = "zemblo-test-root-" + std::to_string(GetCurrentProcessId());
  std::wstring data = L"C:\\Root\\Value";
  // The size is in bytes, and the extra unit is the NUL that c_str() guarantees.
  ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, widen(name).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(data.c_str()),
                           DWORD((data.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  // With a single backslash the key part is empty, so the value is read from the hive itself.
  EXPECT_EQ(regValue("HKCU\\" + name), "C:\\Root\\Value");
  RegDeleteValueW(HKEY_CURRENT_USER, widen(name).c_str());
  EXPECT_EQ(regValue("HKCU\\" + name), "");

  // A value every system has under HKEY_LOCAL_MACHINE: read through HKLM, and
  // refused when the hive is written out or in other letters.
  const std::string tail = "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProductName";
  EXPECT_NE(regValue("HKLM" + tail), "");
  EXPECT_EQ(regValue("HKEY_LOCAL_MACHINE" + tail), "");
  EXPECT_EQ(regValue("hklm" + tail), "");
}
