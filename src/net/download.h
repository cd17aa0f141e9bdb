// Downloading one source archive to a temporary file: progress while it runs,
// a few more tries when the connection breaks, and the rest asked for instead
// of the whole when the host can resume.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/error.h"
#include "core/outfile.h"

// How far a download has come.
struct downloadProgress {
  uint64_t got = 0;    // bytes held
  int64_t total = -1;  // the whole archive's size; -1 when the host gives none
  double rate = 0;     // bytes a second over the last few seconds
};

// How patient a download is. Tests shorten the waits.
struct downloadLimits {
  long silenceSec = 60;                     // a connection silent this long counts as broken
  int retries = 3;                          // tries after the first when the transfer breaks
  std::chrono::milliseconds backoff{1000};  // before the first retry; doubled for each next
};
downloadLimits& limits();

struct downloadHooks {
  const std::atomic<bool>* stop = nullptr;  // raised: the download ends at once
  // At least once a second while the transfer runs, and once at its end.
  std::function<void(const downloadProgress&)> progress;
  // One line of the build log (without its line feed): retries and resumes.
  std::function<void(const std::string&)> note;

  // Passes the line to note, when there is one.
  void tell(const std::string& line) const {
    if (note) note(line);
  }
};

// The archive being downloaded: a temporary file in the temporary folder, made
// when the first byte arrives, closed and deleted when this goes away (or by the
// program's way out, when it ends while the download runs).
struct archiveFile {
  OutFile file;
  uint64_t size = 0;  // bytes written
  Error createErr;
  Error writeErr;

  archiveFile() = default;
  archiveFile(const archiveFile&) = delete;
  archiveFile& operator=(const archiveFile&) = delete;
  ~archiveFile();
  bool open();
  bool take(std::string_view piece);
  void restart();  // deletes what is held; the next piece starts a new file
};

// Downloads url into `into`. A part (206) is taken only as the rest asked for,
// with the strong ETag of the first whole answer; any other starts over from
// zero. Errors: the request's own error when no answer came; "downloading REPO:
// STATUS" for an answer other than 200; "downloading REPO: CAUSE" when the body
// broke off and no retry mended it, or for a part that was not asked for; the
// temporary file's error unchanged.
Error downloadArchive(const std::string& url, const std::string& repo, archiveFile& into,
                      const downloadHooks& hooks, downloadProgress& last);
