// Releases on the code host: the update notice and a picked game's manifest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "find/manifest.h"

// The most a releases list or a manifest may hold: a longer answer fails with
// "<url>: the answer is too large" (its body is not held past this).
inline constexpr size_t answerMost = 1 << 20;

// GET with a 20-second time-out: the body on 200, else "<url>: <status text>".
Result<std::string> get(const std::string& url);
// The newest published release of a releases list when its tag differs from
// version: (tag, page); both empty otherwise.
std::pair<std::string, std::string> newer(std::string_view body, const std::string& version);
// newer() for the repository's releases with a 5-second time-out; empty on any failure.
std::pair<std::string, std::string> latest(const std::string& repo, const std::string& version);
struct releaseInfo {
  manifest m;
  std::string tag;
};
// The manifest of the repository's newest published release, and its tag.
Result<releaseInfo> release(const std::string& repo);
// True for an absolute http or https address: the only kind the update notice
// hands to the system's opener.
bool safeURL(const std::string& url);
