#!/bin/sh
# Runs the real mirtle in an 80 x 25 tmux pane, in a fresh empty directory,
# and keeps a Series EE register as a new user would: its own title, menus
# and files, records of 24 bytes, bonds entered, deleted and updated and
# found again in the next run, the introduction, and a change that
# survives SIGKILL.
# Usage: mirtle_tmux_test.sh path/to/mirtle path/to/index_checker
set -u

. "$(dirname "$0")/register_tmux_lib.sh"
begin mirtle "$@"

start enter
wait_for "SERIES EE SAVINGS BOND"
shows "Version 5.0"
size_is bonds.dat 0
size_is bonds.idx 1030
entry_menu
key b
wait_for "Enter Bond Serial Number:"
typed x12345678901
key Enter
wait_for "Select Face Value"
shows "1)  \$50           5)  \$500" "4)  \$200          8)  \$10000"
typed 9
wait_for " Select Issue Year "
shows "1)  1980     5)  1984     9)  1988" "4)  1983     8)  1987     C)  1991"
typed 9
wait_for " Select Issue Month"
typed 1
wait_for "Is this record O.K.? (Y or N)"
shows "Serial Number= X1234567890 " "Value = 10000 " "Year = 88 " "Month = 1 "
key y
wait_for "Record added to File!"
key Space
enter b2 1da
enter C3 80c
key Enter
lookup x B2
wait_for "Bond Deleted!"
key Space
lookup u x1234567890
wait_for "Is this the record? (Y or N)"
key y
confirm 2c5
key Space
leave " Check Data"
size_is bonds.dat 96
# The update is a new record at the end; the index follows it.
index_walks bonds.idx "C3 48" "X1234567890 72"
record_is bonds.dat 0 24 "X1234567890.10000.88.1.."
record_is bonds.dat 24 24 "B2..........50....91.10."
record_is bonds.dat 48 24 "C3..........10000.91.12."
record_is bonds.dat 72 24 "X1234567890.75....91.5.."

# Killed right after a store: the bond is there in the next run.
start killed-add
killed_after_store D4 3b7
size_is bonds.dat 120
index_walks bonds.idx "C3 48" "D4 96" "X1234567890 72"

# The introduction's three pages, then the register as it was left.
start again
key Space
wait_for "BOND ANALYSIS AND VALUATION"
key i
wait_for "MIRTLE" "BOND ANALYSIS"
shows "version 5.0" "value of variable rate Series EE Savings"
key Space
wait_for "MIRTLE.DOC" "variable rate"
key Space
wait_for "All suggestions and orders are welcome." "MIRTLE.DOC tells"
key Space
wait_for "BOND ANALYSIS AND VALUATION" " Introduction "
key s
wait_for "U  (Update a Bond)"
stored X1234567890 "2. Value = 75 " "3. Year = 91 " "5. Month = 5 "
stored D4 "2. Value = 100 " "3. Year = 90 " "5. Month = 7 "
missing x b2
leave
index_walks bonds.idx "C3 48" "D4 96" "X1234567890 72"
echo "PASS"
