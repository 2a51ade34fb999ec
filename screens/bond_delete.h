// Deleting a bond by its serial number: its index entry goes at once and is
// written through; the record stays in the data file. Leaves no window
// open and the screen cleared.
#pragma once

void delete_bond();
