// The three-page introduction of the main menu's I, a key between pages.
// Leaves no window open.
#pragma once

#include "screens/edition.h"

void introduction(const Edition& edition);
