// term: runs a command-line program in a pseudo console (a pty elsewhere),
// hands back its output as a byte stream, reports its exit code, kills its whole
// process tree on request and cleans terminal escape sequences out of text.
// It knows nothing of the application that uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace term {

// One started program. Read its output to the end, then Wait.
class Proc {
 public:
  virtual ~Proc() = default;
  // Reader: up to n bytes of the program's console output. Returns the count,
  // 0 at the end of the stream, -1 on an error (text in *err when given). The
  // stream ends once the program and everything that holds its console have
  // ended. On POSIX systems, when something it started still holds the console
  // after the program's own exit, what the console held at the exit is still
  // read whole, however late the reads come; then the stream ends once the
  // console has stayed empty for half a second after that drain, or five
  // seconds after it while something keeps writing (see Detached).
  virtual long Read(char* buf, size_t n, std::string* err = nullptr) = 0;
  // Writer: bytes that reach the program's console as keyboard input, which a
  // program reads from the console itself (/dev/tty, CONIN$), not from its
  // standard input. Returns the count or -1.
  virtual long Write(const char* buf, size_t n) = 0;
  // Blocks until the program has ended and its console is closed, releases both
  // streams and returns the exit code: the system's value, unsigned (a death by
  // signal n is 128 + n; on Windows the full 32 bits, 0xC0000005 is 3221225477).
  virtual uint64_t Wait() = 0;
  // Whether the output ended while a process the program started still held the
  // console after the program itself had exited (POSIX systems: the output is
  // read for a short grace period after that exit's output and then ends; the
  // process is left running). Always false on Windows, whose console closes with
  // the program.
  virtual bool Detached() const { return false; }
  int64_t Pid = 0;
};

// Starts name (found on the search path the way a shell does; folders given
// relatively on the path are skipped, and a name with a folder part is taken
// relative to dir) with args in folder dir, in a new console of 250 columns by
// 50 rows, in a session of its own on POSIX systems. Its standard output and error
// are the console; its standard input is empty (the null device), so a program
// that asks a question reads the end of its input at once instead of waiting for
// an answer that never comes. On failure returns null and sets err; a name that
// is not found fails before any console exists, with
// exec: "NAME": executable file not found in $PATH (%PATH% on Windows).
std::unique_ptr<Proc> Start(const std::string& dir, const std::string& name,
                            const std::vector<std::string>& args, std::string& err);

// Ends the process pid and all its descendants; returns when they are gone, or
// after ten seconds at most (a process stuck in the system). For a pid from
// Start that includes descendants that left its session or whose parent has
// exited (they carry the tree's mark in their environment on POSIX systems, and
// stay in its job object on Windows). It blocks its caller all that time: a
// program with a window calls it off its frame loop.
void Kill(int64_t pid);

// Removes the console's escape sequences from s.
std::string Clean(std::string_view s);
// The same into out, which keeps its room from call to call.
void Clean(std::string_view s, std::string& out);
// How many bytes at the end of s may clean differently once more text follows
// (an unfinished sequence, a CR that may meet its line feed, and what these may
// join with): for any more, Clean(s minus that tail) + Clean(tail + more) ==
// Clean(s + more). 0 when that tail is longer than most bytes, and what stands
// more than 2 * most bytes from the end counts as finished.
size_t UnfinishedTail(std::string_view s, size_t most);

// A process description for a system tool. On Windows it starts with its window
// hidden and no console window of its own.
struct Command {
  Command(std::string name, std::vector<std::string> args);

  std::string name;
  std::vector<std::string> args;
  std::string dir;                              // working folder; empty: the caller's
  std::optional<std::vector<std::string>> env;  // "NAME=value" entries; none: inherit
  bool hidden = true;  // Windows: STARTF_USESHOWWINDOW + SW_HIDE, CREATE_NO_WINDOW

  // A started process: wait for it once.
  class Running {
   public:
    virtual ~Running() = default;
    // Waits for the end; the exit code (unsigned, all 32 bits on Windows), or
    // none when waiting failed or was done before.
    virtual std::optional<uint64_t> Wait() = 0;
    int64_t Pid = 0;
  };

  // Starts without waiting; standard input empty, output discarded. Null and err on failure.
  std::unique_ptr<Running> Start(std::string& err) const;
  // Runs and waits, capturing standard output into *out (when given); standard
  // input empty, standard error discarded. Returns the exit code, or none and err
  // when the program could not be started (or waited for).
  std::optional<uint64_t> Run(std::string* out, std::string& err) const;
};

// The environment of this process as "NAME=value" entries, with `name` set to
// `value` (an existing entry of that name is replaced; names compare without case
// on Windows).
std::vector<std::string> EnvWith(const std::string& name, const std::string& value);

}  // namespace term
