// host_demo: the terminal host on its own. Draws a double-line box into
// screen memory, then shows every key code it reads on the row below the
// box ("keys:" followed by the codes in hexadecimal) until ESC. Two keys do
// more: F2 writes "THINKING" and works for half a second without calling
// the platform, as a long report does; F3 ends as a fatal error does, with
// a message box on the screen, an exit message and status 1.
//   host_demo            the box and the key echo
//   host_demo --measure [DIR]
//                        prints, without a terminal, the bytes of a full
//                        repaint of kopra's title screen and main menu
//                        (recorded in DIR, platform/testdata by default) and
//                        of this box, each beside the minimal bytes (the
//                        fewest that can draw it, term_minimal.h), for
//                        tmux, the Linux console and a terminal that takes
//                        neither erase nor repeat; then a one-cell change
//   host_demo --show FILE...
//                        the recorded screens FILE... through the terminal
//                        host, the next at each key, until ESC
//   host_demo --picture FILE
//                        prints every cell of the recorded screen FILE in
//                        its colours, as the last screen of a fatal error
//   host_demo --quit-file FILE
//                        as the first, with a quit path that takes a while
//                        (as writing an index back does) and then writes
//                        "quit STATUS" into FILE
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_codes.h"
#include "platform/pc_machine.h"
#include "platform/pc_runtime.h"
#include "platform/pc_video.h"
#include "platform/term_minimal.h"
#include "platform/term_render.h"
#include "platform/terminal_host.h"

namespace {

void put(int row, int col, uint8_t ch, uint8_t attr) {  // 1-based
  const PcDisplay d = pc_display();
  const uint16_t off = uint16_t(((row - 1) * d.cols + (col - 1)) * 2);
  pc_pokeb(0xB800, off, ch);
  pc_pokeb(0xB800, uint16_t(off + 1), attr);
}

void text(int row, int col, const char* s, uint8_t attr) {
  for (; *s; ++s) put(row, col++, uint8_t(*s), attr);
}

void frame(int top, int left, int height, int width, uint8_t edge,
           uint8_t inside) {
  for (int r = top; r < top + height; ++r)
    for (int c = left; c < left + width; ++c) {
      const bool t = r == top, b = r == top + height - 1;
      const bool l = c == left, rt = c == left + width - 1;
      uint8_t ch = ' ';
      if ((t || b) && (l || rt))
        ch = t ? (l ? 0xC9 : 0xBB) : (l ? 0xC8 : 0xBC);
      else if (t || b)
        ch = 0xCD;
      else if (l || rt)
        ch = 0xBA;
      put(r, c, ch, (t || b || l || rt) ? edge : inside);
    }
}

void draw_box() {
  const int top = 5, left = 20;
  const PcDisplay d = pc_display();
  for (int r = 1; r <= d.rows; ++r)
    for (int c = 1; c <= d.cols; ++c) put(r, c, ' ', 0x70);
  frame(top, left, 8, 40, 0x13, 0x1F);
  text(top, left + 15, " host demo ", 0x1E);
  text(top + 3, left + 4, "Press keys; ESC ends.", 0x1F);
  char size[32];
  std::snprintf(size, sizeof size, "screen %d x %d", d.cols, d.rows);
  text(top + 5, left + 4, size, 0x1F);
}

struct Measured {
  const char* name;
  TermCaps caps;
};

// A full repaint of d on each kind of terminal, beside the fewest bytes.
void measure_repaint(const char* screen, const PcDisplay& d) {
  const Measured terminals[] = {
      {"tmux", TERM_CAPS_TMUX},
      {"Linux console", TERM_CAPS_LINUX},
      {"no erase or repeat", TermCaps{}},
  };
  std::printf("%s, full repaint:\n", screen);
  for (const Measured& m : terminals) {
    TermState state;
    state.caps = m.caps;
    const size_t bytes = term_render(state, d).size();
    const size_t fewest = term_minimal_bytes(d, m.caps);
    std::printf("  %-20s %5zu bytes, minimal %5zu (%.2fx)\n", m.name, bytes,
                fewest, double(bytes) / double(fewest));
  }
}

// A recorded screen (testdata/README.md): 80 x 25 cells. False, and said,
// when it cannot be read.
bool load_screen(const std::string& path, std::vector<uint8_t>& cells) {
  cells.assign(25 * 80 * 2, 0);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const bool read =
      f && std::fread(cells.data(), 1, cells.size(), f) == cells.size();
  if (f) std::fclose(f);
  if (!read) std::fprintf(stderr, "host_demo: cannot read %s\n", path.c_str());
  return read;
}

bool measure_recorded(const std::string& dir, const char* screen,
                      const char* file, int cursor_row, int cursor_col) {
  std::vector<uint8_t> cells;
  if (!load_screen(dir + "/" + file, cells)) return false;
  PcDisplay d;
  d.cells = cells.data();
  d.rows = 25;
  d.cols = 80;
  d.cursor_hidden = cursor_row < 0;
  d.cursor_row = cursor_row;
  d.cursor_col = cursor_col;
  measure_repaint(screen, d);
  return true;
}

int measure(const std::string& dir) {
  if (!measure_recorded(dir, "kopra title screen", "kopra_title.screen", -1,
                        -1) ||
      !measure_recorded(dir, "kopra main menu", "kopra_main_menu.screen", 12,
                        53))
    return 1;
  pc_machine_reset(pc_config_vga());
  draw_box();
  measure_repaint("host demo box", pc_display());
  TermState state;
  state.caps = TERM_CAPS_TMUX;
  term_render(state, pc_display());
  put(12, 40, 'X', 0x1F);
  const size_t one = term_render(state, pc_display()).size();
  const size_t none = term_render(state, pc_display()).size();
  std::printf("host demo box, tmux: one-cell change %zu bytes, no change %zu\n",
              one, none);
  return 0;
}

// Work that never calls the platform: only the presenter can show it.
void think() {
  text(12, 34, "THINKING", 0xF4);
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < until) {
  }
  text(12, 34, "        ", 0x70);
}

