/*
 * Asks latest() for a release and drops the tag along with the address when safeURL() rejects it.
 */
#include "net/update_check.h"

#include "net/releases.h"

std::pair<std::string, std::string> updateNotice(const std::string& repo,
                                                 const std::string& version) {
  auto [tag, url] = latest(repo, version);
  if (tag.empty() || !safeURL(url)) return {};
  return {tag, url};
}
