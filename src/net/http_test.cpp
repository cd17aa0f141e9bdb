#include "net/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_host.h"
#include "net/http_url.h"
#include "test_env.h"

namespace {

struct BaseCase {
  const char* value;
  bool ok;
};

TEST(HttpBases, OnlyHttpsOrLoopbackHttp) {
  const BaseCase cases[] = {
      {"https://api.github.com", true},
      {"https://ghe.example.com/api/v3", true},
      {"HTTPS://example.com", true},
      {"http://127.0.0.1:8080", true},
      {"http://127.5.6.7", true},
      {"http://localhost:1234", true},
      {"http://LocalHost", true},
      {"http://[::1]:99", true},
      {"http://example.com", false},
      {"http://10.0.0.1", false},
      {"http://128.0.0.1", false},
      {"http://127.0.0.1.example.com", false},
      {"http://localhost.example.com", false},
      {"http://[::2]", false},
      {"ftp://example.com", false},
      {"ftp://127.0.0.1", false},
      {"file:///etc/passwd", false},
      {"garbage", false},
      {"https://", false},
      {"//example.com", false},
      {"https://user:secret@example.com", false},
      {"https://example.com/?x=1", false},
  };
  for (const char* var : {"ZEMBLO_API_BASE", "ZEMBLO_RAW_BASE", "ZEMBLO_WEB_BASE"}) {
    for (const BaseCase& c : cases) {
      SCOPED_TRACE(std::string(var) + "=" + c.value);
      ScopedEnv env;
      env.set(var, c.value);
      Error e = http::loadBases();
      EXPECT_EQ(!e, c.ok) << e.text();
      if (e) {
        EXPECT_TRUE(e.text().starts_with(std::string(var) + ": ")) << e.text();
        EXPECT_NE(e.text().find(c.value), std::string::npos) << e.text();
      }
    }
  }
  http::setBases(http::Bases());
}

TEST(HttpBases, DefaultsAndTrailingSlash) {
  ScopedEnv env;
  env.set("ZEMBLO_API_BASE", "http://127.0.0.1:9/api/");
  env.set("ZEMBLO_RAW_BASE", "");
  env.set("ZEMBLO_WEB_BASE", std::nullopt);
  ASSERT_FALSE(http::loadBases());
  EXPECT_EQ(http::bases().api, "http://127.0.0.1:9/api");
  EXPECT_EQ(http::bases().raw, "https://raw.githubusercontent.com");
  EXPECT_EQ(http::bases().web, "https://github.com");
  http::setBases(http::Bases());
}

TEST(HttpStatusLine, CodeAndReasonPhrase) {
  struct {
    const char* line;
    long code;
    const char* status;
  } cases[] = {
      {"HTTP/1.1 404 Not Found\r\n", 404, "404 Not Found"},
      {"HTTP/1.1 200 OK\r\n", 200, "200 OK"},
      {"HTTP/1.0 418 I'm a teapot\r\n", 418, "418 I'm a teapot"},
      {"HTTP/2 404 \r\n", 404, "404 Not Found"},  // HTTP/2 has no reason phrase
      {"HTTP/2 403\r\n", 403, "403 Forbidden"},
      {"HTTP/1.1 599 \r\n", 599, "599"},
  };
  for (const auto& c : cases) {
    http::Response r;
    http::parseStatusLine(c.line, r);
    EXPECT_EQ(r.code, c.code) << c.line;
    EXPECT_EQ(r.status, c.status) << c.line;
  }
}

// GET against the fake host, collecting the body.
struct Fetched {
  Result<http::Response> r;
  std::string body;
};

Fetched fetchText(const std::string& url, long timeout = 20,
                  const std::atomic<bool>* stop = nullptr) {
  Fetched f;
  f.r = http::get(
      url, timeout,
      [&f](std::string_view piece) {
        f.body.append(piece);
        return true;
      },
      stop);
  return f;
}

class HttpGet : public ::testing::Test {
 protected:
  FakeHost host;
};

TEST_F(HttpGet, BodyStatusAndUserAgent) {
  host.serve("/a", "hello");
  Fetched f = fetchText(host.url() + "/a");
  ASSERT_FALSE(f.r.err) << f.r.err.text();
  EXPECT_EQ(f.r.value.code, 200);
  EXPECT_EQ(f.r.value.status, "200 OK");
  EXPECT_EQ(f.body, "hello");
  ASSERT_EQ(host.seen().size(), 1u);
  EXPECT_EQ(host.seen()[0].userAgent, "zemblo-installer/v0.4.0");
}

TEST_F(HttpGet, ErrorAnswerGivesStatusWithoutBody) {
  Fetched f = fetchText(host.url() + "/missing");
  ASSERT_FALSE(f.r.err) << f.r.err.text();
  EXPECT_EQ(f.r.value.code, 404);
  EXPECT_EQ(f.r.value.status, "404 Not Found");
  EXPECT_EQ(f.body, "");
}

TEST_F(HttpGet, FollowsLoopbackRedirects) {
  host.serve("/b", "target");
  host.redirect("/a", "/b", 301);
  host.redirect("/start", host.url() + "/a", 307);
  Fetched f = fetchText(host.url() + "/start");
  ASSERT_FALSE(f.r.err) << f.r.err.text();
  EXPECT_EQ(f.r.value.code, 200);
  EXPECT_EQ(f.body, "target");
  EXPECT_EQ(host.total(), 3);
}

TEST_F(HttpGet, RefusesRedirectToPlainHttpElsewhere) {
  for (const char* to : {"http://example.com/x", "http://10.1.2.3/x", "ftp://127.0.0.1/x"}) {
    host.redirect("/a", to);
    Fetched f = fetchText(host.url() + "/a");
    ASSERT_TRUE(f.r.err) << to;
    EXPECT_NE(f.r.err.text().find(std::string("redirect to ") + to + " refused"), std::string::npos)
        << f.r.err.text();
    EXPECT_EQ(f.body, "");
  }
}

TEST_F(HttpGet, RedirectLoopEnds) {
  host.redirect("/a", "/b");
  host.redirect("/b", "/a");
  Fetched f = fetchText(host.url() + "/a");
  ASSERT_TRUE(f.r.err);
  EXPECT_NE(f.r.err.text().find("redirects"), std::string::npos) << f.r.err.text();
}

TEST(HttpGetAddress, RefusesPlainHttpToOtherHosts) {
  for (const char* url : {"http://example.com/", "ftp://127.0.0.1/", "nonsense"}) {
    Fetched f = fetchText(url);
    ASSERT_TRUE(f.r.err) << url;
    EXPECT_EQ(f.r.value.code, 0);
  }
}

TEST_F(HttpGet, TimeOutCoversTheWholeExchange) {
  host.serve("/slow-head", "x");
  host.delay("/slow-head", 60);
  host.serve("/slow-body", std::string(100000, 'x'));
  host.stall("/slow-body", 1000, 60);
  for (const char* path : {"/slow-head", "/slow-body"}) {
    Fetched f = fetchText(host.url() + path, 1);
    EXPECT_TRUE(f.r.err) << path;
  }
}

TEST_F(HttpGet, BodyCutOffIsAnError) {
  host.serve("/a", std::string(200000, 'x'));
  host.cut("/a", 50000);
  Fetched f = fetchText(host.url() + "/a");
  ASSERT_TRUE(f.r.err);
  EXPECT_EQ(f.r.value.code, 200);
  EXPECT_LT(f.body.size(), 200000u);
}

TEST_F(HttpGet, StopAbortsAStalledTransfer) {
  host.serve("/a", std::string(100000, 'x'));
  host.stall("/a", 1000, 120);
  std::atomic<bool> stop{false};
  std::thread raiser([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
  });
  auto t0 = std::chrono::steady_clock::now();
  Fetched f = fetchText(host.url() + "/a", 0, &stop);
  raiser.join();
  ASSERT_TRUE(f.r.err);
  EXPECT_NE(f.r.err.text().find("stopped"), std::string::npos) << f.r.err.text();
  // Far below the stall: the stop was noticed, not the end of the answer.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60));
}

TEST_F(HttpGet, CallerCanStopTheBody) {
  host.serve("/a", std::string(1 << 20, 'x'));
  size_t got = 0;
  auto r = http::get(host.url() + "/a", 20, [&got](std::string_view piece) {
    got += piece.size();
    return false;
  });
  EXPECT_FALSE(r.err) << r.err.text();
  EXPECT_EQ(r.value.code, 200);
  EXPECT_LT(got, size_t(1 << 20));
}

TEST(HttpGetNetwork, ConnectionRefusedIsAnError) {
  std::string url;
  {
    FakeHost gone;
    url = gone.url() + "/a";
  }
  Fetched f = fetchText(url);
  ASSERT_TRUE(f.r.err);
  EXPECT_TRUE(f.r.err.text().starts_with("GET " + url + ": ")) << f.r.err.text();
}

}  // namespace
