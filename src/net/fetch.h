// Source archives: download a repository at a revision and unpack it.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "core/error.h"
#include "net/download.h"

struct fetchOptions {
  // The folder of verified archives (the build root's ".cache"); empty: none is
  // used or kept.
  std::string cache;
  downloadHooks hooks;  // stop, progress, build log lines
  // Called when the download is over and the unpacking starts.
  std::function<void()> unpacking;
  // Set to the cause in words when the archive was refused before anything was
  // written ("two of its entries overlap").
  std::string* refused = nullptr;
};

// Downloads repo at ref from the code host's web endpoint and unpacks it into dest
// without the archive's top folder. A dest holding a ".git" folder is left alone.
// A full revision found in the cache is unpacked from there with no request (a
// kept one that is no regular file is removed and downloaded again); one
// downloaded is kept there after a good unpack. The build log gets a line
// "Downloaded REPO: SIZE in TIME" for every download.
Error fetch(const std::string& repo, const std::string& ref, const std::string& dest,
            const fetchOptions& o = {});

// How an unpacking ended: damaged is set when the archive itself is at fault
// (it does not open, or an entry fails its check); refused holds the cause in
// words when the limits refused the archive before anything was written.
struct unzipOutcome {
  Error err;
  bool damaged = false;
  std::string refused;
};
// Unpacks the zip archive into dest, refusing entries that leave it. Every file
// is written under a temporary name beside its target and renamed over it when
// complete, several files at a time. Before anything is written the archive
// must read as one directory only, the same for these checks as for the zip
// reader, and hold no overlapping entries, compressed sizes within the
// archive's, names that the system takes (255 bytes a part, 4,095 bytes a path;
// on Windows 32,767 characters), and declared sizes within 16 GiB and within
// the destination's free space (5% spare; the files it replaces count as free).
// A raised stop ends the unpacking within moments, between entries or inside
// one; what was written stays, no temporary file does.
unzipOutcome unpack(const std::string& zipPath, const std::string& dest,
                    const std::atomic<bool>* stop = nullptr);
inline Error unzip(const std::string& zipPath, const std::string& dest) {
  return unpack(zipPath, dest).err;
}
