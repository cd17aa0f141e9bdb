// The loopback proxy of the tests as a program, for tests that run the
// installer itself (under Wine among them):
//
//   test-proxy [--password] FILE
//
// prints its address ("http://127.0.0.1:PORT") on a line of its own, then
// rewrites FILE with the first line of every request so far, one a line, as
// they come, until SIGTERM or SIGINT. With --password it answers every request
// 407, as a proxy that needs a password does.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "test_proxy.h"

namespace {
std::atomic<bool> ending{false};
void onSignal(int) { ending = true; }
}  // namespace

int main(int argc, char** argv) {
  const bool password = argc == 3 && std::string(argv[1]) == "--password";
  if (argc != 2 && !password) {
    std::cerr << "usage: test-proxy [--password] FILE\n";
    return 2;
  }
  const char* file = argv[argc - 1];
  signal(SIGTERM, onSignal);
  signal(SIGINT, onSignal);
  TestProxy proxy;
  if (password) proxy.password();
  std::cout << proxy.url() << std::endl;
  size_t written = size_t(-1);
  while (!ending) {
    std::vector<std::string> seen = proxy.seen();
    if (seen.size() != written) {
      std::ofstream out(file, std::ios::trunc);
      for (const std::string& line : seen) out << line << "\n";
      written = seen.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}
