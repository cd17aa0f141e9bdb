#include "fetch.h"

#include "http.h"
#include "outfile.h"
#include "paths.h"
#include "temp_archives.h"

namespace {

// The archive being downloaded: a temporary file made when the first piece of
// the body arrives, closed and deleted when the download goes away (or by the
// program's way out, when it ends while the download runs).
struct Download {
  OutFile file;
  Error createErr;
  Error writeErr;

  ~Download() { tempArchives::discard(file); }

  bool open() {
    if (file.isOpen()) return true;
    Result<OutFile> f = tempArchives::create(paths::tempDir());
    createErr = f.err;
    file = std::move(f.value);
    return !createErr;
  }
  bool take(std::string_view piece) {
    if (!open()) return false;
    writeErr = file.write(piece);
    return !writeErr;
  }
};

}  // namespace

Error fetch(const std::string& repo, const std::string& ref, const std::string& dest,
            const std::atomic<bool>* stop) {
  if (paths::isDir(paths::join(dest, ".git"))) return Error();
  const std::string url = http::bases().web + "/" + repo + "/archive/" + ref + ".zip";
  const std::string lead = "downloading " + repo + ": ";
  Download d;
  Result<http::Response> r = http::get(
      url, 0, [&d](std::string_view piece) { return d.take(piece); }, stop);
  if (d.createErr) return d.createErr;
  if (d.writeErr) return Error::wrap(lead, d.writeErr);
  if (r.err) return r.value.code == 200 ? Error::wrap(lead, r.err) : r.err;
  if (r.value.code != 200) return Error::make(lead + r.value.status);
  if (!d.open()) return d.createErr;  // an empty body
  return unzip(d.file.path(), dest);
}
