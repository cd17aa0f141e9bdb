// For the runner's tests: everything a started program prints, read in pieces
// of 4096 bytes to the end of its output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "term.h"

inline std::string ReadAll(term::Proc& p) {
  std::string out;
  char buf[4096];
  long n;
  while ((n = p.Read(buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  EXPECT_EQ(n, 0) << "the stream ended in an error";
  return out;
}
