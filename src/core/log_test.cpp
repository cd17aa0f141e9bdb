// The launcher log's entries: whatever the values hold, each entry is one line
// (the panic entry's stack trace aside), and each line begins with its time.
#include "core/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/guard.h"
#include "test_env.h"

namespace {

using namespace std::string_literals;

// The launcher log's lines.
std::vector<std::string> logLines() {
  std::vector<std::string> r;
  std::istringstream in(slurp(logPath()));
  for (std::string line; std::getline(in, line);) r.push_back(line);
  return r;
}

const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d) .*)");

}  // namespace

TEST(LogEntries, ValuesAreEscapedSoEachEntryStaysOneLine) {
  struct {
    LogValue value;
    const char* written;
  } cases[] = {
      {"/home/a\nb/zemblo", "/home/a\\nb/zemblo"},
      {"cr\r and tab\t", "cr\\r and tab\\t"},
      {"nul\0bell\a esc\x1b del\x7f"s, "nul\\x00bell\\x07 esc\\x1b del\\x7f"},
      {"next line\u0085 csi\u009b", "next line\\u0085 csi\\u009b"},
      {"caf\u00e9 \u2014 stays", "caf\u00e9 \u2014 stays"},
      // A backslash is doubled: a path's own backslash is never read as an escape.
      {R"(C:\Users\nina)", R"(C:\\Users\\nina)"},
      {"C:\\Users\nnina", R"(C:\\Users\nnina)"},  // the same with a line feed: told apart
      {R"(\\server\share\n)", R"(\\\\server\\share\\n)"},
      {"line\u2028separator para\u2029graph", "line\\u2028separator para\\u2029graph"},
      {"\u2027 \u202a stay", "\u2027 \u202a stay"},
      {Error::make("open /x\ny: No such file"), "open /x\\ny: No such file"},
      {-2, "-2"},
      {0xC0000005ULL, "3221225477"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.text(), c.written);

  IsolatedHome h;
  note("setup exit %d: %s (its output: %s)", {3, "stopped\n", "/r\n/logs/x.log"});
  note("100%% %s %d", {"done"});  // a verb without a value says so
  std::vector<std::string> lines = logLines();
  ASSERT_EQ(lines.size(), 2u) << slurp(logPath());
  for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, stamped)) << l;
  EXPECT_EQ(lines[0].substr(lines[0].find(' ') + 1),
            "setup exit 3: stopped\\n (its output: /r\\n/logs/x.log)");
  EXPECT_EQ(lines[1].substr(lines[1].find(' ') + 1), "100% done %!d");
}

TEST(LogEntries, APanicKeepsItsStackTraceOnTheFollowingLines) {
  IsolatedHome h;
  h.env.set("DISPLAY", std::nullopt);  // no error box to wait for
  h.env.set("WAYLAND_DISPLAY", std::nullopt);
  EXPECT_EXIT(panic("bad\nvalue"), ::testing::ExitedWithCode(1), "bad\nvalue");
  std::vector<std::string> lines = logLines();
  ASSERT_GE(lines.size(), 4u) << slurp(logPath());
  EXPECT_TRUE(std::regex_match(lines[0], stamped));
  EXPECT_EQ(lines[0].substr(lines[0].find(' ') + 1), "panic: bad\\nvalue");
  // The frames, one a line, without a time; then fatal's own entry.
  for (size_t i = 1; i + 1 < lines.size(); i++) {
    EXPECT_FALSE(std::regex_match(lines[i], stamped)) << lines[i];
    EXPECT_FALSE(lines[i].empty());
  }
  EXPECT_EQ(lines.back().substr(lines.back().find(' ') + 1), "stopped: bad\\nvalue");
}
