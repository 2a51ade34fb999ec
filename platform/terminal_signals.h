// The signals of the terminal host. The handlers only note what came and
// wake the main flow through a self-pipe; the main flow (or the presenter,
// while the program works) carries it out.
//
// SIGTERM, SIGHUP and SIGINT ask to quit: the next key wait or delay takes
// the quit path with 128 + the signal number. A second one before that
// ends the process at once, so a program that never waits can still be
// stopped; but not a hangup, which comes twice for one event (from the
// kernel and from the shell), and nothing once the quit path is under way:
// that orderly shutdown writes the index back and must not be cut short.
// SIGWINCH, SIGCONT and SIGTSTP are noted for the drawing side. Crash
// signals put the terminal back (async-signal-safe calls only) and go on
// to the action that was there before.
#pragma once

#include <csignal>

// The self-pipe; nullptr, or what could not be done (errno tells why).
const char* signals_open_wake();
// The handlers; false when one cannot be set.
bool signals_install();
// Readable after any handler has run, until drained.
int signals_wake_fd();
void signals_drain_wake();

// The first quit signal that came, 0 while none has.
int signals_quit_noted();
// The quit path is under way: no signal cuts it short any more.
void signals_quit_under_way();

// Each true once for what came since it was last taken.
bool signals_take_resize();
bool signals_take_continue();
bool signals_take_suspend();
// Ctrl-Z: a suspend, as if SIGTSTP had come.
void signals_ask_suspend();

// Blocks, in the calling thread, every signal handled here (the thread
// that starts the presenter, so that the handlers run on the main thread);
// before gets the mask to set again. False when it cannot.
bool signals_block_handled(sigset_t* before);

// Stops the whole job, as the shell expects of a suspend: the other
// processes of the process group (make and its shell under `make run`),
// then this one. Returns once continued (that continue is taken with it),
// at once when the group has no shell to continue it. The caller puts the
// terminal back first.
void signals_stop_job();
