// The title window, shown once at start-up; it is also where the window
// system starts. Leaves no window open.
#pragma once

#include "screens/edition.h"

void title_screen(const Edition& edition);
