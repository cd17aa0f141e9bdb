// Playing and shortcuts on Windows, run for real: cmd's start opens a launcher
// whose name holds spaces in the launcher's own folder; the desktop gets one
// .lnk per launcher (Windows only: Wine's PowerShell is a stub).
#include <gtest/gtest.h>
#include <windows.h>
// shlobj.h builds on windows.h.
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "core/paths.h"
#include "core/utf16_windows.h"
#include "test_env.h"
#include "wine.h"

namespace {

// Waits up to 30 seconds for the file to hold a whole line; its text.
std::string awaitLine(const std::string& path) {
  for (int i = 0; i < 300; i++) {
    std::string s = slurp(path);
    if (s.find('\n') != std::string::npos) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return slurp(path);
}

std::string lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TEST(PlayWindows, StartsALauncherWithSpacesInItsOwnFolder) {
  TempDir d;
  std::string launcher =
      d.write("builds/My Game (zemblo).cmd", "@echo off\r\necho played in %CD%> played.txt\r\n");
  App a;
  a.play(launcher);
  EXPECT_EQ(a.msg, "");
  std::string played = awaitLine(d / "builds\\played.txt");
  ASSERT_NE(played.find("played in "), std::string::npos) << "the launcher did not run";
  // The folder's letter case may differ in what cmd reports.
  EXPECT_NE(lower(played).find(lower(d / "builds")), std::string::npos) << played;
}

TEST(PlayWindows, AFailedStartIsTheMessage) {
  TempDir d;
  ScopedEnv env;
  env.set("PATH", d.path());  // no cmd.exe there
  App a;
  a.play(d.write("x (zemblo).cmd", "@echo off\r\n"));
  EXPECT_EQ(a.msg, "Could not start it: exec: \"cmd\": executable file not found in %PATH%");
}

TEST(DesktopWindows, OneShortcutPerLauncherOnTheDesktop) {
  SKIP_UNDER_WINE("its powershell.exe is a stub that makes no shortcut");
  PWSTR desk = nullptr;
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desk), S_OK);
  std::string desktop = narrow(desk, wcslen(desk));
  CoTaskMemFree(desk);
  TempDir d;
  std::string name = "zemblo-test-" + std::to_string(GetCurrentProcessId()) + " (zemblo)";
  App a;
  a.launchers = {d.write(name + ".cmd", "@echo off\r\n"), d.write("b " + name + ".bat", "")};
  a.desktop();
  EXPECT_EQ(a.msg, "The shortcuts are on your desktop.");
  for (std::string lnk : {name + ".lnk", "b " + name + ".lnk"}) {
    std::filesystem::path p(widen(paths::join(desktop, lnk)));
    EXPECT_TRUE(std::filesystem::exists(p)) << lnk;
    std::filesystem::remove(p);
  }
}
