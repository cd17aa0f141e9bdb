/*
 * Builds the failure report as plain text from the App's state and the build log on disk.
 * failureReport first collects the setup command and the log's last lines through fromLog, then
 * writes the lines in a fixed order, passing paths, the reason and log text through withoutUser as
 * it goes.
 */
#include "build/report.h"

#include <cctype>
#include <deque>
#include <sstream>

#include "app/app.h"
#include "build/build_log.h"
#include "core/embedded.h"
#include "core/paths.h"
#include "core/text.h"
#include "find/manifest.h"
#include "net/proxy.h"

namespace {

// The cast matters because isalnum is undefined for negative values, which the bytes of UTF-8
// letters are where char is signed.
bool wordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

void replaceAll(std::string& s, std::string_view from, std::string_view to, bool wholeWord) {
  // An empty search text matches at every position, so the loop would never end.
  if (from.empty()) return;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at)) {
    const size_t end = at + from.size();
    if (wholeWord && ((at > 0 && wordChar(s[at - 1])) || (end < s.size() && wordChar(s[end])))) {
      at = end;
      continue;
    }
    s.replace(at, from.size(), to);
    // Going on after the inserted text keeps a user named "user" from being found again inside
    // "<user>".
    at += to.size();
  }
}

std::string sizeText(unsigned long long bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f GB", double(bytes) / 1e9);
  return buf;
}

// The setup's command line as the build log wrote it, and its last 60 lines.
void fromLog(const std::string& path, std::string& command, std::deque<std::string>& last) {
  Result<std::string> log = path.empty() ? Result<std::string>{} : paths::readFile(path);
  // Both results stay empty here, which the report shows as "(not run)" and no log lines.
  if (path.empty() || log.err) return;
  std::istringstream in(log.value);
  for (std::string line; std::getline(in, line);) {
    // The first line that starts with "> " wins; later ones in the setup's output do not replace
    // it.
    if (command.empty() && line.rfind("> ", 0) == 0) command = line.substr(2);
    last.push_back(line);
    if (last.size() > 60) last.pop_front();
  }
}

}  // namespace

std::string withoutUser(std::string text, std::string_view home, std::string_view user) {
  // A home of "/" would turn every slash into "~".
  if (home.size() > 1) {
    // The home goes before the name: replacing "ada" first would leave "/home/<user>", which no
    // longer matches "/home/ada".
    replaceAll(text, home, "~", false);
    std::string other(home);
    for (char& c : other) c = c == '\\' ? '/' : c == '/' ? '\\' : c;
    if (other != home) replaceAll(text, other, "~", false);
  }
  if (user.size() > 1) replaceAll(text, user, "<user>", true);
  return text;
}

// Only what the player's machine fills in passes through withoutUser: the
// report's own labels stay as written, so a player named "root" or "game" does
// not turn "build root:" into "build <user>:".
std::string failureReport(const App& a) {
  const std::string home = paths::homeDir(), user = userName();
  auto own = [&](const std::string& s) { return withoutUser(s, home, user); };
  std::string command;
  std::deque<std::string> last;
  fromLog(a.logPath, command, last);
  // With no build root set, the current directory's free space is asked for.
  Result<unsigned long long> free = paths::freeSpace(a.st.Root.empty() ? "." : a.st.Root);
  std::string copy = a.copyLine();
  std::ostringstream r;
  r << "zemblo installer " << embedded::version() << ", building " << a.m.Repo << " at "
    << a.commit << "\n"
    << "system: " << own(systemVersion()) << " (" << systemName() << "/" << archName() << ")\n"
    << "reason: " << own(a.reason) << "\n"
    << "game folder: " << own(a.st.Game) << (a.found.empty() ? "" : " (" + a.found + ")") << "\n";
  // Which of the manifest's game files the folder holds.
  r << "game files:";
  for (const std::string& f : a.m.Game.Files)
    r << " " << f << (hasFile(a.st.Game, f) ? " (found)" : " (missing)");
  r << "\n";
  if (!copy.empty()) r << own(copy) << "\n";
  r << "build root: " << own(a.st.Root) << ", "
    << (free.err ? "free space unknown" : sizeText(free.value) + " free") << "\n"
    << own(proxy::logLine()) << "\n"
    << "setup command: " << (command.empty() ? "(not run)" : own(command)) << "\n"
    << "build log: " << (a.logPath.empty() ? "(none)" : own(a.logPath)) << "\n";
  if (!last.empty()) {
    r << "last " << last.size() << " lines of the build log:\n";
    for (const std::string& line : last) r << "    " << own(line) << "\n";
  }
  return r.str();
}
