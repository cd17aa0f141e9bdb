// The program's own files on Windows with a pipe or a device in their place: a
// named pipe with a server waiting (its open succeeds, a read would wait for
// ever) and NUL are refused as "not a regular file" by every way the program
// opens its files, and nothing goes into the pipe; a file on the disk opens.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/log_windows.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "core/regular_file.h"
#include "test_env.h"

namespace {

// A named pipe's server end, waiting for one client. After ten seconds, or at
// the end of the scope, it closes, so that an open that went on to read or
// write lets go with an error instead of waiting for ever.
class PipeServer {
 public:
  explicit PipeServer(const std::string& name) : path(R"(\\.\pipe\)" + name) {
    std::wstring w(path.begin(), path.end());
    h_ = CreateNamedPipeW(w.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                          4096, 0, nullptr);
    watch_ = std::thread([this] {
      for (int i = 0; i < 1000 && !ending_; i++) Sleep(10);
      CloseHandle(h_);
    });
  }
  ~PipeServer() {
    ending_ = true;
    watch_.join();
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  // What a client wrote so far, without waiting.
  std::string written() {
    DWORD avail = 0;
    if (!PeekNamedPipe(h_, nullptr, 0, nullptr, &avail, nullptr) || avail == 0) return "";
    std::string s(avail, '\0');
    DWORD n = 0;
    ReadFile(h_, s.data(), avail, &n, nullptr);
    s.resize(n);
    return s;
  }
  const std::string path;

 private:
  HANDLE h_;
  std::atomic<bool> ending_{false};
  std::thread watch_;
};

}  // namespace

TEST(RegularFileWindows, PipesAndDevicesAreRefused) {
  struct Way {
    const char* name;
    std::function<Error(const std::string&)> open;
  } ways[] = {
      {"readFile", [](const std::string& p) { return paths::readFile(p).err; }},
      {"writeFile", [](const std::string& p) { return paths::writeFile(p, "x", 0644); }},
      {"OutFile::create", [](const std::string& p) { return OutFile::create(p, 0666).err; }},
      {"check", [](const std::string& p) { return regularFile::check(p); }},
      {"update",
       [](const std::string& p) {
         Result<int> fd = regularFile::open(p, regularFile::Open::update, 0666);
         if (!fd.err) _close(fd.value);
         return fd.err;
       }},
      {"the launcher log",
       [](const std::string& p) {
         HANDLE h = openAppendOnly(p);
         if (h == INVALID_HANDLE_VALUE) return regularFile::notRegular(p);
         DWORD n = 0;
         WriteFile(h, "x", 1, &n, nullptr);
         CloseHandle(h);
         return Error();
       }},
  };
  int n = 0;
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(w.open("NUL").text(), "open NUL: not a regular file");
    PipeServer pipe("zemblo-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++n));
    ASSERT_TRUE(pipe.ok());
    EXPECT_EQ(w.open(pipe.path).text(), "open " + pipe.path + ": not a regular file");
    EXPECT_EQ(pipe.written(), "");
  }
}

TEST(RegularFileWindows, AFileOnTheDiskOpensAndReadsToItsCap) {
  TempDir dir;
  const std::string p = paths::join(dir.path(), "state.json");
  ASSERT_FALSE(paths::writeFile(p, "0123456789", 0644));
  EXPECT_FALSE(regularFile::check(p));
  EXPECT_EQ(paths::readFile(p, 10).value, "0123456789");
  EXPECT_EQ(paths::readFile(p, 9).err.text(), "read " + p + ": too large (more than 9 bytes)");
}
