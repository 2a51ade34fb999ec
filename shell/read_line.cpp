/*
 * Hands the read to pc_read_line; a negative max becomes 0, since converted to size_t it would
 * turn into a huge limit.
 */
#include "shell/read_line.h"

#include "platform/pc_runtime.h"

void read_line(char* dest, int max) {
  pc_read_line(dest, max < 0 ? 0 : size_t(max));
}
