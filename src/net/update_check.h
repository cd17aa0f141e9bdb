// The update check: the project's newest published release against the
// installer's own version (once per start, on a background task: app/update.cpp).
#pragma once

#include <string>
#include <utility>

// latest() for the repository and version, kept only when the release's page is
// an http or https address; both empty otherwise.
std::pair<std::string, std::string> updateNotice(const std::string& repo,
                                                 const std::string& version);