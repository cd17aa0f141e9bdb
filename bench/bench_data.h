// Archive contents for the benchmarks: a source tree of text-like files (the
// bulk of a project archive) with some binary ones, produced on demand.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "zip_builder.h"

// File sizes spread like a source tree's (many small files, a few large),
// scaled to the total; every tenth file is binary (.bin), every twentieth a
// script with execute bits.
inline std::vector<GeneratedFile> sourceTree(const std::string& top, size_t files,
                                             uint64_t totalBytes) {
  std::mt19937_64 rng(1);
  std::lognormal_distribution<double> spread(0.0, 1.2);
  std::vector<double> weights(files);
  double sum = 0;
  for (double& w : weights) sum += (w = spread(rng));
  std::vector<GeneratedFile> list;
  for (size_t i = 0; i < files; i++) {
    std::string folder = top + "/src/d" + std::to_string(i % 100) + "/";
    std::string name = "f" + std::to_string(i);
    GeneratedFile f{folder + name + ".c", uint64_t(double(totalBytes) * weights[i] / sum), 0644};
    if (i % 10 == 3) f.name = folder + name + ".bin";
    if (i % 20 == 7) f = GeneratedFile{folder + name + ".sh", f.size, 0755};
    list.push_back(f);
  }
  std::sort(list.begin(), list.end(),
            [](const GeneratedFile& a, const GeneratedFile& b) { return a.name < b.name; });
  return list;
}

inline uint64_t totalSize(const std::vector<GeneratedFile>& list) {
  uint64_t n = 0;
  for (const auto& f : list) n += f.size;
  return n;
}

// One megabyte of pseudo-source text and one of random bytes; each file reads
// one of them from its own starting point.
struct BenchData {
  std::string text, binary;

  BenchData() {
    std::mt19937_64 rng(2);
    const char* words[] = {"int", "return", "static", "void",    "const", "if",    "else",
                           "for", "while",  "struct", "size_t",  "char",  "auto",  "=",
                           "==",  "+",      "(",      ")",       "{",     "}",     ";",
                           "->",  "0",      "1",      "nullptr", "true",  "false", "//"};
    std::uniform_int_distribution<size_t> pick(0, std::size(words) + 40);
    while (text.size() < (1 << 20)) {
      size_t w = pick(rng);
      if (w < std::size(words)) {
        text += words[w];
      } else {
        text += "name" + std::to_string(w * 7 % 31);  // identifiers
      }
      text += (w % 9 == 0) ? "\n    " : " ";
    }
    binary.resize(1 << 20);
    for (char& c : binary) c = char(rng());
  }

  FillFn filler(const std::vector<GeneratedFile>& list) const {
    std::vector<bool> isBinary;
    for (const auto& f : list) isBinary.push_back(f.name.ends_with(".bin"));
    return [this, isBinary](size_t i, uint64_t offset, char* buf, size_t n) {
      const std::string& src = isBinary[i] ? binary : text;
      uint64_t at = (uint64_t(i) * 104729 + offset) % src.size();
      while (n > 0) {
        size_t k = std::min<size_t>(n, src.size() - at);
        std::copy_n(src.data() + at, k, buf);
        buf += k;
        n -= k;
        at = 0;
      }
    };
  }
};

// The middle of a set of timings (the upper middle for an even count).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
