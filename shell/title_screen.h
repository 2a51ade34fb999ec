// The two informational screens: the title window, shown once at start-up
// (it is also where the window system starts), and the three-page
// introduction of the main menu's I. Both leave no window open.
#pragma once

#include "shell/edition.h"

void title_screen(const Edition& edition);
void introduction(const Edition& edition);