[[noreturn]] void fail() {
  frame(11, 20, 5, 42, 0xF0, 0x70);
  text(12, 32, "Too many Windows!", 0x70);
  text(14, 33, "Program halted.", 0x70);
  pc_exit_message("Too many Windows!\n\nProgram halted.\n");
  pc_exit(1);
}

const char* quit_file = nullptr;

void slow_quit(int status) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (std::FILE* f = std::fopen(quit_file, "w")) {
    std::fprintf(f, "quit %d\n", status);
    std::fclose(f);
  }
  pc_exit(status);
}

// Every cell of a recorded screen, written out one by one in its colours
// (term_picture), with no erase to rely on: what the renderer's screen must
// look like.
int picture(const char* file) {
  std::vector<uint8_t> cells;
  if (!load_screen(file, cells)) return 1;
  PcDisplay d;
  d.cells = cells.data();
  d.rows = 25;
  d.cols = 80;
  std::fputs(term_picture(d).c_str(), stdout);
  return 0;
}

// The recorded screens through the terminal host, the next one at each
// key, until ESC or the last.
int show(int count, char** files) {
  pc_terminal_start("host_demo");
  PcRegs r;
  r.ax = 0x0100;
  r.cx = 0x2000;  // no cursor
  pc_int10(r);
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> cells;
    if (!load_screen(files[i], cells)) pc_exit(1);
    for (size_t at = 0; at < cells.size(); ++at)
      pc_pokeb(0xB800, uint16_t(at), cells[at]);
    if (pc_getch() == KEY_ESC) break;
  }
  pc_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--measure") == 0)
    return measure(argc > 2 ? argv[2] : PLATFORM_TESTDATA);
  if (argc > 2 && std::strcmp(argv[1], "--picture") == 0)
    return picture(argv[2]);
  if (argc > 2 && std::strcmp(argv[1], "--show") == 0)
    return show(argc - 2, argv + 2);
  if (argc > 2 && std::strcmp(argv[1], "--quit-file") == 0) quit_file = argv[2];
  pc_terminal_start("host_demo");
  if (quit_file != nullptr) pc_on_quit(slow_quit);
  draw_box();
  std::string shown = "keys:";
  bool scan = false;  // the next code is a scan code
  for (;;) {
    text(14, 1, shown.c_str(), 0x70);
    PcRegs r;
    r.ax = 0x0200;
    r.dx = uint16_t(13 << 8 | shown.size());
    pc_int10(r);
    const int code = pc_getch();
    if (code == KEY_ESC && !scan) break;
    if (scan && code == SCAN_F1 + 1) think();
    if (scan && code == SCAN_F1 + 2) fail();
    scan = code == KEY_EXTENDED && !scan;
    char hex[8];
    std::snprintf(hex, sizeof hex, " %02X", code);
    shown += hex;
    if (shown.size() > 76) shown = "keys:" + std::string(hex);
    for (int c = 1; c <= 80; ++c) put(14, c, ' ', 0x70);
  }
  pc_exit(0);
}
