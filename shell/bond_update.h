// Deleting and updating a bond, both by a serial number typed at a prompt
// (upper-cased, up to the 99 characters a key holds) and looked up in the
// bond index; with several bonds under one serial number, the one added
// last. Deleting removes its index entry at once; the record stays in the
// data file. Updating shows the stored bond, and on Y runs the bond details
// dialog to replace it; a record that cannot be read whole is "not
// adjusted", and nothing else is shown of it. Each leaves no window open
// and the screen cleared.
#pragma once

void delete_bond();
void update_bond();
