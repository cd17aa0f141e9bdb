// Something other than a regular file where the program expects one of its own
// files (a state file, a log, a kept archive), for the tests that show that it
// neither waits for one nor reads or writes it. POSIX systems.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

enum class Special {
  fifo,      // a FIFO that nobody holds open: an open that waits waits for ever
  heldFifo,  // a FIFO held open at both ends by the test, holding the content given
  zeroLink,  // a symbolic link to /dev/zero: a read that goes on gets bytes for ever
};
inline constexpr Special allSpecials[] = {Special::fifo, Special::heldFifo, Special::zeroLink};
const char* specialName(Special s);

// Puts the thing at path, where nothing may be yet. A program that waits on the
// FIFO is let go once `release` has passed, and every one that waits after it
// (the test's ends are closed, then an end is opened and closed again and again),
// so that a test of a program that waits fails instead of hanging.
class SpecialFile {
 public:
  SpecialFile(const std::string& path, Special kind, const std::string& content = "",
              std::chrono::seconds release = std::chrono::seconds(10));
  ~SpecialFile();
  SpecialFile(const SpecialFile&) = delete;
  SpecialFile& operator=(const SpecialFile&) = delete;

  // What a held FIFO holds now: its content unless a reader took it, and what
  // writers put in; empty for the others and once the FIFO was let go.
  std::string held();

 private:
  void letGo();

  std::string path_;
  Special kind_;
  int fd_ = -1;  // the held FIFO's ends (one descriptor, opened for reading and writing)
  std::mutex mu_;
  std::condition_variable cv_;
  bool ending_ = false;  // mu_
  std::thread watch_;
};
