// Verified source archives kept in the build root's ".cache" folder, so that a
// build of a revision already unpacked once needs no network. Only a full
// 40-hex revision is kept (a branch or tag can move); per repository only the
// revision unpacked last.
#pragma once

#include <string>

namespace archiveCache {

// Whether ref names one revision for ever: 40 hexadecimal digits.
bool isRevision(const std::string& ref);
// The cached archive's path for repo at ref in the folder: "OWNER_NAME-REF.zip"
// (a GitHub owner holds no "_", so the name is the repository's alone).
std::string pathOf(const std::string& folder, const std::string& repo, const std::string& ref);
// Puts the archive at from (closed; its download is over) into the folder as
// repo's archive at ref: renamed when on the same file system, otherwise copied
// to a temporary name beside it and renamed. Then deletes repo's other
// revisions there. Failures are ignored: the cache only saves time.
void keep(const std::string& folder, const std::string& repo, const std::string& ref,
          const std::string& from);

}  // namespace archiveCache
