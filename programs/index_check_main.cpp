// index_checker: the index library's structural check of index files on
// disk, for the terminal tests of the programs. Prints one line per file,
// "FILE: ok, N entries" or "FILE: FAULT"; exit status 0 when all hold up.
// Usage: index_checker FILE...
#include <cstdio>
#include <string>

#include "index/index_check.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::string why;
    IndexShape shape{};
    if (index_check(argv[i], &why, false, &shape)) {
      std::printf("%s: ok, %ld entries\n", argv[i], shape.entries);
    } else {
      std::printf("%s: %s\n", argv[i], why.c_str());
      status = 1;
    }
  }
  return status;
}
