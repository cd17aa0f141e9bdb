/*
 * Runs updateCheck against a fake release host and checks the two texts it leaves in the App. The
 * fixture points the http layer at that host, and the test then sets the releases it serves. run()
 * returns only after the task has ended, so the fields are settled when they are read.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "fake_host.h"

namespace {

// The task body as start-up runs it, on a task of the App, with the test
// executable's version v0.4.0.
class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    http::setBases(host.bases());
    a.m.Repo = "quarnvale/x";
  }
  void TearDown() override { http::setBases(http::Bases()); }
  void run() {
    a.tasks.run([this] { updateCheck(a); });
    a.tasks.joinAll();
  }
  FakeHost host;
  App a;
};

TEST_F(UpdateCheck, StoresTheNewerReleaseUnderTheLock) {
  host.releases("quarnvale/x", R"([{"tag_name":"v0.5.0","html_url":"https://h/v5"}])");
  run();
  std::lock_guard<std::mutex> l(a.mu);
  EXPECT_EQ(a.newTag, "v0.5.0");
  EXPECT_EQ(a.newURL, "https://h/v5");
}

TEST_F(UpdateCheck, StoresEmptyTextsWhenThereIsNothingSafeToOffer) {
  for (const char* body : {R"([{"tag_name":"v0.4.0","html_url":"https://h/v4"}])",
                           R"([{"tag_name":"v0.5.0","html_url":"file:///tmp/x.sh"}])"}) {
    host.releases("quarnvale/x", body);
    // Filled beforehand, so the test fails if the check merely leaves the old texts alone.
    a.newTag = a.newURL = "stale";
    run();
    std::lock_guard<std::mutex> l(a.mu);
    EXPECT_EQ(a.newTag, "") << body;
    EXPECT_EQ(a.newURL, "") << body;
  }
}

}  // namespace
