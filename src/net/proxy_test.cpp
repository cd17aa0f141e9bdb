#include "net/proxy.h"

#include <gtest/gtest.h>

#include "fake_host.h"
#include "net/http.h"
#include "test_env.h"
#include "test_proxy.h"

namespace {

// Every variable the choice reads, unset, then the case's own.
void onlyThese(ScopedEnv& env, const std::vector<std::pair<std::string, std::string>>& vars) {
  for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy",
                        "ALL_PROXY", "no_proxy", "NO_PROXY"})
    env.set(v, std::nullopt);
  for (auto& [name, value] : vars) env.set(name, value);
}

TEST(Proxy, TheEnvironmentChoosesByScheme) {
  struct {
    std::vector<std::pair<std::string, std::string>> vars;
    const char* url;
    const char* want;
  } cases[] = {
      {{}, "https://example.org/x", ""},
      {{{"https_proxy", "http://p:3128"}}, "https://example.org/x", "http://p:3128"},
      {{{"https_proxy", "http://p:3128"}}, "http://127.0.0.1/x", ""},
      {{{"HTTPS_PROXY", "p:8080"}}, "https://example.org/", "http://p:8080"},
      {{{"http_proxy", "http://h:1"}}, "http://127.0.0.1:5/x", "http://h:1"},
      {{{"http_proxy", "http://h:1"}}, "https://example.org/", ""},
      // The upper-case HTTP_PROXY can come from a request's header: never read.
      {{{"HTTP_PROXY", "http://evil:1"}}, "http://127.0.0.1/", ""},
      {{{"all_proxy", "http://a:2"}}, "https://example.org/", "http://a:2"},
      {{{"https_proxy", "http://p:1"}, {"all_proxy", "http://a:2"}}, "https://x.org/", "http://p:1"},
      {{{"https_proxy", "http://p:1"}, {"no_proxy", "example.org"}}, "https://example.org/", ""},
      {{{"https_proxy", "http://p:1"}, {"no_proxy", "example.org"}}, "https://a.example.org/", ""},
      {{{"https_proxy", "http://p:1"}, {"no_proxy", "example.org"}}, "https://badexample.org/",
       "http://p:1"},
      {{{"https_proxy", "http://p:1"}, {"NO_PROXY", "x.net, .example.org"}},
       "https://a.example.org/", ""},
      {{{"http_proxy", "http://p:1"}, {"no_proxy", "*"}}, "http://127.0.0.1/", ""},
      {{{"http_proxy", "http://p:1"}, {"no_proxy", "127.0.0.1"}}, "http://127.0.0.1:80/", ""},
      {{{"http_proxy", "http://p:1"}, {"no_proxy", "::1"}}, "http://[::1]:80/", ""},
  };
  for (auto& c : cases) {
    ScopedEnv env;
    onlyThese(env, c.vars);
    EXPECT_EQ(proxy::fromEnv(c.url), c.want) << c.url << " with " << c.vars.size() << " set";
  }
}

TEST(Proxy, WindowsListsAndBypasses) {
  struct {
    const char* list;
    const char* scheme;
    const char* want;
  } picks[] = {
      {"proxy:8080", "https", "http://proxy:8080"},
      {"http=h:1;https=s:2", "https", "http://s:2"},
      {"http=h:1;https=s:2", "http", "http://h:1"},
      {"http=h:1", "https", ""},
      {"ftp=f:1 other:3", "https", "http://other:3"},
      {"https=s:2;any:4", "https", "http://s:2"},
      {"", "https", ""},
  };
  for (auto& c : picks) EXPECT_EQ(proxy::pickWindows(c.list, c.scheme), c.want) << c.list;

  struct {
    const char* host;
    const char* list;
    bool bypassed;
  } bypasses[] = {
      {"intranet", "<local>", true},
      {"example.org", "<local>", false},
      {"a.corp.example", "*.corp.example", true},
      {"corp.example", "*.corp.example", false},
      {"10.1.2.3", "10.*;<local>", true},
      {"API.Example.ORG", "api.example.org", true},
      {"api.example.org", "", false},
      {"api.example.org", "*", true},
  };
  for (auto& c : bypasses)
    EXPECT_EQ(proxy::bypassedByWindows(c.host, c.list), c.bypassed) << c.host << " / " << c.list;
}

