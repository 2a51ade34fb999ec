// The description of the Series EE edition, which the mirtle entry hands to
// the common shell: its file names, record width and texts.
#pragma once

#include "screens/edition.h"

const Edition& edition_series_ee();
