// Placeholder until the release lookup lands.
#include "releases.h"

Result<releaseInfo> release(const std::string&) { return {{}, Error::make("not available yet")}; }
