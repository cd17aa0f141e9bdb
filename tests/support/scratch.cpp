/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with the
 * object, using error codes so the destructor doesn't throw on a failed removal.
 */
#include "scratch.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zemblo-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Folders unpacked read-only would stop the removal: give the owner write access first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Links are left out because permissions follows them and could change a folder elsewhere.
    // Access is added before the increment that enters the folder.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::operator/(const std::string& rel) const {
  return (std::filesystem::path(path_) / rel).string();
}
