#include "net/update_check.h"

#include <mutex>

#include "app/app.h"
#include "core/embedded.h"
#include "net/releases.h"

std::pair<std::string, std::string> updateNotice(const std::string& repo,
                                                 const std::string& version) {
  auto [tag, url] = latest(repo, version);
  if (tag.empty() || !safeURL(url)) return {};
  return {tag, url};
}

void updateCheck(App& a) {
  auto [tag, url] = updateNotice(a.m.Repo, std::string(embedded::version()));
  std::lock_guard<std::mutex> lock(a.mu);
  a.newTag = tag;
  a.newURL = url;
}
