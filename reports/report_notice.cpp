/*
 * Formats a one-line message into an 80-byte buffer, cutting longer text at 79 characters, centres
 * it and waits for a key.
 */
#include "reports/report_notice.h"

#include <cstdio>

#include "dialog/press_any_key.h"
#include "dialog/shell_window.h"
#include "windows/window.h"

void report_file_notice(const char* what, const char* file_name) {
  char text[80];
  std::snprintf(text, sizeof text, "Unable to %s %s", what, file_name);
  scr_print_centered(15, 1, scr_active().cols, SHELL_NOTICE_ATTR, text);
  press_any_key();
}
