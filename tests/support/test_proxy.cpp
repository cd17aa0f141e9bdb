/*
 * Accepts loopback connections on one thread and serves each on a thread of its own. serve reads
 * the request head, records and counts it, then answers 407, opens a tunnel, or rewrites a plain
 * request for its host; relay carries the bytes from there on. The mutex guards the seen lines,
 * the open sockets and the thread list, while the flags and counters are atomic. Shutdown works by
 * waking blocked calls through shutdown() on their sockets, then joining the threads.
 */
#include "test_proxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into a
// false result instead of a SIGPIPE that would end the test program.
bool sendAll(int fd, const std::string& s) {
  size_t at = 0;
  while (at < s.size()) {
    ssize_t n = ::send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}

// The request head (up to the empty line) and whatever came after it.
bool readHead(int fd, std::string& head, std::string& rest) {
  std::string got;
  char buf[4096];
  for (;;) {
    // Searches everything received so far, because the empty line can be split between two reads.
    size_t end = got.find("\r\n\r\n");
    if (end != std::string::npos) {
      head = got.substr(0, end + 4);
      rest = got.substr(end + 4);
      return true;
    }
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0 || got.size() > 65536) return false;
    got.append(buf, size_t(n));
  }
}

// Tries the resolved addresses in order until one connects. Returns -1 when none does; otherwise
// the caller owns the socket and closes it.
int dial(const std::string& host, const std::string& port) {
  addrinfo hints{}, *found = nullptr;
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

// Copies both ways until either side closes.
void relay(int a, int b) {
  pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  char buf[65536];
  for (;;) {
    if (::poll(p, 2, -1) <= 0) return;
    for (int i = 0; i < 2; i++) {
      // A hang-up or error can be reported without POLLIN; the recv below then returns 0 or less
      // and ends the relay.
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
      if (n <= 0 || !sendAll(p[1 - i].fd, std::string(buf, size_t(n)))) return;
    }
  }
}

// "host:port" split; port defaults to def.
void hostPort(const std::string& hp, std::string& host, std::string& port, const char* def) {
  // The last colon is the one that counts, so "[::1]:443" splits into "[::1]" and "443", and the
  // brackets are then removed to leave "::1".
  size_t colon = hp.rfind(':');
  host = colon == std::string::npos ? hp : hp.substr(0, colon);
  port = colon == std::string::npos ? def : hp.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
}

}  // namespace

TestProxy::TestProxy() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at 0, so the system picks a free one, and getsockname reads back which.
  socklen_t len = sizeof a;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("the test proxy cannot listen");
  port_ = ntohs(a.sin_port);
  accept_ = std::thread([this] {
    for (;;) {
      int c = ::accept(listener_, nullptr, nullptr);
      if (c < 0 || stop_) {
        if (c >= 0) ::close(c);
        return;
      }
      // The socket and its thread are added under one lock. serve does not close the client
      // socket: it stays in open_ until the destructor.
      std::lock_guard<std::mutex> l(mu_);
      open_.push_back(c);
      threads_.emplace_back([this, c] { serve(c); });
    }
  });
}

TestProxy::~TestProxy() {
  // Set before the shutdown that wakes accept, so the loop sees it and returns. Joining that
  // thread first means no connection is added while the lists are taken apart.
  stop_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  accept_.join();
  ::close(listener_);
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> l(mu_);
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    // Moved out so the joins run without the lock, which serve may still need to record its
    // request.
    threads.swap(threads_);
  }
  for (std::thread& t : threads) t.join();
  // Closed after the joins, so no descriptor number can be reused while a thread still works with
  // it.
  for (int fd : open_) ::close(fd);
}

std::string TestProxy::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> TestProxy::seen() const {
  std::lock_guard<std::mutex> l(mu_);
  return seen_;
}

void TestProxy::serve(int client) {
  std::string head, rest;
  if (!readHead(client, head, rest)) return;
  const std::string first = head.substr(0, head.find("\r\n"));
  {
    std::lock_guard<std::mutex> l(mu_);
    seen_.push_back(first);
  }
  const size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
  const std::string method = first.substr(0, sp1);
  const std::string target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  (method == "CONNECT" ? tunnels_ : plain_)++;
  // Checked after recording and counting, so refused requests show up in seen() and the counters
  // too.
  if (password_) {
    sendAll(client,
            "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
            "realm=\"test\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  std::string host, port;
  if (method == "CONNECT") {
    hostPort(target, host, port, "443");
    int up = dial(host, port);
    if (up < 0) {
      sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    // Bytes the client sent right behind its CONNECT are already in rest and have to reach the
    // host before the relay starts.
    if (sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n") &&
        (rest.empty() || sendAll(up, rest)))
      relay(client, up);
    ::close(up);
    return;
  }
  // "GET http://host:port/path HTTP/1.1": to the host as "GET /path", one
  // request on the connection, its other headers as they came.
  const std::string prefix = "http://";
  if (target.compare(0, prefix.size(), prefix) != 0) {
    sendAll(client, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  size_t slash = target.find('/', prefix.size());
  std::string path = slash == std::string::npos ? "/" : target.substr(slash);
  hostPort(target.substr(prefix.size(), slash - prefix.size()), host, port, "80");
  std::string headers = head.substr(first.size() + 2);
  // first.substr(sp2) begins with the space, giving " HTTP/1.1". Asking the host to close after
  // its reply is what ends the relay.
  std::string out = method + " " + path + first.substr(sp2) + "\r\nConnection: close\r\n";
  size_t at = 0;
  while (at < headers.size()) {
    size_t end = headers.find("\r\n", at);
    std::string line = headers.substr(at, end - at);
    at = end + 2;
    std::string name = line.substr(0, line.find(':'));
    for (char& ch : name) ch = char(tolower(static_cast<unsigned char>(ch)));
    // The client's connection headers would contradict the one added above. The empty line is
    // skipped as well, and put back after the loop.
    if (line.empty() || name == "connection" || name == "proxy-connection") continue;
    out += line + "\r\n";
  }
  out += "\r\n" + rest;
  int up = dial(host, port);
  if (up < 0) {
    sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  if (sendAll(up, out)) relay(client, up);
  ::close(up);
}
