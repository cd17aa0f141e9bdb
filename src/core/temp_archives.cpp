#include "core/temp_archives.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>

#include "core/fs_path.h"
#include "core/paths.h"

namespace tempArchives {
namespace {

const char* const prefix = "zemblo-";
const char* const suffix = ".zip";

// Files are made under a shared hold of `making`, so that many threads make
// theirs at once; removeAll takes it whole, so that it sees every file made
// and none is made after it.
std::shared_mutex making;
bool ending = false;  // making
std::mutex mu;
std::set<std::string> live;  // mu

}  // namespace

Result<OutFile> createNamed(const std::string& folder, std::string_view head,
                            std::string_view tail) {
  std::shared_lock<std::shared_mutex> hold(making);
  Result<OutFile> r;
  if (ending) {
    r.err = Error::make("the program is ending");
    return r;
  }
  r = OutFile::temp(folder, head, tail);
  if (r.err) return r;
  std::lock_guard<std::mutex> l(mu);
  live.insert(r.value.path());
  return r;
}

Result<OutFile> create(const std::string& folder) {
  return createNamed(folder, prefix, suffix);
}

void discard(OutFile& file) {
  file.discard();
  forget(file.path());
}

void forget(const std::string& path) {
  std::lock_guard<std::mutex> l(mu);
  live.erase(path);
}

void removeAll() {
  // A try for two seconds, not a wait: a fault handler may run on the thread
  // that holds a lock.
  std::unique_lock<std::shared_mutex> all(making, std::defer_lock);
  std::unique_lock<std::mutex> l(mu, std::defer_lock);
  for (int i = 0; i < 200 && !all.try_lock(); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!all.owns_lock()) return;
  ending = true;
  for (int i = 0; i < 200 && !l.try_lock(); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!l.owns_lock()) return;
  for (const std::string& p : live) paths::removeFile(p);
  live.clear();
}

void removeStale(const std::string& folder, std::chrono::seconds maxAge) {
  removeStaleNamed(folder, prefix, suffix, maxAge);
}

void removeStaleNamed(const std::string& folder, std::string_view head, std::string_view tail,
                      std::chrono::seconds maxAge) {
  namespace fs = std::filesystem;
  const auto now = fs::file_time_type::clock::now();
  for (const std::string& name : paths::list(folder)) {
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) ||
        !name.ends_with(tail))
      continue;
    std::error_code ec;
    fs::path p = fsPath(paths::join(folder, name));
    if (!fs::is_regular_file(fs::symlink_status(p, ec))) continue;
    if (maxAge.count() > 0) {
      fs::file_time_type written = fs::last_write_time(p, ec);
      if (ec || now - written <= maxAge) continue;
    }
    fs::remove(p, ec);
  }
}

}  // namespace tempArchives
