#include "net/archive_cache.h"

#include <filesystem>
#include <system_error>

#include "core/fs_path.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "core/temp_archives.h"
#include "core/text.h"

namespace archiveCache {
namespace {

std::string prefixOf(const std::string& repo) {
  return text::replaceAll(repo, "/", "_") + "-";
}

// Whether name is repo's archive at some revision.
bool isRepoArchive(const std::string& name, const std::string& prefix) {
  const size_t hex = 40;
  if (name.size() != prefix.size() + hex + 4 || !name.starts_with(prefix) ||
      !name.ends_with(".zip"))
    return false;
  return isRevision(name.substr(prefix.size(), hex));
}

// A copy on its way in: on the list of the program's temporary files, so that
// every way out removes it, and removed by the next keep when a process killed
// outright left it.
const char* const tempPrefix = ".zemblo-";
const char* const tempSuffix = ".part";

// Copies from to a temporary name in the folder, then renames it to to.
Error copyInto(const std::string& folder, const std::string& from, const std::string& to) {
  Result<OutFile> tmp = tempArchives::createNamed(folder, tempPrefix, tempSuffix);
  if (tmp.err) return tmp.err;
  Error e = tmp.value.close();
  std::error_code ec;
  if (!e) {
    std::filesystem::copy_file(fsPath(from), fsPath(tmp.value.path()),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) e = Error::make("copy " + from + ": " + ec.message());
  }
  if (!e) {
    // The copy is closed by now (copy_file writes it by its name): its mode is
    // set by name too.
    std::filesystem::permissions(fsPath(tmp.value.path()), std::filesystem::perms(0644), ec);
    if (ec) e = Error::make("chmod " + tmp.value.path() + ": " + ec.message());
  }
  if (!e) e = paths::replaceFile(tmp.value.path(), to);
  if (e)
    tempArchives::discard(tmp.value);
  else
    tempArchives::forget(tmp.value.path());
  return e;
}

}  // namespace

bool isRevision(const std::string& ref) {
  if (ref.size() != 40) return false;
  for (char c : ref)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::string pathOf(const std::string& folder, const std::string& repo, const std::string& ref) {
  return paths::join(folder, prefixOf(repo) + ref + ".zip");
}

void keep(const std::string& folder, const std::string& repo, const std::string& ref,
          const std::string& from) {
  if (paths::mkdirAll(folder, 0755)) return;
  tempArchives::removeStaleNamed(folder, tempPrefix, tempSuffix, {});
  const std::string to = pathOf(folder, repo, ref);
  if (paths::replaceFile(from, to) && copyInto(folder, from, to)) return;
  const std::string prefix = prefixOf(repo);
  for (const std::string& name : paths::list(folder)) {
    std::string p = paths::join(folder, name);
    if (p != to && isRepoArchive(name, prefix)) paths::removeFile(p);
  }
}

}  // namespace archiveCache
