// The emulated text-mode PC that every screen of the programs runs on.
//
// The window library is written against a real-mode PC: it reads the BIOS
// data area and the system ROM, calls video BIOS services, writes screen
// memory and polls the colour adapter's status port. This module is that PC:
// one megabyte of real-mode memory addressed by segment and offset, the BIOS
// video services the window library calls, the status port, the keyboard, the
// runtime's console window, a far heap inside the emulated memory, a counted
// near heap, a printer spool file and the program's one way out.
//
// A host (terminal_host.h for the real programs, script_host.h for tests)
// shows the screen and supplies keys. Without a host the machine still works;
// keys then read as end of input.
//
// Not reentrant; one machine per process.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Configuration -------------------------------------------------------

// What the BIOS of the emulated machine answers. The presets below cover
// every branch that display detection can take.
struct PcConfig {
  uint8_t mode = 3;       // BIOS video mode (service 0Fh AL); 7 = monochrome
  uint8_t cols = 80;      // service 0Fh AH
  uint8_t rows = 25;      // text rows; 0040:0084 holds rows - 1
  uint8_t model = 0xFC;   // ROM byte F000:FFFE (0xFD PCjr, 0xF9 Convertible)
  uint8_t cpu_class = 3;  // 0 8086, 1 80186, 2 80286, 3 80386 or later
  // Service 1Ah function 00h: answers (AL = 1Ah) with BL = display_code
  // when display_code != 0, else does not answer.
  uint8_t display_code = 8;
  // Service 12h BL = 10h: answers when ega_present, BH = ega_mono,
  // BL = ega_memory (0 = 64 KB ... 3 = 256 KB); else BL stays 10h.
  bool ega_present = false;
  bool ega_mono = false;
  uint8_t ega_memory = 3;
  uint8_t ega_info = 0x60;  // BIOS byte 0040:0087 (bit 3 set: EGA not active)
  // Service 30h: when present, CX:DX point at a table whose bytes 2 and 6
  // are the two given; else CX:DX come back 0.
  bool table30_present = false;
  uint8_t table30_byte2 = 0xFF;
  uint8_t table30_byte6 = 0;
  // Service 15h (PC Convertible): ES:DI point at a word; 0x5140 = the LCD.
  uint16_t convertible_display = 0x5140;
  uint8_t char_height = 16;          // BIOS byte 0040:0085
  uint16_t cursor_shape = 0x0607;    // BIOS word 0040:0060 at power-on
  const char* rom_text = "IBM";      // zero-terminated text at F000:800C
  uint32_t near_heap_bytes = 40000;  // free near-heap bytes at start
  uint32_t far_heap_bytes = 400000;  // free far-heap bytes at start
};

PcConfig pc_config_vga(uint8_t rows = 25);  // default: VGA colour, mode 3
PcConfig pc_config_cga();                   // colour graphics adapter, snows
PcConfig pc_config_mda();                   // monochrome adapter, mode 7
PcConfig pc_config_pcjr();
PcConfig pc_config_convertible_lcd();
PcConfig pc_config_ega(bool mono, uint8_t memory, uint8_t rows = 25);
PcConfig pc_config_zds();  // CGA whose ROM says "ZDS CORP"

// Power-on: clears memory, fills the BIOS data area and ROM from config,
// screen pages blank in attribute 07h, cursor at (0, 0) of page 0, heaps
// reset. Hosts call it; tests may call it again between cases.
void pc_machine_reset(const PcConfig& config);
const PcConfig& pc_machine_config();

// ---- Memory --------------------------------------------------------------

struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;
};
inline bool pc_is_null(FarPtr p) { return p.seg == 0 && p.off == 0; }
inline uint32_t pc_linear(FarPtr p) { return (uint32_t(p.seg) << 4) + p.off; }

// Host pointer to the byte at seg:off. Addresses up to FFFF:FFFF are valid
// (the memory has the 64 KB above one megabyte, as a 286 would).
uint8_t* pc_mem(uint16_t seg, uint16_t off);
inline uint8_t* pc_mem(FarPtr p) { return pc_mem(p.seg, p.off); }
uint8_t pc_peekb(uint16_t seg, uint16_t off);
uint16_t pc_peekw(uint16_t seg, uint16_t off);  // little-endian
void pc_pokeb(uint16_t seg, uint16_t off, uint8_t value);
void pc_pokew(uint16_t seg, uint16_t off, uint16_t value);

// BIOS data area offsets (segment 0040h) that the programs use.
enum : uint16_t {
  BDA_SEG = 0x0040,
  BDA_PAGE_SIZE = 0x4C,       // word
  BDA_CURSOR_POS = 0x50,      // 8 words: column, row per page
  BDA_CURSOR_SHAPE = 0x60,    // word
  BDA_ACTIVE_PAGE = 0x62,     // byte
  BDA_ROWS_MINUS_ONE = 0x84,  // byte
  BDA_CHAR_HEIGHT = 0x85,     // byte
  BDA_EGA_INFO = 0x87,        // byte
};

