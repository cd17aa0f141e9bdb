// The proxy from the user's Internet Settings, as the system stores them (the
// connection settings record under HKCU), and the environment when they name none.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/proxy.h"
#include "test_env.h"

namespace {

const wchar_t* const connections =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

// The DefaultConnectionSettings record: version, a counter, the flags (1 direct,
// 2 a fixed proxy, 4 a configuration script, 8 detection), then the proxy, the
// bypass list and the script's address, each as a length and its bytes.
std::vector<uint8_t> record(uint32_t flags, const std::string& proxy, const std::string& bypass) {
  std::vector<uint8_t> r;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; i++) r.push_back(uint8_t(v >> (8 * i)));
  };
  auto text = [&](const std::string& s) {
    word(uint32_t(s.size()));
    r.insert(r.end(), s.begin(), s.end());
  };
  word(0x46);
  word(1);
  word(flags);
  text(proxy);
  text(bypass);
  text("");
  r.resize(r.size() + 32, 0);
  return r;
}

struct SavedSettings {
  SavedSettings() {
    RegCreateKeyExW(HKEY_CURRENT_USER, connections, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    DWORD n = 0;
    if (RegQueryValueExW(key, L"DefaultConnectionSettings", nullptr, nullptr, nullptr, &n) ==
        ERROR_SUCCESS) {
      old.resize(n);
      had = RegQueryValueExW(key, L"DefaultConnectionSettings", nullptr, nullptr, old.data(),
                             &n) == ERROR_SUCCESS;
    }
  }
  ~SavedSettings() {
    if (had)
      RegSetValueExW(key, L"DefaultConnectionSettings", 0, REG_BINARY, old.data(),
                     DWORD(old.size()));
    else
      RegDeleteValueW(key, L"DefaultConnectionSettings");
    RegCloseKey(key);
  }
  void set(const std::vector<uint8_t>& r) {
    ASSERT_EQ(RegSetValueExW(key, L"DefaultConnectionSettings", 0, REG_BINARY, r.data(),
                             DWORD(r.size())),
              ERROR_SUCCESS);
  }
  HKEY key = nullptr;
  std::vector<uint8_t> old;
  bool had = false;
};

TEST(ProxyWindows, TheUsersInternetSettingsThenTheEnvironment) {
  SavedSettings saved;
  ScopedEnv env;
  env.set("https_proxy", "http://127.0.0.1:8888");
  env.set("no_proxy", std::nullopt);
  // Each case asks for another host: answers are kept per scheme and host.
  saved.set(record(1 | 2, "127.0.0.1:3128", "<local>;*.corp.example"));
  EXPECT_EQ(proxy::forUrl("https://fixed.example/x"), "http://127.0.0.1:3128");
  EXPECT_EQ(proxy::forUrl("https://a.corp.example/x"), "");
  EXPECT_EQ(proxy::forUrl("https://intranet/x"), "");

  saved.set(record(1 | 2, "http=127.0.0.1:1;https=127.0.0.1:2", ""));
  EXPECT_EQ(proxy::forUrl("https://per-scheme.example/"), "http://127.0.0.1:2");

  saved.set(record(1, "", ""));  // direct: the environment decides
  EXPECT_EQ(proxy::forUrl("https://from-env.example/"), "http://127.0.0.1:8888");
}

}  // namespace
