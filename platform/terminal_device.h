// The terminal the host runs on: the user's modes, saved at start and put
// back on every way out; the program's screen on it (raw modes, the
// alternate screen, no autowrap, the cursor hidden until drawn); the bytes
// written to it, all of them through short writes and signals, and none
// once the terminal has gone away.
//
// Callers hold the screen lock (terminal_presenter.h), except for
// tty_restore_from_signal, which takes no lock and is async-signal-safe.
#pragma once

#include <string>

// Reads the user's modes; false when they cannot be read.
bool tty_save_modes();
// A terminal without the cursor-style sequence (the Linux console): the
// way out leaves the cursor's style be.
void tty_without_cursor_style();
// Raw modes: bytes as typed, no echo, no signals from keys, no output
// processing. False when the terminal refuses them.
bool tty_raw();
// Raw modes (tried; a shell holding the terminal may refuse them) and the
// program's screen: from here on the terminal shows the program.
void tty_enter_screen();
// The terminal as it was before the program; nothing when not entered.
void tty_leave_screen();
bool tty_screen_entered();
// tty_leave_screen from a signal handler; a frame being written at that
// moment may still come after it.
void tty_restore_from_signal();
void tty_write(const std::string& bytes);
// The terminal's size; false (and rows, cols untouched) when unknown.
bool tty_size(int* rows, int* cols);

// Tests: the terminal's descriptors (0 and 1 until changed), the way out's
// state forgotten.
void tty_use(int in, int out);
