/*
 * Tests the choice of a release, the check of page addresses, and the fetching of a release's
 * manifest. The pure functions are fed literal bodies from tables; the rest runs against a
 * FakeHost, whose answers a test arranges before it calls release() or updateNotice(). Those calls
 * find the host through the bases that http::setBases holds for the whole process, so the bases
 * must point at the host before a call and go back to the defaults afterwards. The same failure is
 * expected to look different on the two sides: an error text from release(), an empty pair from
 * updateNotice().
 */
#include "net/releases.h"

#include <gtest/gtest.h>

#include <chrono>

#include "fake_host.h"
#include "net/update_check.h"

namespace {

using Pair = std::pair<std::string, std::string>;

// The first entry that is no draft settles the answer, and later ones are not looked at: with
// version v0.4.0, a list of v0.4.0 then v9 gives nothing, although v9 differs. Tags are compared
// as plain text, so an older v0.3.0 is offered to v0.9.9 and V0.4.0 to v0.4.0. A value of the
// wrong type costs its own field and not the entry: a tag of 5 still gives the pair of an empty
// tag and "u".
TEST(Newer, FirstPublishedReleaseDecides) {
  struct {
    const char* name;
    const char* body;
    const char* version;
    Pair want;
  } cases[] = {
      {"newer release offered",
       R"([{"tag_name":"v0.5.0","html_url":"https://h/v5"},{"tag_name":"v0.4.0","html_url":"https://h/v4"}])",
       "v0.4.0",
       {"v0.5.0", "https://h/v5"}},
      {"equal version, whatever older ones say",
       R"([{"tag_name":"v0.4.0","html_url":"https://h/v4"},{"tag_name":"v9","html_url":"https://h/v9"}])",
       "v0.4.0",
       {"", ""}},
      {"draft first is skipped",
       R"([{"tag_name":"v0.6.0","html_url":"https://h/v6","draft":true},{"tag_name":"v0.5.0","html_url":"https://h/v5","draft":false}])",
       "v0.4.0",
       {"v0.5.0", "https://h/v5"}},
      {"pre-release counts",
       R"([{"tag_name":"v0.6.0-rc1","html_url":"https://h/rc","prerelease":true}])",
       "v0.4.0",
       {"v0.6.0-rc1", "https://h/rc"}},
      {"unknown version: newest offered, no ordering",
       R"([{"tag_name":"v0.3.0","html_url":"https://h/v3"}])",
       "v0.9.9",
       {"v0.3.0", "https://h/v3"}},
      {"comparison is exact",
       R"([{"tag_name":"V0.4.0","html_url":"https://h/v4"}])",
       "v0.4.0",
       {"V0.4.0", "https://h/v4"}},
      {"five drafts",
       R"([{"tag_name":"a","draft":true},{"tag_name":"b","draft":true},{"tag_name":"c","draft":true},
           {"tag_name":"d","draft":true},{"tag_name":"e","draft":true}])",
       "v0.4.0",
       {"", ""}},
      {"empty list", "[]", "v0.4.0", {"", ""}},
      {"an object, not a list", R"({"tag_name":"v1","html_url":"https://h"})", "v0.4.0", {"", ""}},
      {"not JSON", "<html>rate limited</html>", "v0.4.0", {"", ""}},
      {"cut-off JSON", R"([{"tag_name":"v1","html_url":"https://h"})", "v0.4.0", {"", ""}},
      {"keys without letter case",
       R"([{"Tag_Name":"v2","HTML_URL":"https://h/2"}])",
       "v0.4.0",
       {"v2", "https://h/2"}},
      {"exact key preferred",
       R"([{"TAG_NAME":"wrong","tag_name":"v2","html_url":"u"}])",
       "x",
       {"v2", "u"}},
      {"wrong-typed draft counts as published",
       R"([{"tag_name":"v2","html_url":"u","draft":"yes"}])",
       "v0.4.0",
       {"v2", "u"}},
      {"wrong-typed tag stays empty", R"([{"tag_name":5,"html_url":"u"}])", "v0.4.0", {"", "u"}},
      {"wrong-typed url stays empty",
       R"([{"tag_name":"v2","html_url":["u"]}])",
       "v0.4.0",
       {"v2", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(newer(c.body, c.version), c.want) << c.name;
}

TEST(SafeURL, OnlyHttpAndHttps) {
  EXPECT_TRUE(safeURL("https://github.com/quarnvale/x/releases/tag/v1"));
  EXPECT_TRUE(safeURL("http://example.com/x"));
  for (const char* bad : {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://example.com/",
                          "/local/path", "C:\\Windows\\calc.exe", "smb://host/share",
                          "https:/age/example.invalid/r"})
    EXPECT_FALSE(safeURL(bad)) << bad;
}

// GoogleTest builds a new fixture for each test, so answers arranged in one test do not reach the
// next. TearDown runs before the members are destroyed, so the bases stop naming the host while it
// still exists.
class Releases : public ::testing::Test {
 protected:
  void SetUp() override { http::setBases(host.bases()); }
  void TearDown() override { http::setBases(http::Bases()); }
  // Must match the address that release() builds, query included, because the expected error texts
  // begin with it.
  std::string releasesURL() const { return host.url() + "/repos/quarnvale/x/releases?per_page=5"; }
  FakeHost host;
};

TEST_F(Releases, ReleaseFetchesTheNewestPublishedManifest) {
  // The draft v2 is skipped, so v1.2 is the tag that has to appear in the manifest's path.
  host.releases("quarnvale/x",
                R"([{"tag_name":"v2","draft":true},{"tag_name":"v1.2","html_url":"u"}])");
  host.manifest("quarnvale/x", "v1.2", R"({"title":"Example","repo":"quarnvale/x"})");
  Result<releaseInfo> r = release("quarnvale/x");
  ASSERT_FALSE(r.err) << r.err.text();
  EXPECT_EQ(r.value.tag, "v1.2");
  EXPECT_EQ(r.value.m.Title, "Example");
  // An ASSERT, because the lines below index the first two requests: the list first, since the
  // manifest's path needs the tag found in it.
  ASSERT_EQ(host.seen().size(), 2u);
  EXPECT_EQ(host.seen()[0].target, "/repos/quarnvale/x/releases?per_page=5");
  EXPECT_EQ(host.seen()[1].target, "/quarnvale/x/v1.2/launcher/launcher.json");
}

// The cases run in order on one host, so each arrange has to override what earlier ones left: the
// last case needs its list answered again after the 403 set just before it.
TEST_F(Releases, ReleaseErrors) {
  struct {
    const char* name;
    std::function<void()> arrange;
    std::string want;
  } cases[] = {
      {"empty list", [&] { host.releases("quarnvale/x", "[]"); }, "quarnvale/x has no release yet"},
      {"five drafts",
       [&] {
         host.releases("quarnvale/x", R"([{"draft":true},{"draft":true},{"draft":true},
                                          {"draft":true},{"draft":true}])");
       },
       "quarnvale/x has no release yet"},
      {"releases 404", [&] { host.status(FakeHost::releasesPath("quarnvale/x"), 404); },
       releasesURL() + ": 404 Not Found"},
      {"releases 403", [&] { host.status(FakeHost::releasesPath("quarnvale/x"), 403); },
       releasesURL() + ": 403 Forbidden"},
      {"no launcher.json at the tag",
       [&] {
         // No html_url is needed here: release() uses the tag and drops the page.
         host.releases("quarnvale/x", R"([{"tag_name":"v3"}])");
         host.status(FakeHost::manifestPath("quarnvale/x", "v3"), 404);
       },
       host.url() + "/quarnvale/x/v3/launcher/launcher.json: 404 Not Found"},
  };
  for (const auto& c : cases) {
    c.arrange();
    Result<releaseInfo> r = release("quarnvale/x");
    // Stops the test when there is no error, since the next line reads the error's text.
    ASSERT_TRUE(r.err) << c.name;
    EXPECT_EQ(r.err.text(), c.want) << c.name;
    // The tag is filled in after the manifest has been fetched, so these failures, which come
    // earlier, leave it empty.
    EXPECT_EQ(r.value.tag, "") << c.name;
  }
}

// Both requests succeed here, so the error comes from loadManifest. The tag is already set by
// then, unlike in the cases above, and is not checked.
TEST_F(Releases, ReleaseWithBrokenManifestGivesTheDecoderError) {
  host.releases("quarnvale/x", R"([{"tag_name":"v3"}])");
  host.manifest("quarnvale/x", "v3", "{not json");
  Result<releaseInfo> r = release("quarnvale/x");
  EXPECT_TRUE(r.err);
}

TEST_F(Releases, UpdateNoticeOffersANewerRelease) {
  host.releases("quarnvale/x", R"([{"tag_name":"v0.5.0","html_url":"https://h/v5"},
                                   {"tag_name":"v0.4.0","html_url":"https://h/v4"}])");
  EXPECT_EQ(updateNotice("quarnvale/x", "v0.4.0"), Pair("v0.5.0", "https://h/v5"));
  // The first entry equals the running version, so the search ends there and v0.4.0 below it is
  // not offered.
  EXPECT_EQ(updateNotice("quarnvale/x", "v0.5.0"), Pair());
}

TEST_F(Releases, UpdateNoticeIsSilentOnEveryFailure) {
  struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"404", [&] { host.status(FakeHost::releasesPath("quarnvale/x"), 404); }},
      {"403", [&] { host.status(FakeHost::releasesPath("quarnvale/x"), 403); }},
      {"not a list", [&] { host.releases("quarnvale/x", R"({"message":"Not Found"})"); }},
      {"all drafts", [&] { host.releases("quarnvale/x", R"([{"tag_name":"v9","draft":true}])"); }},
      {"page not http",
       [&] {
         // The tag differs from v0.4.0, so newer() alone would offer this entry; the page's
         // address has to be what silences the notice.
         host.releases("quarnvale/x", R"([{"tag_name":"v9","html_url":"file:///etc/passwd"}])");
       }},
      {"script page",
       [&] {
         // The raw string needs the delimiter j: the text holds a closing parenthesis followed by
         // a quote, which would end a plain raw string early.
         host.releases("quarnvale/x", R"j([{"tag_name":"v9","html_url":"javascript:alert(1)"}])j");
       }},
      {"body cut off",
       [&] {
         // Sent whole, this list would give an offer, so an empty result shows that the cut was
         // noticed.
         host.releases("quarnvale/x", R"([{"tag_name":"v9","html_url":"https://h/v9"}])");
         host.cut(FakeHost::releasesPath("quarnvale/x"), 20);
       }},
  };
  for (const auto& c : cases) {
    c.arrange();
    EXPECT_EQ(updateNotice("quarnvale/x", "v0.4.0"), Pair()) << c.name;
  }
}

TEST_F(Releases, UpdateNoticeGivesUpOnAHostThatNeverAnswers) {
  host.releases("quarnvale/x", R"([{"tag_name":"v9","html_url":"https://h/v9"}])");
  host.delay(FakeHost::releasesPath("quarnvale/x"), 120);
  // steady_clock does not follow changes of the system's time, so they cannot distort the measured
  // wait.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(updateNotice("quarnvale/x", "v0.4.0"), Pair());
  // The 5-second time-out ended it, not the host's answer.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60));
}

// JSON text padded with spaces to size bytes.
std::string padded(std::string json, size_t size) {
  // Spaces after a JSON value are allowed, so the length changes and the meaning does not. size
  // must be at least the text's length, or the unsigned subtraction wraps round to a huge count.
  // The 45-byte list below gets 1048531 spaces to reach 1048576.
  return json + std::string(size - json.size(), ' ');
}

// Each case has a host of its own, so an endless answer or a missing length does not carry over to
// the next.
TEST(ReleasesTooLarge, AnswersPastOneMebibyteFailAndTheNoticeStaysSilent) {
  const std::string list = R"([{"tag_name":"v9","html_url":"https://h/v9"}])";
  const std::string manifest = R"({"title":"Example","repo":"quarnvale/x"})";
  const std::string releases = FakeHost::releasesPath("quarnvale/x");
  const std::string launcher = FakeHost::manifestPath("quarnvale/x", "v9");
  struct Case {
    const char* name;
    std::function<void(FakeHost&)> arrange;
    const char* tooLarge;  // the answer refused: "releases", "manifest", or null for none
  } cases[] = {
      {"both at the cap",
       [&](FakeHost& h) {
         // Both limit checks in bodyOf compare with "greater than", so exactly 1048576 bytes still
         // pass.
         h.releases("quarnvale/x", padded(list, answerMost));
         h.manifest("quarnvale/x", "v9", padded(manifest, answerMost));
       },
       nullptr},
      {"a releases list a byte longer",
       [&](FakeHost& h) { h.releases("quarnvale/x", padded(list, answerMost + 1)); }, "releases"},
      {"a releases list a byte longer, without a length",
       [&](FakeHost& h) {
         // With no length announced, the refusal has to come while the body arrives: once 1048576
         // bytes are held, the room left is 0 and one more byte is too many.
         h.releases("quarnvale/x", padded(list, answerMost + 1));
         h.noLength(releases);
       },
       "releases"},
      {"a releases list without end",
       [&](FakeHost& h) {
         // The body is refused before it is decoded, so it need not be valid JSON.
         h.releases("quarnvale/x", list + ",");
         h.endless(releases);
       },
       "releases"},
      {"a manifest a byte longer",
       [&](FakeHost& h) { h.manifest("quarnvale/x", "v9", padded(manifest, answerMost + 1)); },
       "manifest"},
      {"a manifest without end, without a length",
       [&](FakeHost& h) {
         h.manifest("quarnvale/x", "v9", manifest);
         h.endless(launcher);
       },
       "manifest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost h;
    http::setBases(h.bases());
    // Good answers come first, then arrange replaces the one its case is about; a manifest case
    // therefore still gets past the list.
    h.releases("quarnvale/x", list);
    h.manifest("quarnvale/x", "v9", manifest);
    c.arrange(h);
    const bool listTooLarge = c.tooLarge && std::string(c.tooLarge) == "releases";
    // The notice needs the list alone, so a manifest that is too large leaves the offer standing.
    EXPECT_EQ(updateNotice("quarnvale/x", "v0.4.0"),
              listTooLarge ? Pair() : Pair("v9", "https://h/v9"));
    Result<releaseInfo> r = release("quarnvale/x");
    if (!c.tooLarge) {
      ASSERT_FALSE(r.err) << r.err.text();
      EXPECT_EQ(r.value.m.Title, "Example");
      continue;
    }
    // The paths used to arrange the host carry no query, while the error names the full address,
    // so the list's query is added here.
    const std::string url = h.url() + (listTooLarge ? releases + "?per_page=5" : launcher);
    EXPECT_EQ(r.err.text(), url + ": the answer is too large");
  }
  // There is no fixture to restore the bases, and the last host was destroyed with its pass of the
  // loop.
  http::setBases(http::Bases());
}

TEST(ReleasesNetwork, NoHostIsSilentForTheNoticeAndAnErrorForRelease) {
  {
    // The host lives only in this block, while the bases keep its address, so the calls below go
    // to a host that no longer exists.
    FakeHost gone;
    http::setBases(gone.bases());
  }
  EXPECT_EQ(updateNotice("quarnvale/x", "v0.4.0"), Pair());
  Result<releaseInfo> r = release("quarnvale/x");
  EXPECT_TRUE(r.err);
  http::setBases(http::Bases());
}

}  // namespace
