// translate-text TAG TEXT [ARG...]: TEXT as the installer shows it in language
// TAG (the lookup of core/translate.h, the catalogs embedded as in the
// program), its %s filled with the ARGs; for the tests that read a translated
// window. Prints the language chosen on a first line, then the text.
#include <cstdio>
#include <string>
#include <vector>

#include "core/translate.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: translate-text TAG TEXT [ARG...]\n");
    return 2;
  }
  translate::use(argv[1]);
  std::vector<FormatArg> args(argv + 3, argv + argc);
  std::printf("%s\n%s\n", translate::language().c_str(),
              translate::fill(translate::lookup(argv[2]), argv[2], args).c_str());
  return 0;
}
