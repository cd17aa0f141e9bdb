/*
 * Parses the command line against one table of known flags, kDefs, which also yields the usage
 * text. parseFlags walks the words from left to right, splits each at its first '=' and looks up
 * the name; a later flag overrides an earlier one. It returns at the first error or help request
 * with the usage text in the message.
 */
#include "core/flags.h"

namespace {

struct Def {
  const char* name;
  bool isSwitch;
  const char* usage;
};

const Def kDefs[] = {
    {"all", true, "the all-games launcher: open on the list of games"},
    {"build", true, "start building at once (the game found or chosen before)"},
    {"shots", false, "render each screen into this folder as a PNG, then quit"},
};

std::string usage(const std::string& program, bool allDefault) {
  std::string s = "Usage of " + program + ":\n";
  for (const Def& d : kDefs) {
    s += std::string("  -") + d.name + (d.isSwitch ? "" : " string") + "\n    \t" + d.usage;
    if (std::string(d.name) == "all" && allDefault) s += " (default true)";
    s += "\n";
  }
  return s;
}

bool parseBool(const std::string& v, bool& out) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"})
    if (v == t) return out = true, true;
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"})
    if (v == f) return out = false, true;
  return false;
}

}  // namespace

FlagsResult parseFlags(const std::string& program, const std::vector<std::string>& words,
                       bool allDefault) {
  FlagsResult r;
  r.flags.all = allDefault;
  auto bad = [&](const std::string& why) {
    r.outcome = FlagsOutcome::bad;
    r.message = why + "\n" + usage(program, allDefault);
    return r;
  };
  for (size_t i = 0; i < words.size(); i++) {
    std::string w = words[i];
    // A lone "-" ends the flags too, and the words from there on are ignored.
    if (w.size() < 2 || w[0] != '-') break;
    size_t dashes = w[1] == '-' ? 2 : 1;
    if (dashes == 2 && w.size() == 2) break;  // "--" ends the flags
    std::string name = w.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') return bad("bad flag syntax: " + w);
    std::string value;
    bool hasValue = false;
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    if (name == "h" || name == "help") {
      r.outcome = FlagsOutcome::help;
      r.message = usage(program, allDefault);
      return r;
    }
    const Def* def = nullptr;
    for (const Def& d : kDefs)
      if (name == d.name) def = &d;
    if (!def) return bad("flag provided but not defined: -" + name);
    if (def->isSwitch) {
      bool on = true;
      // A switch does not take the next word: in "-build false" the word false ends the parsing
      // and build stays on.
      if (hasValue && !parseBool(value, on))
        return bad("invalid boolean value \"" + value + "\" for -" + name + ": parse error");
      (name == "all" ? r.flags.all : r.flags.build) = on;
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= words.size()) return bad("flag needs an argument: -" + name);
      // The next word is taken whatever it looks like: "-shots -build" sets shots to "-build".
      value = words[++i];
    }
    r.flags.shots = value;
  }
  return r;
}
