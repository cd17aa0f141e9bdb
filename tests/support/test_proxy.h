// A loopback HTTP proxy for tests, on its own thread: plain requests
// ("GET http://host:port/path") are passed on to their host, one per connection,
// and CONNECT opens a tunnel; both are counted. With password() set it answers
// every request 407, as a proxy that needs a password does.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestProxy {
 public:
  TestProxy();   // listening when it returns
  ~TestProxy();  // open tunnels end
  TestProxy(const TestProxy&) = delete;
  TestProxy& operator=(const TestProxy&) = delete;

  std::string url() const;  // "http://127.0.0.1:PORT"
  void password() { password_ = true; }
  int plain() const { return plain_; }      // plain requests so far
  int tunnels() const { return tunnels_; }  // CONNECT requests so far
  // Each request's first line as it came ("GET http://...", "CONNECT host:443").
  std::vector<std::string> seen() const;

 private:
  void serve(int client);
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> password_{false};
  std::atomic<int> plain_{0}, tunnels_{0};
  mutable std::mutex mu_;
  std::vector<std::string> seen_;
  std::vector<int> open_;  // sockets of the connections, shut down at the end
  std::vector<std::thread> threads_;
  std::thread accept_;
};
