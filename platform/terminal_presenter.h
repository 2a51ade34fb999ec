// Drawing the emulated display on the terminal. The main thread draws
// before every key wait and delay (presenter_present). While the program
// is busy (not at a wait) a presenter thread draws what changed every
// FRAME once the program has been busy for SETTLE, so work that never
// calls the platform (files, the index) still shows its notices. Both draw
// from a copy of screen memory (pc_display_copy) and write to the terminal
// only under the screen lock, so the terminal sees one frame after another.
//
// A terminal smaller than the machine's screen is asked to grow when the
// program's screen is entered (at start and at every continue), and shows
// a notice instead of the picture while it stays small.
//
// Whichever thread draws also carries out what the signals asked for: a resize
// repaints, a suspend gives the terminal back and stops the job, a continue
// enters the program's screen again.
#pragma once

#include "platform/term_render.h"

// What the terminal takes (term_render.h); the default's until set.
void presenter_use_caps(const TermCaps& caps);
// The terminal's size, read again; its rows (25 when unknown).
int presenter_read_size();
// The program's screen on the terminal, for the rest of the run.
void presenter_enter();
// The presenter thread, once the screen is entered; false when it cannot
// be started.
bool presenter_start();
// The program waits for a key or a delay (the main thread draws) or works
// (the presenter does).
void presenter_set_waiting(bool waiting);
// Draws what changed, after what the signals asked for.
void presenter_present();
// What the signals asked for; with repaint (Ctrl-L) everything is drawn
// afresh at the next frame, the notice too. True when either asked for
// anything: the terminal wants drawing again.
bool presenter_take_events(bool repaint);
// The terminal's bell (BEL), while the program's screen is shown.
void presenter_beep();
// The notice hides the picture.
bool presenter_too_small();
// Stops the thread and gives the terminal back, for good.
void presenter_restore();
// The last screen on the terminal's normal screen, after restore.
void presenter_show_last_screen();
