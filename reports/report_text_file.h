// The report text file: created (or emptied) for one report, written
// through a buffer of its own in large writes, and closed at the end of the
// report. A write that fails stops all writing to it: the file keeps what
// was written before, and the close tells the caller, who says so. There is
// one text file at a time.
#pragma once

#include <cstddef>

// false when the file cannot be created; nothing is open then.
bool report_text_file_open(const char* name);
void report_text_file_write(const char* bytes, size_t count);
void report_text_file_puts(const char* text);
// Writes what is buffered and closes. true when every byte reached the
// file and the close succeeded.
bool report_text_file_close();

// Tests: of the writes to the system from now on, the one numbered nth
// (1 the next) fails as a full disk would; 0 none.
void report_text_file_fail_write(int nth);
