// Power-on, the machine presets, the host connection and the way out.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/host.h"
#include "platform/machine_parts.h"

namespace {

// State shared by the functions below: the installed host, the quit hook and the text held back
// for the exit. Output and delays go through the host when it offers the callback, and fall back
// to the C++ library otherwise. pc_quit runs the hook at most once per reset, then pc_exit ends
// the process.
struct Machine {
  const PcHost* host = nullptr;
  void (*quit_hook)(int) = nullptr;
  bool quitting = false;
  std::string exit_messages;
};

// Built on first use, so the reset that power_on runs before main finds it constructed.
Machine& machine() {
  static Machine m;
  return m;
}

// A machine that nobody powered on still answers like the default one.
struct PowerOn {
  PowerOn() { pc_machine_reset(pc_config_vga()); }
} power_on;

// Character height that a VGA picks for a row count (400 scan lines).
uint8_t vga_char_height(uint8_t rows) {
  // 25 rows give 16, 43 give 9 and 50 give 8; 60 would give 6 and is raised to 8. Zero rows take
  // 16 instead of dividing by zero.
  const unsigned h = rows ? 400u / rows : 16u;
  return uint8_t(h > 16 ? 16 : h < 8 ? 8 : h);
}

}  // namespace

PcConfig pc_config_vga(uint8_t rows) {
  PcConfig c;
  c.rows = rows;
  c.display_code = 8;
  c.ega_present = true;  // a VGA answers the EGA service too
  c.ega_memory = 3;
  c.char_height = vga_char_height(rows);
  return c;
}

PcConfig pc_config_cga() {
  PcConfig c;
  c.display_code = 0;
  c.char_height = 8;
  return c;
}

PcConfig pc_config_mda() {
  PcConfig c;
  c.mode = 7;
  c.display_code = 0;
  c.char_height = 14;
  c.cursor_shape = 0x0B0C;
  return c;
}

PcConfig pc_config_pcjr() {
  PcConfig c = pc_config_cga();
  c.model = 0xFD;
  return c;
}

PcConfig pc_config_convertible_lcd() {
  PcConfig c = pc_config_cga();
  c.model = 0xF9;
  c.convertible_display = 0x5140;
  return c;
}

PcConfig pc_config_ega(bool mono, uint8_t memory, uint8_t rows) {
  PcConfig c;
  c.mode = mono ? 7 : 3;
  c.rows = rows;
  c.display_code = 0;
  c.ega_present = true;
  c.ega_mono = mono;
  c.ega_memory = memory;
  c.ega_info = 0x60;
  c.char_height = rows == 25 ? 14 : 8;
  c.cursor_shape = mono ? 0x0B0C : 0x0607;
  return c;
}

PcConfig pc_config_zds() {
  PcConfig c = pc_config_cga();
  c.rom_text = "ZDS CORP";
  return c;
}

// The installed host survives a reset; hook, quit flag and messages do not. Memory is cleared
// before video_reset fills the BIOS data area, or the clearing would wipe it.
void pc_machine_reset(const PcConfig& config) {
  Machine& m = machine();
  printer_close();
  m.quit_hook = nullptr;
  m.quitting = false;
  m.exit_messages.clear();
  memory_reset();
  video_reset(config);
  heap_reset(config);
  keyboard_reset();
  console_reset();
}

// Only the pointer is kept, so the host must outlive its use here.
void pc_host_install(const PcHost* host) { machine().host = host; }
const PcHost* pc_host() { return machine().host; }
const char* pc_exit_messages() { return machine().exit_messages.c_str(); }

void pc_delay(unsigned milliseconds) {
  const PcHost* host = machine().host;
  if (host && host->present) host->present();
  if (host && host->delay) {
    host->delay(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void pc_stdout_write(const char* text) {
  const PcHost* host = machine().host;
  if (host && host->stdout_text) host->stdout_text(text);
  if (host == nullptr || !host->shows_screen) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    return;
  }
  for (; *text; ++text) {
    if (*text == '\n') pc_console_putch('\r');  // the runtime's text mode
    // The cast keeps codes above 127 positive where char is signed: 9Bh goes out as 155, not -101.
    pc_console_putch(uint8_t(*text));
  }
}

void pc_exit_message(const char* text) { machine().exit_messages += text; }

void pc_on_quit(void (*quit)(int status)) { machine().quit_hook = quit; }

void pc_quit(int status) {
  Machine& m = machine();
  if (!m.quitting && m.quit_hook != nullptr) {
    // Set before the call, so a quit from inside the hook skips it and goes straight to pc_exit.
    m.quitting = true;
    m.quit_hook(status);
  }
  pc_exit(status);
}

void pc_exit(int status) {
  Machine& m = machine();
  printer_close();
  const PcHost* host = m.host;
  if (host && host->restore) host->restore();
  if (status != 0 && !m.exit_messages.empty() && host && host->show_last_screen)
    host->show_last_screen();
  // The messages wait until restore has run, so that they land on the restored terminal. A host
  // with keep_exit_messages set suppresses the printing.
  if (!(host && host->keep_exit_messages) && !m.exit_messages.empty()) {
    std::fputs(m.exit_messages.c_str(), stdout);
  }
  std::fflush(stdout);
  // If leave returns, std::exit still ends the process.
  if (host && host->leave) host->leave(status);
  std::exit(status);
}
