// The two heaps of the program. The far heap hands out paragraph-aligned
// blocks of the emulated memory from 1000:0000 up to A000:0000; the near
// heap is host memory. Each counts its free bytes against its own budget
// (the bytes asked for, not the rounding), which tests may cap.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/machine_parts.h"

namespace {

constexpr uint32_t ARENA_START = 0x10000;
constexpr uint32_t ARENA_END = 0xA0000;

struct Heaps {
  std::map<uint32_t, uint32_t> far_free_spans;  // start -> length
  std::map<uint32_t, uint32_t> far_blocks;      // start -> bytes asked
  uint32_t far_free = 0;
  uint32_t near_free = 0;
  size_t near_count = 0;
  unsigned generation = 0;
};

Heaps& heaps() {
  static Heaps h;
  return h;
}

// Near blocks carry their size and the power-on they belong to, so that a
// block from before a reset is released without touching the new counts.
struct alignas(std::max_align_t) NearHeader {
  size_t bytes;
  unsigned generation;
};

uint32_t round_paragraph(uint32_t bytes) { return (bytes + 15) & ~15u; }

}  // namespace

void heap_reset(const PcConfig& config) {
  Heaps& h = heaps();
  const unsigned generation = h.generation + 1;
  h = Heaps{};
  h.generation = generation;
  h.far_free_spans[ARENA_START] = ARENA_END - ARENA_START;
  h.far_free = std::min(config.far_heap_bytes, ARENA_END - ARENA_START);
  h.near_free = config.near_heap_bytes;
}

FarPtr pc_far_alloc(uint32_t bytes) {
  Heaps& h = heaps();
  if (bytes == 0 || bytes > h.far_free) return FarPtr{};
  const uint32_t need = round_paragraph(bytes);
  for (auto it = h.far_free_spans.begin(); it != h.far_free_spans.end(); ++it) {
    if (it->second < need) continue;
    const uint32_t start = it->first;
    const uint32_t rest = it->second - need;
    h.far_free_spans.erase(it);
    if (rest) h.far_free_spans[start + need] = rest;
    h.far_blocks[start] = bytes;
    h.far_free -= bytes;
    return FarPtr{uint16_t(start >> 4), 0};
  }
  return FarPtr{};
}

void pc_far_free(FarPtr block) {
  Heaps& h = heaps();
  auto it = h.far_blocks.find(pc_linear(block));
  if (it == h.far_blocks.end()) return;  // not ours, or freed already
  const uint32_t start = it->first;
  uint32_t length = round_paragraph(it->second);
  h.far_free += it->second;
  h.far_blocks.erase(it);
  // Merge with the free spans on either side.
  auto next = h.far_free_spans.lower_bound(start);
  if (next != h.far_free_spans.end() && next->first == start + length) {
    length += next->second;
    next = h.far_free_spans.erase(next);
  }
  if (next != h.far_free_spans.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == start) {
      prev->second += length;
      return;
    }
  }
  h.far_free_spans[start] = length;
}

uint32_t pc_far_free_bytes() { return heaps().far_free; }
size_t pc_far_blocks() { return heaps().far_blocks.size(); }

void* pc_near_alloc(size_t bytes) {
  Heaps& h = heaps();
  if (bytes == 0 || bytes > h.near_free) return nullptr;
  void* raw = std::malloc(sizeof(NearHeader) + bytes);
  if (raw == nullptr) return nullptr;
  auto* header = static_cast<NearHeader*>(raw);
  header->bytes = bytes;
  header->generation = h.generation;
  h.near_free -= uint32_t(bytes);
  ++h.near_count;
  return header + 1;
}

void pc_near_free(void* block) {
  if (block == nullptr) return;
  Heaps& h = heaps();
  auto* header = static_cast<NearHeader*>(block) - 1;
  if (header->generation == h.generation) {
    h.near_free += uint32_t(header->bytes);
    --h.near_count;
  }
  std::free(header);
}

uint16_t pc_near_free_bytes() {
  return uint16_t(std::min<uint32_t>(heaps().near_free, 0xFFFF));
}
size_t pc_near_blocks() { return heaps().near_count; }

void pc_heap_limit(uint32_t near_bytes, uint32_t far_bytes) {
  Heaps& h = heaps();
  h.near_free = near_bytes;
  uint32_t room = 0;
  for (const auto& span : h.far_free_spans) room += span.second;
  h.far_free = std::min(far_bytes, room);
}
