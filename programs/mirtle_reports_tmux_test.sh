#!/bin/sh
# Runs the real mirtle in an 80 x 25 tmux pane, in a fresh empty directory,
# as a new user would: enters three Series EE bonds, one of them too young
# to be redeemed, runs the single-bond report on the screen and the printer
# and the all-bonds report on the screen, the printer and into the text
# file, all for October 1991, and leaves with ESC. The screens are read row
# for row (no percent column, the counters in columns 1 and 68); the text
# file and the printer's spool file are compared with what they must hold;
# the bond index and the sort index walk as the bonds entered.
# Usage: mirtle_reports_tmux_test.sh path/to/mirtle path/to/index_checker
set -u

. "$(dirname "$0")/register_tmux_lib.sh"
begin mirtle-reports "$@"

start reports
wait_for "SERIES EE SAVINGS BOND"
entry_menu
key b
enter q1234567890 361 # $100, January 1985: 80.72
enter B2 2c4          # $75, April 1991: six months old, 38.28
enter C3 1c5          # $50, May 1991: five months old, 0.00
entries_done

# The screen reports: the window from column 6 to 65 below the headings,
# each line between its two counters.
headings() {
  expect_row 2 "$(rep ' ' 9) Serial     Face    Year   Month   Current   Interest"
  expect_row 3 "$(rep ' ' 9) Number     Value   Purch  Purch   Value     Earned"
  expect_row 4 "$(rep ' ' 5)╔$(rep ═ 58)╗"
}
# on_screen ROW N SERIAL FACE YEAR MONTH VALUE INTEREST: bond N's line.
on_screen() {
  r=$1 n=$2
  shift 2
  expect_row "$r" "$(printf '%4s ║ %-13s %-7s 19%-5s %-6s %-9s %-9s ║  %4s' \
    "$n" "$@" "$n")"
}

# Single bond on the screen, its serial number typed in lower case; the
# month window stands at column 14 with its lines from column 16.
report a
expect_row_starts 5 "$(rep ' ' 13)╔"
expect_row_starts 7 "$(rep ' ' 13)║  1.  May 1991           4. Aug  1991"
expect_row_starts 11 "$(rep ' ' 13)║  3.  Jul 1991           6. Oct  1991"
key 6
serial_asked q1234567890
output "$single" s
wait_for "press any key ..."
headings
on_screen 6 1 Q1234567890 100 85 JAN 80.72 30.72
expect_row 10 "$(rep ' ' 5)╚$(rep ═ 58)╝"
key Space
wait_for "BOND ANALYSIS AND VALUATION"

# Single bond on the printer.
report a 6
serial_asked b2
output "$single" p

# All bonds on the screen, oldest first; the rows below the last bond
# without counters; three totals and no percent.
report b 6
output "$all" s
wait_for "press any key ..."
headings
on_screen 5 1 Q1234567890 100 85 JAN 80.72 30.72
on_screen 6 2 B2 75 91 APR 38.28 0.78
on_screen 7 3 C3 50 91 MAY 0.00 0.00
for r in 8 14 20; do expect_row "$r" "$(rep ' ' 5)║$(rep ' ' 58)║"; done
expect_row 21 "$(rep ' ' 5)╚$(rep ═ 58)╝"
expect_row 22 "$(printf '%20s%-23s%-10s%s' '' '$225.00' '$119.00' '$31.50')"
key Space
wait_for "BOND ANALYSIS AND VALUATION"

# All bonds on the printer, then into the text file.
report b 6
output "$all" p
report b 6
output "$all" a
wait_for "BOND ANALYSIS AND VALUATION"
key Escape
ended 0

# What the files must hold. A line: the printer's with a margin of five
# blanks, the text file's without.
line() { printf '%s%-13s $%-7s 19%-6s %-7s %-9s %-11s\n' "$@"; }
lines() {
  line "$1" Q1234567890 100 85 JAN 80.72 30.72
  line "$1" B2 75 91 APR 38.28 0.78
  line "$1" C3 50 91 MAY 0.00 0.00
}
headings_of() {
  printf '\n\n\n%sSerial        Face     Year    Month    Current   Interest\n' "$1"
  printf '%sNumber        Value    Purch   Purch    Value     Earned\n' "$1"
  printf '%s-----------   ------   -----   -----    --------  --------\n' "$1"
}
title() {
  printf '\n\n%23sSavings Bond Interest Earned Report\n' ''
  printf '%36sSeries  EE\n' ''
  printf '%25sFor the Period Ending Oct 1991 ' ''
  headings_of "     "
}
# totals MARGIN: the rule and the totals, face, value and interest.
totals() {
  printf '%s%s\n' "$1" "$(rep - 59)"
  printf '\n%s$%-10s              $%-9s$%-12s\n ' "$(rep ' ' "$2")" \
    225.00 119.00 31.50
}
{
  title
  line "     " B2 75 91 APR 38.28 0.78
  newlines 55
  printf '\r'
  title
  lines "     "
  totals "    " 19
  newlines 50
} >"$dir/want.prn"
{
  printf '\n\n%18sSavings Bond Interest Earned Report\n' ''
  printf '%31sSeries  EE\n' ''
  headings_of ""
  lines ""
  totals "" 14
} >"$dir/want.asc"
same_file want.prn mirtle.prn
same_file want.asc mirtle.asc
grep -q ercent "$dir/mirtle.prn" "$dir/mirtle.asc" && fail "a percent written"

# Records of 24 bytes in the register and its sorted copy, which holds the
# bonds in serial-number order; nothing under kopra's names.
size_is bonds.dat 72
size_is sort.dat 72
record_is sort.dat 0 24 "B2..........75....91.4.."
record_is sort.dat 48 24 "Q1234567890.100...85.1.."
for f in kopra.dat kopra.idx esort.dat esort.idx kopra.asc kopra.prn; do
  [ ! -e "$dir/$f" ] || fail "$f written"
done
index_walks bonds.idx "B2 24" "C3 48" "Q1234567890 0"
index_walks sort.idx "851 48" "914 0" "915 24"
echo "PASS"
