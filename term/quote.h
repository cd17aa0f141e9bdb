// Quoting of program names and arguments, the same on every system so that it
// can be tested anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace term {

// One argument for a Windows command line, quoted so that CommandLineToArgvW
// (and the C runtime) gives it back unchanged: as it is when it needs no quotes,
// otherwise in double quotes with embedded quotes and the backslashes before
// them escaped. An empty argument becomes "".
std::string QuoteArg(std::string_view arg);

// A Windows command line: every element quoted by QuoteArg, joined by single spaces.
std::string CommandLine(const std::vector<std::string>& args);

// A name in double quotes for error texts, with quotes, backslashes and control
// characters escaped: exec: "name": ...
std::string QuoteName(std::string_view name);

}  // namespace term
