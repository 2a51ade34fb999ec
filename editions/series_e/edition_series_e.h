// The description of the Series E edition, which the kopra entry hands to
// the common shell: its file names, record width and texts.
#pragma once

#include "screens/edition.h"

const Edition& edition_series_e();
