#include "special_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

const char* specialName(Special s) {
  switch (s) {
    case Special::fifo: return "a FIFO";
    case Special::heldFifo: return "a FIFO held open";
    case Special::zeroLink: return "a link to /dev/zero";
  }
  return "?";
}

SpecialFile::SpecialFile(const std::string& path, Special kind, const std::string& content,
                         std::chrono::seconds release)
    : path_(path), kind_(kind) {
  if (kind == Special::zeroLink) {
    if (::symlink("/dev/zero", path.c_str()) != 0)
      throw std::runtime_error("special file: cannot link " + path);
    return;
  }
  if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("special file: no FIFO " + path);
  if (kind == Special::heldFifo) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // never waits on Linux
    if (fd_ < 0 || ::write(fd_, content.data(), content.size()) != ssize_t(content.size()))
      throw std::runtime_error("special file: cannot hold " + path);
  }
  watch_ = std::thread([this, release] {
    std::unique_lock<std::mutex> l(mu_);
    cv_.wait_for(l, release, [this] { return ending_; });
    // From then on, every opener that waits is let go, until the end.
    while (!ending_) {
      l.unlock();
      letGo();
      l.lock();
      cv_.wait_for(l, std::chrono::milliseconds(200), [this] { return ending_; });
    }
    l.unlock();
    letGo();
  });
}

SpecialFile::~SpecialFile() {
  if (watch_.joinable()) {
    {
      std::lock_guard<std::mutex> l(mu_);
      ending_ = true;
    }
    cv_.notify_all();
    watch_.join();
  }
  ::unlink(path_.c_str());
}

void SpecialFile::letGo() {
  std::lock_guard<std::mutex> l(mu_);
  if (fd_ >= 0) {
    ::close(fd_);  // a reader then sees the end, a writer an error
    fd_ = -1;
    return;
  }
  // An opener waiting for the other end is let go by one that comes and goes.
  int end = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (end >= 0) {
    ::usleep(100 * 1000);
    ::close(end);
  }
}

std::string SpecialFile::held() {
  std::lock_guard<std::mutex> l(mu_);
  std::string r;
  if (fd_ < 0) return r;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) r.append(buf, size_t(n));
  return r;
}
