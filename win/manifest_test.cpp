// The application manifest, as the installer carries it: this test program is
// linked with the same resource file, so it reads the manifest from itself and
// the system applies it to this process.
#include <gtest/gtest.h>
#include <windows.h>
// shlwapi.h builds on windows.h.
#include <shlwapi.h>

#include <string>

#include "wine.h"

namespace {

std::string ownManifest() {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC res = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  if (!res) return "";
  HGLOBAL data = LoadResource(self, res);
  const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  return bytes ? std::string(bytes, SizeofResource(self, res)) : "";
}

}  // namespace

TEST(ApplicationManifest, IsResourceOneOfThisProgram) {
  std::string m = ownManifest();
  ASSERT_FALSE(m.empty()) << "no RT_MANIFEST resource 1";
  const char* wanted[] = {
      "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
      "PerMonitorV2, PerMonitor</dpiAwareness>",
      "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
      "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
      "</longPathAware>",
      "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10
  };
  for (const char* w : wanted) EXPECT_NE(m.find(w), std::string::npos) << w;
}

TEST(ApplicationManifest, TheSystemSeesWindows10) {
  // Without the Windows 10 entry the system reports version 6.2 (Windows 8) to
  // the program, whatever it really is.
  OSVERSIONINFOW v = {};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ASSERT_TRUE(GetVersionExW(&v));
#pragma GCC diagnostic pop
  EXPECT_EQ(v.dwMajorVersion, 10u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
}

TEST(ApplicationManifest, CommonControlsVersion6AreLoaded) {
  // The manifest's dependency sends comctl32 to the side-by-side assembly of
  // version 6 instead of the system folder's version 5.
  HMODULE cc = LoadLibraryW(L"comctl32.dll");
  ASSERT_TRUE(cc);
  std::wstring loaded(MAX_PATH, L'\0');
  DWORD n;
  while ((n = GetModuleFileNameW(cc, loaded.data(), DWORD(loaded.size()))) == loaded.size())
    loaded.resize(loaded.size() * 2);
  loaded.resize(n);
  for (wchar_t& c : loaded) c = towlower(c);
  EXPECT_NE(loaded.find(L"\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
            std::wstring::npos)
      << std::string(loaded.begin(), loaded.end());
  using DllGetVersionFn = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
  auto get = reinterpret_cast<DllGetVersionFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(cc, "DllGetVersion")));
  DLLVERSIONINFO info = {};
  info.cbSize = sizeof info;
  ASSERT_TRUE(get && get(&info) == S_OK);
  FreeLibrary(cc);
  SKIP_UNDER_WINE("its comctl32 of version 6 reports version " << info.dwMajorVersion << "."
                                                               << info.dwMinorVersion);
  EXPECT_EQ(info.dwMajorVersion, 6u);
}

TEST(ApplicationManifest, PerMonitorDpiAwarenessVersion2) {
  DPI_AWARENESS_CONTEXT c = GetThreadDpiAwarenessContext();
  if (!AreDpiAwarenessContextsEqual(c, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    SKIP_UNDER_WINE("it gives every program per-monitor awareness of version 1, manifest or not");
  }
  EXPECT_TRUE(AreDpiAwarenessContextsEqual(c, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
}
