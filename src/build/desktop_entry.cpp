// The ".desktop" entry of a launcher, in the desktop-entry format.
//
// The launcher's name and path come from the build folder, that is from whatever
// the project's setup left there, so they are written in the format's escaped
// forms: a line break or another control character in a file name must not end
// the value and start a key of its own (an Exec line of its choosing, say), and
// quotes, "$", "`", "\" and "%" in the path must reach the program as the path
// and not as quoting, variables or field codes.
#include "build/launch.h"
#include "core/paths.h"

namespace {

// A value of the string type: backslash, line feed, tab and carriage return get
// their escape sequences, other control characters (which the format does not
// allow) are dropped, and a leading space is written \s so that it is kept.
std::string stringValue(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case ' ':
        out += out.empty() ? "\\s" : " ";
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    }
  }
  return out;
}

// One Exec argument in double quotes: '"', '`', '$' and '\' escaped with a
// backslash inside the quotes, and '%' doubled (it starts field codes). The
// result is a string value and still goes through stringValue.
std::string execArg(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
    if (c == '%') out += '%';
  }
  return out + "\"";
}

}  // namespace

std::string desktopEntry(const std::string& p) {
  return "[Desktop Entry]\nType=Application\nName=" + stringValue(paths::stem(p)) +
         "\nExec=" + stringValue(execArg(p)) + "\nPath=" + stringValue(paths::dir(p)) +
         "\nTerminal=false\n";
}

std::string desktopFileName(const std::string& repoName, const std::string& p) {
  return repoName + "-" + slug(paths::stem(p)) + ".desktop";
}
