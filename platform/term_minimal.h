// A yardstick for the renderer: the fewest bytes that draw a frame on a
// terminal from scratch (the clear included) with the renderer's own steps
// (term_sequences.h): cursor moves, SGR, glyphs, and where the terminal
// takes them erase-character and repeat. Found row by row by dynamic
// programming over every choice of step, colour and clearing colour; the
// move that ends a repaint at the cursor is not counted. After an erase,
// the next move goes to the cell after the erased ones or to the next
// cell that differs.
#pragma once

#include <cstddef>

#include "platform/pc_machine.h"
#include "platform/term_render.h"

size_t term_minimal_bytes(const PcDisplay& frame, const TermCaps& caps);
