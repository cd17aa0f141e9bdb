// The source archives being downloaded. Each lives in the temporary folder as
// "zemblo-*.zip" only while its download runs: the download removes it when it
// ends, every way out of the program (its end, a close request or a stop signal,
// fatal) removes those still on the list, and each start removes the ones that a
// process killed outright left behind.
#pragma once

#include <chrono>
#include <string>

#include "core/error.h"
#include "core/outfile.h"

namespace tempArchives {

// A new temporary archive in the folder, on the list until forget. An error once
// removeAll has run: the program is ending.
Result<OutFile> create(const std::string& folder);
// Closes and deletes the file and takes it off the list.
void discard(OutFile& file);
// Deletes every archive on the list, even while its download still writes to it,
// and refuses new ones. For the program's ways out; safe from a fault handler
// (it gives up rather than wait long for a lock a faulting thread may hold).
void removeAll();
// Deletes the files named zemblo-*.zip in the folder (not links or folders)
// last written more than maxAge ago. Failures are ignored.
void removeStale(const std::string& folder, std::chrono::seconds maxAge = std::chrono::hours(24));

}  // namespace tempArchives
