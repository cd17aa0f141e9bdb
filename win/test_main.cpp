// main() of the Windows test programs. Under Wine a pseudo console passes its
// program's output on only when the calling process has a console of its own,
// so there the tests first swap whatever console they were given for a new one.
// The C runtime's standard streams keep the handles they started with, so the
// report still reaches ctest.
#include <gtest/gtest.h>
#include <windows.h>

#include "wine.h"

int main(int argc, char** argv) {
  if (underWine()) {
    FreeConsole();
    AllocConsole();
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
