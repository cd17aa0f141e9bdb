// The build log: one transcript file per build in the build root's "logs"
// folder, its name, header and trailer (its elapsed time: core/elapsed.h).
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/elapsed.h"
#include "core/error.h"

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using LogFile = std::unique_ptr<std::FILE, FileCloser>;

// "<name>-YYYYMMDD-HHMMSS.log" with the local time of t.
std::string buildLogName(const std::string& name, std::chrono::system_clock::time_point t);

// Creates the file or empties it, for reading and writing, permission 0666; only
// a regular file is opened (core/regular_file.h). With `taken` given, only a new
// file is made (exclusively: O_EXCL, CREATE_NEW): when one of that name exists
// already, *taken is set and the result is an error.
Result<LogFile> createBuildLog(const std::string& path, bool* taken = nullptr);

// A new build log in folder dir for a build of `name` started at t, named by
// buildLogName; when a log of that name exists (two builds in one second) the
// next free of "<name>-YYYYMMDD-HHMMSS-2.log", "-3" and so on. Each is created
// exclusively, so two builds never share one. Without a file (the folder cannot
// be written), `path` is still the name the log would have had.
struct newLog {
  std::string path;
  LogFile file;
};
newLog createNewBuildLog(const std::string& dir, const std::string& name,
                         std::chrono::system_clock::time_point t);

// The system and processor names the program was built for: "linux", "amd64".
const char* systemName();
const char* archName();


// Writes s with every carriage return as a line feed; errors are ignored. Each
// call reaches the file at once: the log stays whole if the program dies.
void writeTranscript(std::FILE* f, std::string_view s);

// The transcript of a flood of output: text is written as writeTranscript
// writes it, but gathered first and written in pieces of 64 KiB, and whenever
// flush is called (when the output pauses, so nothing stays held while the
// setup is quiet). Flushes when it goes. A null file takes nothing.
class Transcript {
 public:
  explicit Transcript(std::FILE* f) : f_(f) {}
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;
  ~Transcript() { flush(); }
  void add(std::string_view s);
  void flush();

 private:
  std::FILE* f_;
  std::string held_;
};
