// Realistic setup output for the build benchmarks: progress lines, compiler
// lines with colours and tabs, a download meter redrawn with carriage returns
// and erase-line sequences, cursor movements, and text outside ASCII.
#pragma once

#include <string>

// About n bytes of such output with line feeds as a program writes them
// (crlf: with carriage return and line feed, as they come out of a pty).
inline std::string sampleOutput(size_t n, bool crlf) {
  const std::string eol = crlf ? "\r\n" : "\n";
  std::string s;
  s.reserve(n + 512);
  for (int i = 0; s.size() < n; i++) {
    int f = i % 400;
    if (i % 50 == 0)
      s += "[" + std::to_string(i / 50 % 11 + 1) + "/11] Compiling the engine (part " +
           std::to_string(i / 50) + ")" + eol;
    switch (i % 8) {
      case 0:
        s += "\x1b[1m/src/engine/render_" + std::to_string(f) +
             ".cpp:12:5: \x1b[35mwarning: \x1b[0munused variable 'x' [-Wunused-variable]" + eol;
        break;
      case 1:
        s += "   12 |\tint x = 3;\t// \u00fcbrig gelassen \u2026" + eol;
        break;
      case 2:
        for (int p = 10; p <= 100; p += 30)
          s += "\rDownloading tools  " + std::to_string(p) + "%\x1b[K";
        s += eol;
        break;
      case 3:
        s += "\x1b[32m  OK\x1b[0m\x1b[5Cobj/render_" + std::to_string(f) + ".o" + eol;
        break;
      default:
        s += "  CC   src/game/level_" + std::to_string(f) + ".c -O2 -Wall -Iinclude" + eol;
    }
  }
  return s;
}
