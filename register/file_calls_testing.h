// Test support: every system call by which the register's files change
// (pwrite, ftruncate, fdatasync, unlink), whichever library makes it, is
// wrapped at link time (register/CMakeLists.txt) and seen here: recorded
// by file name, made to fail with EIO, or the process killed at it, whole
// or with a write torn half way, as a power cut or a kill would.
#pragma once

#include <string>
#include <vector>

struct FileCalls {
  std::vector<std::string> synced;  // base names, in call order
  std::string fail_next_sync;       // the next sync of this file fails
  long count = 0;                   // changing calls so far
  long kill_at = 0;                 // the process dies at this call (from 1)
  bool torn = false;                // a write it dies at is half done
  bool real_syncs = true;           // a kill needs none: the kernel has it
};

FileCalls& file_calls();
