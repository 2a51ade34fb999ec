// The script host: runs the machine for tests, without a terminal.
//
// Keys come from a list given up front; the end of the list is the end of
// input. Delays return at once (their total is kept). pc_exit does not end
// the process: it unwinds back to pc_script_run, which returns the status,
// so a test can look at the screen the program left behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_test_hooks.h"
#include "platform/pc_video.h"

// Resets the machine with config and queues keys: each byte is one key code
// as pc_getch returns it (an extended key is "\0" followed by its scan code;
// use std::string_view with an explicit length, or the helpers below).
void pc_script_start(const PcConfig& config, std::string_view keys);
void pc_script_add_keys(std::string_view keys);
// A character typed that code page 437 has no code for (KEY_NO_CODE).
void pc_script_add_key_without_code();

// Key spellings for scripts (codes in platform/key_codes.h).
std::string pc_key_extended(uint8_t scan);  // "\0" + scan

// Runs body; returns the status given to pc_exit, or -1 if body returned.
int pc_script_run(void (*body)());
// Keys still queued, not yet read.
size_t pc_script_keys_left();

// The active display page as the user would see it (1-based row, col).
std::string pc_screen_row_text(int row);  // the row's glyphs in UTF-8
uint8_t pc_screen_char(int row, int col);
uint8_t pc_screen_attr(int row, int col);

// What the program printed: every text given to pc_stdout_write (the script
// host shows the screen, so it went through the console as well), and the
// messages queued for after exit.
std::string pc_script_stdout();
std::string pc_script_exit_messages();
unsigned long pc_script_delay_total_ms();
// How often the bell rang since pc_script_start.
unsigned pc_script_beeps();
// Calls watch at every delay, before it counts, until the next
// pc_script_start; tests catch the screens of an animation with it.
void pc_script_watch_delays(void (*watch)(unsigned milliseconds));
