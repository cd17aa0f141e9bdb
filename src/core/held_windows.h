// The Windows side of core/held.h: an operation tried again while another
// program holds its file.
#pragma once

#include <functional>
#include <string>

namespace held {

// Runs op (true: done; false: failed with the system's error code left for
// GetLastError) and, while it fails with a sharing violation, or with access
// denied when file is neither read-only nor a folder (denials that last), runs
// it again after a short pause, for up to heldFor in all. The error code of the
// last failure is left for GetLastError. A wait is reported with held::waited.
bool retry(const char* what, const std::string& file, const std::function<bool()>& op);

}  // namespace held
