// Snow avoidance: the colour adapter shows garbage when its memory is
// touched while it draws, so each access waits for the beam to retrace.
#include "windows/screen_access.h"

namespace {
constexpr uint16_t STATUS_PORT = 0x3DA;
constexpr uint8_t HORIZONTAL_RETRACE = 0x01;
constexpr uint8_t VERTICAL_RETRACE = 0x08;
}  // namespace

bool snow_wait_retrace() {
  for (;;) {  // let a retrace already under way pass
    const uint8_t status = pc_inp(STATUS_PORT);
    if (status & VERTICAL_RETRACE) return true;
    if (!(status & HORIZONTAL_RETRACE)) break;
  }
  for (;;) {
    const uint8_t status = pc_inp(STATUS_PORT);
    if (status & VERTICAL_RETRACE) return true;
    if (status & HORIZONTAL_RETRACE) return false;
  }
}
