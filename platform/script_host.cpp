// The script host: keys from a list, delays counted instead of waited,
// and pc_exit unwound back to pc_script_run.
#include "platform/script_host.h"

#include <deque>

#include "platform/cp437.h"
#include "platform/host.h"

namespace {

// Thrown by leave to unwind the program under test; pc_script_run catches it and returns the
// status.
struct ScriptExit {
  int status;
};

struct Script {
  std::deque<int> keys;
  std::string stdout_text;
  unsigned long delay_ms = 0;
  unsigned beeps = 0;
  void (*delay_watch)(unsigned milliseconds) = nullptr;
  // Depth of pc_script_run calls in progress, so nested runs work; pc_script_start leaves it
  // alone.
  int running = 0;
};

Script& script() {
  static Script s;
  return s;
}

int read_key() {
  Script& s = script();
  if (s.keys.empty()) return -1;
  const int code = s.keys.front();
  s.keys.pop_front();
  return code;
}

// Keys without a code do not count as waiting, though read_key still hands them out in their turn.
bool key_ready() {
  for (int code : script().keys)
    if (code != KEY_NO_CODE) return true;
  return false;
}
void delay(unsigned milliseconds) {
  Script& s = script();
  s.delay_ms += milliseconds;
  // The total already includes this delay when the watch runs.
  if (s.delay_watch != nullptr) s.delay_watch(milliseconds);
}
void record_stdout(const char* text) { script().stdout_text += text; }
void beep() { ++script().beeps; }

void leave(int status) {
  if (script().running > 0) throw ScriptExit{status};
  // Outside pc_script_run there is nothing to unwind to: the process ends.
}

PcHost make_host() {
  PcHost h;
  h.read_key = read_key;
  h.key_ready = key_ready;
  h.delay = delay;
  h.beep = beep;
  h.leave = leave;
  h.keep_exit_messages = true;
  h.shows_screen = true;
  h.stdout_text = record_stdout;
  return h;
}

const PcHost script_host = make_host();

}  // namespace

void pc_script_start(const PcConfig& config, std::string_view keys) {
  Script& s = script();
  s.keys.clear();
  s.stdout_text.clear();
  s.delay_ms = 0;
  s.beeps = 0;
  s.delay_watch = nullptr;
  pc_machine_reset(config);
  pc_host_install(&script_host);
  pc_script_add_keys(keys);
}

void pc_script_add_keys(std::string_view keys) {
  // Through uint8_t, byte E9h queues as 233 even where char is signed, and FFh cannot turn into
  // the -1 that read_key returns for an empty list.
  for (char c : keys) script().keys.push_back(uint8_t(c));
}

void pc_script_add_key_without_code() { script().keys.push_back(KEY_NO_CODE); }

std::string pc_key_extended(uint8_t scan) {
  // Built by count because a plain "\0" literal would convert to an empty string; scan 48h gives
  // the two bytes 00 48.
  return std::string(1, '\0') + char(scan);
}

int pc_script_run(void (*body)()) {
  Script& s = script();
  ++s.running;
  try {
    body();
  } catch (const ScriptExit& e) {
    --s.running;
    return e.status;
  } catch (...) {
    // Any other exception belongs to the caller, but the depth must drop first, or a later leave
    // outside a run would throw with nothing to catch it.
    --s.running;
    throw;
  }
  --s.running;
  return -1;
}

size_t pc_script_keys_left() { return script().keys.size(); }

namespace {
const uint8_t* screen_cell(const PcDisplay& d, int row, int col) {
  if (row < 1 || row > d.rows || col < 1 || col > d.cols) return nullptr;
  // Two bytes per cell, character first: row 2, column 3 of 80 columns is (80 + 2) * 2 = byte 164.
  return d.cells + ((row - 1) * d.cols + (col - 1)) * 2;
}
}  // namespace

std::string pc_screen_row_text(int row) {
  const PcDisplay d = pc_display();
  std::string text;
  for (int col = 1; col <= d.cols; ++col) {
    const uint8_t* cell = screen_cell(d, row, col);
    // A row off the screen stops at the first column, so the result is empty.
    if (cell == nullptr) break;
    text += cp437_utf8(cell[0]);
  }
  return text;
}

uint8_t pc_screen_char(int row, int col) {
  const uint8_t* cell = screen_cell(pc_display(), row, col);
  // Off the screen reads as 0, the same as a cell that holds character 0.
  return cell ? cell[0] : 0;
}

uint8_t pc_screen_attr(int row, int col) {
  const uint8_t* cell = screen_cell(pc_display(), row, col);
  return cell ? cell[1] : 0;
}

std::string pc_script_stdout() { return script().stdout_text; }
std::string pc_script_exit_messages() { return pc_exit_messages(); }
unsigned long pc_script_delay_total_ms() { return script().delay_ms; }
unsigned pc_script_beeps() { return script().beeps; }
void pc_script_watch_delays(void (*watch)(unsigned milliseconds)) {
  script().delay_watch = watch;
}