// ---- Processor -----------------------------------------------------------

struct PcRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0, es = 0;
};
inline uint8_t pc_hi(uint16_t w) { return uint8_t(w >> 8); }
inline uint8_t pc_lo(uint16_t w) { return uint8_t(w); }

// Video BIOS (interrupt 10h): services 01h, 02h, 05h, 0Fh, 12h (BL = 10h,
// 34h), 15h, 1Ah and 30h; any other service changes nothing.
void pc_int10(PcRegs& regs);

// Loads the flags register with value and returns what reads back, as the
// configured processor class does (bits 12-15 stick on classes 0 and 1;
// bits 12-14 cannot be set on class 2).
uint16_t pc_flags_roundtrip(uint16_t value);
// Shift left by count, as the processor does: class 0 shifts the full
// count, classes 1 and up take it modulo 32.
uint16_t pc_shift_left(uint16_t value, uint8_t count);

// Port input. Port 3DAh cycles deterministically: each read advances it;
// bit 0 = horizontal retrace (display enable off), bit 3 = vertical retrace.
uint8_t pc_inp(uint16_t port);
void pc_cli();
void pc_sti();
// Reads of 3DAh since reset, and cells written while interrupts were off;
// tests use them to see how the writers waited.
uint32_t pc_port_reads();
// The cycle of 3DAh, in reads: each scan line is PC_RETRACE_LINE_READS reads
// with display enable on (00h) followed by one read of horizontal retrace
// (01h); PC_RETRACE_LINES such lines, then PC_RETRACE_VERTICAL_READS reads
// of vertical retrace (09h); then again. Reset starts at the first read of
// the first line.
enum : uint32_t {
  PC_RETRACE_LINE_READS = 3,
  PC_RETRACE_LINES = 16,
  PC_RETRACE_VERTICAL_READS = 8,
  PC_RETRACE_CYCLE = PC_RETRACE_LINES * (PC_RETRACE_LINE_READS + 1) +
                     PC_RETRACE_VERTICAL_READS,
};
// Tests: the position in the cycle that the next read of 3DAh returns.
void pc_port_set_phase(uint32_t phase);
// Screen cells (B000:0000 to BFFF:000F, character and attribute pair) that
// changed between pc_cli and the following pc_sti, summed since reset while
// watching is on (off at reset); and how often interrupts were turned off.
void pc_watch_cli_writes(bool on);
uint32_t pc_cells_written_cli();
uint32_t pc_cli_count();
bool pc_interrupts_off();

// ---- Heaps ---------------------------------------------------------------

// Far heap: blocks inside the emulated memory (below A000:0000). Returns
// a null FarPtr when the request cannot be met.
FarPtr pc_far_alloc(uint32_t bytes);
void pc_far_free(FarPtr block);
uint32_t pc_far_free_bytes();
// Near heap: host memory, counted against its own limit.
void* pc_near_alloc(size_t bytes);
void pc_near_free(void* block);
uint16_t pc_near_free_bytes();
// Tests: cap what is left in each heap from now on.
void pc_heap_limit(uint32_t near_bytes, uint32_t far_bytes);
// Blocks handed out and not yet freed; tests see leaks with them.
size_t pc_far_blocks();
size_t pc_near_blocks();

// ---- Time ----------------------------------------------------------------

void pc_delay(unsigned milliseconds);  // the host draws the screen first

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

// ---- Console -------------------------------------------------------------

// The runtime console: output and input echo go to the hardware cursor of
// the active page, inside a text window (1-based screen coordinates,
// inclusive), in a text attribute; lines wrap and scroll inside the window.
void pc_console_window(int left, int top, int right, int bottom);
void pc_console_attr(uint8_t attr);
void pc_console_putch(int ch);
void pc_console_write(const char* text);
// "Standard output" of the programs: through the console while a host shows
// the screen, else straight to stdout.
void pc_stdout_write(const char* text);

// The command "cls": blank the active page in the console attribute and
// home the cursor, without running any command interpreter.
void pc_cls();

// ---- Display -------------------------------------------------------------

// What the monitor shows: the BIOS active page of the current mode, and the
// hardware cursor of that page. Hosts draw from it.
struct PcDisplay {
  const uint8_t* cells = nullptr;  // rows * cols character/attribute pairs
  int rows = 0, cols = 0;
  int cursor_row = 0, cursor_col = 0;  // 0-based, from 0040:0050
  uint16_t cursor_shape = 0;           // 0040:0060
  bool cursor_hidden = false;          // bit 13 of the shape
  bool cursor_block = false;           // else an underline
};
PcDisplay pc_display();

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
