// The pause after every message: "press any key ..." on the last screen row,
// from 19 columns before its end, in the colours already there; then one
// key, read without echo. An extended key is read whole so that its scan
// code does not reach the next prompt.
#pragma once

void press_any_key();
