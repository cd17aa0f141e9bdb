// The update check: once per start, a background task compares the project's
// newest published release with the installer's own version.
#pragma once

#include <string>
#include <utility>

struct App;

// latest() for the repository and version, kept only when the release's page is
// an http or https address; both empty otherwise.
std::pair<std::string, std::string> updateNotice(const std::string& repo,
                                                 const std::string& version);
// The task body: stores the notice's tag and page in a.newTag and a.newURL
// under a.mu (empty texts when there is nothing to offer). Silent on every failure.
void updateCheck(App& a);
