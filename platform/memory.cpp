// Real-mode memory: one megabyte plus the 64 KB that FFFF:xxxx reaches.
#include <cstring>
#include <vector>

#include "platform/machine_parts.h"

namespace {
constexpr uint32_t MEMORY_BYTES = 0x110000;  // covers FFFF:FFFF = 10FFEFh
std::vector<uint8_t>& memory() {
  // The size never changes after the first call, so pointers from pc_mem stay valid, even across
  // memory_reset.
  static std::vector<uint8_t> bytes(MEMORY_BYTES, 0);
  return bytes;
}
}  // namespace

void memory_reset() { std::memset(memory().data(), 0, MEMORY_BYTES); }

uint8_t* pc_mem(uint16_t seg, uint16_t off) {
  // The sum does not wrap at one megabyte: FFFF:0010 gives 100000h, not 0.
  return memory().data() + ((uint32_t(seg) << 4) + off);
}

uint8_t pc_peekb(uint16_t seg, uint16_t off) { return *pc_mem(seg, off); }

uint16_t pc_peekw(uint16_t seg, uint16_t off) {
  // The offset wraps within the segment: a word at offset FFFFh takes its high byte from offset 0.
  return uint16_t(pc_peekb(seg, off) | pc_peekb(seg, uint16_t(off + 1)) << 8);
}

void pc_pokeb(uint16_t seg, uint16_t off, uint8_t value) {
  *pc_mem(seg, off) = value;
}

void pc_pokew(uint16_t seg, uint16_t off, uint16_t value) {
  pc_pokeb(seg, off, uint8_t(value));
  pc_pokeb(seg, uint16_t(off + 1), uint8_t(value >> 8));
}
