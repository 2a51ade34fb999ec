// The read and write system calls the kernel has counted for this process
// so far (/proc/self/io: syscr + syscw); benchmarks report differences.
#pragma once

#include <fstream>
#include <string>

inline long io_syscalls() {
  std::ifstream in("/proc/self/io");
  std::string name;
  long value, total = 0;
  while (in >> name >> value)
    if (name == "syscr:" || name == "syscw:") total += value;
  return total;
}
