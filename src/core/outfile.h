// A file written from start to end and closed by its destructor: a new
// temporary file, or an output file created with a permission.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

class OutFile {
 public:
  OutFile() = default;
  OutFile(OutFile&& o) noexcept;
  OutFile& operator=(OutFile&& o) noexcept;
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile() { close(); }

  // Creates a new file named prefix, a unique random part and suffix in the
  // folder; never opens an existing file. Only the owner may read it.
  static Result<OutFile> temp(const std::string& folder, std::string_view prefix,
                              std::string_view suffix);
  // Opens the path for writing: created with mode when missing, emptied when present.
  static Result<OutFile> create(const std::string& path, unsigned mode);

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // Writes all of data.
  Error write(std::string_view data);
  // Gives the file exactly this permission, whatever the creation mask and
  // whatever it had before. On Windows only the owner-write bit counts (read-only).
  Error setMode(unsigned mode);
  // Closes the file; closing a closed file does nothing.
  Error close();
  // Closes the file and deletes it, ignoring failures.
  void discard();

 private:
  // The file opened as fd at path, or the open's error when fd is negative.
  static Result<OutFile> opened(int fd, const std::string& path);

  int fd_ = -1;
  std::string path_;
};
