// A report file that cannot be created, opened or written: the reason and
// the file's name on the screen, then the pause. The report writes nothing
// through that file, and the program goes on.
#pragma once

// what is "create", "open" or "write".
void report_file_notice(const char* what, const char* file_name);
