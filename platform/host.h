// Internal to the platform: what a host (terminal or script) plugs into the
// machine. The machine asks the host for keys, lets it draw before it waits,
// and hands it the way out. Without a host, keys read as end of input,
// delays sleep and pc_exit ends the process.
#pragma once

struct PcHost {
  // Next key code: 0-255, an extended key as 0 then its scan code,
  // KEY_NO_CODE for a character without one; -1 at end of input. Blocks.
  // May itself take the quit path (signals).
  int (*read_key)() = nullptr;
  bool (*key_ready)() = nullptr;
  void (*delay)(unsigned milliseconds) = nullptr;
  // Draws what changed; called before every key wait and delay.
  void (*present)() = nullptr;
  // Rings the bell: the console was given BEL.
  void (*beep)() = nullptr;
  // Puts the terminal back; pc_exit calls it before the exit messages.
  void (*restore)() = nullptr;
  // When the program ends in failure with exit messages (a fatal error),
  // pc_exit calls it after restore: the last screen, which holds the
  // error's box, stays in view above the messages.
  void (*show_last_screen)() = nullptr;
  // Last step of pc_exit; may unwind (the script host). If it returns,
  // the process ends with status.
  void (*leave)(int status) = nullptr;
  // Exit messages are kept for the host instead of printed.
  bool keep_exit_messages = false;
  // pc_stdout_write goes through the console.
  bool shows_screen = false;
  // Sees every text given to pc_stdout_write (tests).
  void (*stdout_text)(const char* text) = nullptr;
};

// The host in charge from now on (nullptr: none). The pointer is kept.
void pc_host_install(const PcHost* host);
const PcHost* pc_host();
// Exit messages queued so far (the script host shows them to tests).
const char* pc_exit_messages();
