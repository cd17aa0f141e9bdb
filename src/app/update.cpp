// The update check's task: the notice goes into the App for the header to offer.
#include <mutex>

#include "app/app.h"
#include "core/embedded.h"
#include "net/update_check.h"

void updateCheck(App& a) {
  auto [tag, url] = updateNotice(a.m.Repo, std::string(embedded::version()));
  std::lock_guard<std::mutex> lock(a.mu);
  a.newTag = tag;
  a.newURL = url;
}
