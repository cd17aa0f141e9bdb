// Archive entries on Windows: the system drops trailing dots and spaces from
// path elements, so ".. " leaves the folder although its text stays inside;
// such entries, drives, data streams and device names are refused.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/paths.h"
#include "core/utf16_windows.h"
#include "net/entry_path.h"
#include "test_env.h"
#include "wine.h"

TEST(EntryPathWindows, WhatTheSystemReadsOtherwiseIsRefused) {
  TempDir d;
  std::string root = paths::join(d.path(), "repo");
  ASSERT_FALSE(paths::mkdirAll(root));
  // Refused for what Windows makes of a name, or for leaving the folder as any
  // system reads it.
  const std::string windowsName = ": a name Windows cannot use", outside = ": a path outside the folder";
  struct {
    const char* rest;
    const std::string& says;
  } cases[] = {
      {".. /evil.txt", windowsName},   {"a/.. /../evil.txt", windowsName},
      {"C:/Windows/evil.txt", windowsName}, {"file.txt:stream", windowsName},
      {"dir./x", windowsName},         {"aux.h", windowsName},
      {"sub/NUL", windowsName},        {"a\\..\\..\\evil.txt", outside},
      {"../evil.txt", outside},
  };
  for (const auto& c : cases) {
    auto r = entryPath(root, c.rest, std::string("top/") + c.rest);
    ASSERT_TRUE(r.err) << c.rest << " -> " << r.value;
    EXPECT_EQ(r.err.text(), std::string("top/") + c.rest + c.says);
  }
  auto ok = entryPath(root, "src\\a.c", "top/src\\a.c");
  ASSERT_FALSE(ok.err) << ok.err.text();
  EXPECT_EQ(ok.value, root + "\\src\\a.c");

  // Why: the text root\.. \evil.txt is inside, the file it makes is not.
  SKIP_UNDER_WINE("it looks for a folder named \".. \" where Windows drops the space");
  std::string tricky = root + "\\.. \\evil.txt";
  HANDLE h = CreateFileW(widen(tricky).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(paths::fileExists(paths::join(d.path(), "evil.txt")));
}