TEST(Proxy, CredentialsAreNeverShown) {
  EXPECT_EQ(proxy::shown("http://user:secret@127.0.0.1:3128"), "http://***@127.0.0.1:3128");
  EXPECT_EQ(proxy::shown("http://user@p:1/"), "http://***@p:1/");
  EXPECT_EQ(proxy::shown("http://p:1/a@b"), "http://p:1/a@b");
  EXPECT_EQ(proxy::shown("http://127.0.0.1:3128"), "http://127.0.0.1:3128");
}

// Requests through a real proxy on loopback: plain ones passed on, https through
// CONNECT, no_proxy going direct, and a proxy that wants a password named.
class ProxiedHttp : public ::testing::Test {
 protected:
  void SetUp() override { host.serve("/file", "hello"); }
  Result<http::Response> fetch(const std::string& url, std::string* body = nullptr) {
    return http::get(url, 10, [&](std::string_view piece) {
      if (body) body->append(piece);
      return true;
    });
  }
  FakeHost host;
  TestProxy p;
  ScopedEnv env;
};

TEST_F(ProxiedHttp, PlainRequestsGoThroughTheProxyUnlessBypassed) {
  onlyThese(env, {{"http_proxy", p.url()}});
  std::string body;
  auto r = fetch(host.url() + "/file", &body);
  ASSERT_FALSE(r.err) << r.err.text();
  EXPECT_EQ(body, "hello");
  EXPECT_EQ(p.plain(), 1);
  EXPECT_EQ(p.seen(), std::vector<std::string>{"GET " + host.url() + "/file HTTP/1.1"});

  onlyThese(env, {{"http_proxy", p.url()}, {"no_proxy", "127.0.0.1"}});
  ASSERT_FALSE(fetch(host.url() + "/file").err);
  EXPECT_EQ(p.plain(), 1);
  EXPECT_EQ(host.count("/file"), 2);
}

TEST_F(ProxiedHttp, HttpsGoesThroughATunnel) {
  // The fake host speaks no TLS: the tunnel opens and the handshake then fails.
  const std::string hostPort = host.url().substr(std::string("http://").size());
  onlyThese(env, {{"https_proxy", p.url()}});
  EXPECT_TRUE(fetch("https://" + hostPort + "/file").err);
  EXPECT_EQ(p.tunnels(), 1);
  EXPECT_EQ(p.plain(), 0);
  ASSERT_EQ(p.seen().size(), 1u);
  EXPECT_EQ(p.seen()[0].substr(0, p.seen()[0].find(" HTTP/")), "CONNECT " + hostPort);
}

TEST_F(ProxiedHttp, AProxyThatWantsAPasswordIsNamed) {
  p.password();
  const std::string shown = p.url();
  const std::string withUser = "http://me:secret@" + shown.substr(7);
  struct {
    const char* var;
    std::string url;
  } cases[] = {{"http_proxy", host.url() + "/file"}, {"https_proxy", "https://example.invalid/x"}};
  for (auto& c : cases) {
    onlyThese(env, {{c.var, withUser}});
    auto r = fetch(c.url);
    ASSERT_TRUE(r.err) << c.url;
    EXPECT_NE(r.err.text().find("the proxy http://***@" + shown.substr(7) + " " +
                                http::proxyNeedsPassword + " (407)"),
              std::string::npos)
        << r.err.text();
    EXPECT_EQ(r.err.text().find("secret"), std::string::npos) << r.err.text();
  }
  EXPECT_EQ(p.plain(), 1);
  EXPECT_EQ(p.tunnels(), 1);
  EXPECT_EQ(host.count("/file"), 0);
}

}  // namespace
