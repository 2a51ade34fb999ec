// The redemption month keys '1' to '6' (May to October 1991) and the period
// text of the printed title.
#pragma once

// "May 1991" .. "Oct 1991"; "" for any other key.
const char* redemption_period(char key);
