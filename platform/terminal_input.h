// The terminal's bytes as the program's keys: read as they come, decoded
// (key_decoder.h), a lone ESC taken as the ESC key once it has waited long
// enough, and handed out one code at a time. The main thread's only.
#pragma once

#include <cstddef>

// Reads what the terminal has sent, without waiting; true when bytes came
// (key codes may have come of them). A terminal that closed or hung up is
// the end of input.
bool input_read_available();
// A sequence begun and left unfinished for long enough (or at the end of
// input) is taken as typed: a lone ESC is the ESC key. True when key codes
// came of it.
bool input_expire_escape();
// Takes every ordinary key code equal to code out of the queue (the
// terminal's own keys); how many there were.
size_t input_take(int code);
// The next key code, removed when take. While picture_hidden() says the
// picture is hidden, keys are held, so that none acts unseen; a break
// (Ctrl-C) is not held, nor the rest of a key already begun, nor anything
// once input has ended (nobody is left to make the terminal larger).
bool input_next_key(bool take, bool (*picture_hidden)(), int* code);
// Input has ended and nothing of it is left to decode.
bool input_ended();
// Sleeps until input, a signal's wake-up (terminal_signals.h) or
// timeout_ms (-1: no limit), shorter while a lone ESC waits.
void input_wait(int timeout_ms);

// Tests: the terminal's descriptor (0 until changed), nothing read yet.
void input_use(int fd);
