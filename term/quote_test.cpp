#include "quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits a command line the way CommandLineToArgvW does. The first element is
// the program name: up to the next quote when it starts with one, otherwise up
// to white space, with no escapes. In the others, 2n backslashes before a quote
// give n backslashes and the quote opens or closes a quoted part, 2n+1 give n
// and a literal quote, backslashes before anything else are literal; inside a
// quoted part "" gives one quote.
std::vector<std::string> ParseCommandLine(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0;
  std::string first;
  if (i < line.size() && line[i] == '"') {
    size_t close = line.find('"', i + 1);
    first = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    i = close == std::string::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') first += line[i++];
  }
  args.push_back(first);
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      size_t slashes = 0;
      while (i < line.size() && line[i] == '\\') ++slashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(slashes / 2, '\\');
        if (slashes % 2) {
          arg += '"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(slashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

TEST(QuoteArg, Forms) {
  struct {
    std::string in, want;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir\\", "C:\\dir\\"},
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"a\\b c", "\"a\\b c\""},
  };
  for (const auto& c : cases) EXPECT_EQ(term::QuoteArg(c.in), c.want) << c.in;
}

TEST(CommandLine, RoundTripsThroughTheWindowsParser) {
  const std::vector<std::vector<std::string>> cases = {
      {"C:\\Windows\\System32\\taskkill.exe", "/T", "/F", "/PID", "1234"},
      {"C:\\Program Files\\PowerShell\\7\\pwsh.exe", "-File", "setup.ps1", "-Game",
       "D:\\Games\\My Game\\"},
      {"prog", ""},
      {"prog", "", "", "x"},
      {"prog", "\"", "\"\"", "a\"b", "\\\"", "\\\\\""},
      {"prog", "trailing\\", "trailing\\\\", "with space\\", "with space\\\\"},
      {"prog", "\\\\server\\share", "a\\\\b", "\\"},
      {"prog", "tab\tin", "new\nline", "{game}", "a,b,c"},
      {"prog", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
  };
  for (const auto& args : cases) {
    std::string line = term::CommandLine(args);
    EXPECT_EQ(ParseCommandLine(line), args) << line;
  }
}

TEST(QuoteName, EscapesWhatWouldConfuseTheMessage) {
  EXPECT_EQ(term::QuoteName("sh"), "\"sh\"");
  EXPECT_EQ(term::QuoteName(""), "\"\"");
  EXPECT_EQ(term::QuoteName("a\"b\\c\n"), "\"a\\\"b\\\\c\\x0a\"");
}

}  // namespace
