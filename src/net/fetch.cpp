#include "net/fetch.h"

#include <chrono>

#include "core/elapsed.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/regular_file.h"
#include "core/text.h"
#include "net/archive_cache.h"
#include "net/http.h"

namespace {

Error unpacked(const fetchOptions& o, const unzipOutcome& u) {
  if (o.refused && !u.refused.empty()) *o.refused = u.refused;
  return u.err;
}

// Whether the kept archive at cached is there to be unpacked. One that cannot
// be opened as a regular file (a FIFO or a device in its place would hold the
// unpacking up or feed it without end) is removed, and the revision is
// downloaded as if none were kept.
bool usableKept(const std::string& cached, const std::string& repo, const fetchOptions& o) {
  if (!paths::fileExists(cached)) return false;
  Error bad = regularFile::check(cached);
  if (!bad) return true;
  o.hooks.tell(
      format("The kept archive of %s cannot be read (%s): it is removed and downloaded "
             "again.",
             repo.c_str(), bad.text().c_str()));
  paths::removeFile(cached);
  return false;
}

}  // namespace

Error fetch(const std::string& repo, const std::string& ref, const std::string& dest,
            const fetchOptions& o) {
  if (paths::isDir(paths::join(dest, ".git"))) return Error();
  const bool keepIt = !o.cache.empty() && archiveCache::isRevision(ref);
  if (keepIt) {
    const std::string cached = archiveCache::pathOf(o.cache, repo, ref);
    if (usableKept(cached, repo, o)) {
      if (o.unpacking) o.unpacking();
      unzipOutcome u = unpack(cached, dest, o.hooks.stop);
      if (!u.damaged) {
        if (!u.err) o.hooks.tell(format("Unpacked %s from the kept archive.", repo.c_str()));
        return unpacked(o, u);
      }
      o.hooks.tell(format("The kept archive of %s is damaged (%s): it is downloaded again.",
                          repo.c_str(), u.err.text().c_str()));
      paths::removeFile(cached);
    }
  }
  const std::string url = http::bases().web + "/" + repo + "/archive/" + ref + ".zip";
  archiveFile a;
  downloadProgress last;
  const auto began = std::chrono::steady_clock::now();
  if (Error e = downloadArchive(url, repo, a, o.hooks, last)) return e;
  if (!a.open()) return a.createErr;  // an empty body
  const long long took =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began)
          .count();
  o.hooks.tell(format("Downloaded %s: %s in %s", repo.c_str(), text::sizeText(a.size).c_str(),
                      elapsedText(took).c_str()));
  if (o.unpacking) o.unpacking();
  unzipOutcome u = unpack(a.file.path(), dest, o.hooks.stop);
  if (!u.err && keepIt && !a.file.close()) archiveCache::keep(o.cache, repo, ref, a.file.path());
  return unpacked(o, u);
}
