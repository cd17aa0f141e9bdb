// Source archives: download a repository at a revision and unpack it.
#pragma once

#include <atomic>
#include <string>

#include "error.h"

// Downloads repo at ref from the code host's web endpoint and unpacks it into dest
// without the archive's top folder. A dest holding a ".git" folder is left alone.
// `stop`, when raised, aborts the download.
Error fetch(const std::string& repo, const std::string& ref, const std::string& dest,
            const std::atomic<bool>* stop = nullptr);
// Unpacks the zip archive into dest, refusing entries that leave it.
Error unzip(const std::string& zipPath, const std::string& dest);
