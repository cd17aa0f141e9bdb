// The command line: single-dash flags in the usual style. A switch is given by its
// name alone and turned off with =false; a text flag takes the next word or the
// text after "=". Parsing stops at the first word that is not a flag.
#pragma once

#include <string>
#include <vector>

struct Flags {
  std::string shots;
  bool build = false;
  bool all = false;
};

enum class FlagsOutcome { run, help, bad };

struct FlagsResult {
  Flags flags;
  FlagsOutcome outcome = FlagsOutcome::run;
  std::string message;  // for help and bad: what to print on the standard error stream
};

// Parses the words after the program path; allDefault is the -all default.
FlagsResult parseFlags(const std::string& program, const std::vector<std::string>& words,
                       bool allDefault);
