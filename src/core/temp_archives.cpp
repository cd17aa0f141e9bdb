#include "core/temp_archives.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "core/fs_path.h"
#include "core/paths.h"

namespace tempArchives {
namespace {

const char* const prefix = "zemblo-";
const char* const suffix = ".zip";

std::mutex mu;
std::set<std::string> live;  // mu
bool ending = false;         // mu

}  // namespace

Result<OutFile> create(const std::string& folder) {
  std::lock_guard<std::mutex> l(mu);
  Result<OutFile> r;
  if (ending) {
    r.err = Error::make("the program is ending");
    return r;
  }
  r = OutFile::temp(folder, prefix, suffix);
  if (!r.err) live.insert(r.value.path());
  return r;
}

void discard(OutFile& file) {
  file.discard();
  std::lock_guard<std::mutex> l(mu);
  live.erase(file.path());
}

void removeAll() {
  // A try for two seconds, not a wait: a fault handler may run on the thread
  // that holds the lock.
  std::unique_lock<std::mutex> l(mu, std::defer_lock);
  for (int i = 0; i < 200 && !l.try_lock(); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!l.owns_lock()) return;
  ending = true;
  for (const std::string& p : live) paths::removeFile(p);
  live.clear();
}

void removeStale(const std::string& folder, std::chrono::seconds maxAge) {
  namespace fs = std::filesystem;
  const auto now = fs::file_time_type::clock::now();
  for (const std::string& name : paths::list(folder)) {
    if (name.size() <=
            std::char_traits<char>::length(prefix) + std::char_traits<char>::length(suffix) ||
        !name.starts_with(prefix) || !name.ends_with(suffix))
      continue;
    std::error_code ec;
    fs::path p = fsPath(paths::join(folder, name));
    if (!fs::is_regular_file(fs::symlink_status(p, ec))) continue;
    fs::file_time_type written = fs::last_write_time(p, ec);
    if (ec || now - written <= maxAge) continue;
    fs::remove(p, ec);
  }
}

}  // namespace tempArchives
