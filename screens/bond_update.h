// Updating a bond by its serial number: the stored bond is shown, and on Y
// the bond details dialog replaces it; a record that cannot be read whole
// is "not adjusted", and nothing else is shown of it. Leaves no window open
// and the screen cleared.
#pragma once

#include "screens/edition.h"

void update_bond(const Edition& edition);
