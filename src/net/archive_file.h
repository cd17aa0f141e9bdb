// An archive opened for reading at any offset (no file position shared between
// reads), and a libzip source over it that reads ahead in large pieces, so that
// a worker's many small reads of one entry become a few system calls.
#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/error.h"

class ArchiveFile {
 public:
  // Opens the file at path; err() says why when it did not open.
  explicit ArchiveFile(const std::string& path);
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  const Error& err() const { return err_; }
  uint64_t size() const { return size_; }
  // Reads up to n bytes at offset into buf: fewer only at the end of the file.
  Result<size_t> readAt(uint64_t offset, char* buf, size_t n);

 private:
  std::string path_;
  intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
  uint64_t size_ = 0;
  Error err_;
};

// Opens the archive at path with libzip through such a reader, read-only; null
// with the reason in error when it does not open.
zip_t* openArchive(const std::string& path, zip_error_t* error);
