// What tests see of the emulated PC beyond what a program sees: counters of
// how the writers waited for the status port, heap limits and leak counts.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads of 3DAh since reset; tests use them to see how the writers waited.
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

// Tests: cap what is left in each heap from now on.
void pc_heap_limit(uint32_t near_bytes, uint32_t far_bytes);
// Blocks handed out and not yet freed; tests see leaks with them.
size_t pc_far_blocks();
size_t pc_near_blocks();
