// What the Windows tests need to know about where they run: under Wine some
// system tools are missing or partial (PowerShell is a stub, taskkill has no
// /T), and the tests that need them are skipped there with the reason.
#pragma once

#include <string>

// True when this process runs under Wine (ntdll has wine_get_version).
bool underWine();
// Wine's version, or empty on Windows.
std::string wineVersion();
// The folder of the running test program, where the helper programs are built.
std::string programDir();

// Skips the rest of the test under Wine, saying which part of Wine is missing.
#define SKIP_UNDER_WINE(why) \
  if (underWine()) GTEST_SKIP() << "Wine " << wineVersion() << ": " << why
