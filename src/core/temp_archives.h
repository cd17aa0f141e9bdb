// The source archives being downloaded, and the other files the program writes
// under a temporary name before they get their own (an unpacked entry, a kept
// archive's copy). Each archive lives in the temporary folder as "zemblo-*.zip"
// only while its download runs: the download removes it when it ends, every way
// out of the program (its end, a close request or a stop signal, fatal) removes
// those still on the list, and each start removes the ones that a process
// killed outright left behind. The other files go the same ways.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/outfile.h"

namespace tempArchives {

// A new temporary archive in the folder, on the list until forget. An error once
// removeAll has run: the program is ending.
Result<OutFile> create(const std::string& folder);
// A new temporary file named prefix, a unique random part and suffix in the
// folder, on the list until forget or discard; the same error once removeAll has run.
Result<OutFile> createNamed(const std::string& folder, std::string_view prefix,
                            std::string_view suffix);
// Closes and deletes the file and takes it off the list.
void discard(OutFile& file);
// Takes the path off the list: the file has its own name now.
void forget(const std::string& path);
// Deletes every archive on the list, even while its download still writes to it,
// and refuses new ones. For the program's ways out; safe from a fault handler
// (it gives up rather than wait long for a lock a faulting thread may hold).
void removeAll();
// Deletes the files named zemblo-*.zip in the folder (not links or folders)
// last written more than maxAge ago. Failures are ignored.
void removeStale(const std::string& folder, std::chrono::seconds maxAge = std::chrono::hours(24));
// The same for the files named prefix*suffix; with a maxAge of zero, all of them.
void removeStaleNamed(const std::string& folder, std::string_view prefix, std::string_view suffix,
                      std::chrono::seconds maxAge);

}  // namespace tempArchives
