// The runtime of the emulated PC as the programs use it: the keyboard, the
// console's output, the command "cls", the printer and the one way out.
//
// A host (terminal_host.h for the real programs, script_host.h for tests)
// supplies the keys and shows the screen. Without a host keys read as end
// of input.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Keyboard ------------------------------------------------------------

// One key code without echo. Extended keys come as two calls: 0, then the
// scan code. At end of input the machine quits (see pc_on_quit).
int pc_getch();
// As pc_getch, and the character is echoed through the console.
int pc_getche();
// True when a key is waiting (never blocks).
bool pc_kbhit();
// One line with echo and editing: printable characters are echoed and kept,
// Backspace erases the last one, Enter ends the line (not kept). Extended
// keys are ignored. At most 127 characters are accepted, as DOS does. The
// first max of them, zero-terminated, go to dest (max + 1 bytes). Returns
// the number of characters stored.
size_t pc_read_line(char* dest, size_t max);

// ---- Console output ------------------------------------------------------

// Written at the hardware cursor inside the console window (pc_video.h).
void pc_console_putch(int ch);
void pc_console_write(const char* text);
// "Standard output" of the programs: through the console while a host shows
// the screen, else straight to stdout.
void pc_stdout_write(const char* text);

// The command "cls": blank the active page in the console attribute and
// home the cursor, without running any command interpreter.
void pc_cls();

// ---- Printer -------------------------------------------------------------

// The printer is a spool file in the current directory, opened for
// appending at the first write and closed at exit.
void pc_printer_name(const char* file_name);
void pc_printer_write(const char* bytes, size_t count);
void pc_printer_puts(const char* text);

// ---- Leaving -------------------------------------------------------------

// Text to print on stdout after the terminal is restored by pc_exit, so that
// it stays visible (fatal messages).
void pc_exit_message(const char* text);
// The one way out: closes the printer, lets the host restore the terminal,
// prints the exit messages, ends the process with status.
[[noreturn]] void pc_exit(int status);
// The quit path itself, as the hosts take it at end of input, Ctrl-C at a
// key wait or a signal: the pc_on_quit hook (once; a second quit while the
// hook runs goes straight to pc_exit), then pc_exit(status).
[[noreturn]] void pc_quit(int status);
// Called when input ends or the user breaks (Ctrl-C at a key wait, SIGINT,
// SIGTERM, SIGHUP), with the status the program should end with. The
// program passes its orderly shutdown (the ESC path of the main menu); if
// none is set, or it returns, the machine calls pc_exit(status).
void pc_on_quit(void (*quit)(int status));
