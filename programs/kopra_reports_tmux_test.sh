#!/bin/sh
# Runs the real kopra in an 80 x 25 tmux pane, in a fresh empty directory,
# as a new user would: enters two bonds, runs the single-bond report on the
# screen and the printer and the all-bonds report on the screen, the
# printer and into the text file, leaves with ESC, and compares the text
# file and the printer's spool file with what they must hold.
# Usage: kopra_reports_tmux_test.sh path/to/kopra
set -u

[ -x "${1:-}" ] || { echo "usage: $0 path/to/kopra" >&2; exit 2; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

sock="kopra-reports-tmux-test-$$"
dir=$(mktemp -d)
pane="main:0.0"
. "$(dirname "$0")/../tools/tmux_test_lib.sh"
. "$(dirname "$0")/register_tmux_lib.sh"

# expect_in_row N TEXT: screen row N holds TEXT.
expect_in_row() {
  case "$(row "$1")" in *"$2"*) ;; *) fail "row $1 lacks \"$2\"" ;; esac
}

t new-session -d -s main -x 80 -y 25 -c "$dir" "env PS1='$ ' sh" \
  || fail "tmux did not start"
t set-option -t main status off >/dev/null
wait_for '$'
key "$bin; echo \"EXIT=\$?\"" Enter
wait_for "Dedicated to U.S. Veterans"
entry_menu
key b
enter q1234567e 4t6 # $100, June 1970
enter A1 105        # $25, May 1941
key Enter
wait_for "B  (Enter Bond Information)" "ENTER key to exit"
key Escape
wait_for "BOND ANALYSIS AND VALUATION" "═ Savings Bond Entry ═"

# report MENU_KEY MONTH: the reports menu, then the redemption month.
report() {
  key r
  wait_for "A  (Calculate interest on single bond)"
  key "$1"
  wait_for " Select Redemption Month "
  key "$2"
}

# output QUESTION KEY: answers " Select Output "; for the printer also the
# warning, and then waits for the main menu.
output() {
  wait_for "$1"
  key "$2"
  [ "$2" = p ] || return 0
  wait_for "MAKE SURE PRINTER IS ON AND PAPER IS LINED UP!"
  key Space
  wait_for "BOND ANALYSIS AND VALUATION"
}
single="Output to screen or printer? (S,P)"
all="Output to screen, printer or ascii file? (S,P,A)"

# Single bond on the screen: its line and its counter.
report a 1
wait_for "Enter Bond Serial Number: "
key -l q1234567e
key Enter
output "$single" s
wait_for "press any key ..."
expect_in_row 2 " Serial     Face    Year   Month   Current   Interest  Percent"
expect_in_row 6 "   1 ║ Q1234567E     100     1970    JUN    323.88    248.88    331.84"
case "$(row 6)" in *"║   1") ;; *) fail "right-hand counter" ;; esac
key Space
wait_for "BOND ANALYSIS AND VALUATION"

# Single bond on the printer.
report a 1
wait_for "Enter Bond Serial Number: "
key -l A1
key Enter
output "$single" p

# All bonds on the screen, oldest first, with the totals.
report b 1
output "$all" s
wait_for "press any key ..."
expect_in_row 5 "   1 ║ A1            25      1941    MAY    90.59     71.84     383.15"
expect_in_row 6 "   2 ║ Q1234567E     100     1970    JUN    323.88    248.88    331.84"
expect_in_row 22 "$(printf '%20s%-23s%-10s%-11s%s' '' '$125.00' '$414.47' '$320.72' 342.10)"
key Space
wait_for "BOND ANALYSIS AND VALUATION"

# All bonds on the printer, then into the text file.
report b 1
output "$all" p
report b 1
output "$all" a
wait_for "BOND ANALYSIS AND VALUATION"

key Escape
wait_for "EXIT=0"

# What the files must hold.
title="
                       Savings Bond Interest Earned Report
                                    Series  E
                         For the Period Ending May 1991 


     Serial        Face     Year    Month    Current   Interest    Percent
     Number        Value    Purch   Purch    Value     Earned      Earned
     -----------   ------   -----   -----    --------  --------    -------"
q_line="Q1234567E     \$100     1970     JUN     323.88    248.88      331.84"
a_line="A1            \$25      1941     MAY     90.59     71.84       383.15"
# The totals from the "$" of the face total on.
totals=$(printf '%-25s%-10s%-13s%-10s' '$125.00' '$414.47' '$320.72' 342.10)
rule="--------------------------------------------------------------------"
# newlines N: N newlines.
newlines() { i=0; while [ "$i" -lt "$1" ]; do printf '\n'; i=$((i + 1)); done; }
{
  printf '\n%s\n     %s\n' "$title" "$a_line"; newlines 55
  printf '\r\n%s\n     %s\n     %s\n    %s\n' "$title" "$a_line" "$q_line" "$rule"
  printf '\n%19s%s\n ' '' "$totals"
  newlines 51
} >"$dir/want.prn"
{
  printf '\n\n                  Savings Bond Interest Earned Report\n'
  printf '                               Series  E\n\n\n\n'
  printf 'Serial        Face     Year    Month    Current   Interest    Percent\n'
  printf 'Number        Value    Purch   Purch    Value     Earned      Earned\n'
  printf -- '-----------   ------   -----   -----    --------  --------    -------\n'
  printf '%s\n%s\n%s\n' "$a_line" "$q_line" "$rule"
  printf '\n%14s%s\n ' '' "$totals"
} >"$dir/want.asc"

cmp -s "$dir/want.prn" "$dir/kopra.prn" \
  || { diff "$dir/want.prn" "$dir/kopra.prn" | head -20; fail "kopra.prn"; }
cmp -s "$dir/want.asc" "$dir/kopra.asc" \
  || { diff "$dir/want.asc" "$dir/kopra.asc" | head -20; fail "kopra.asc"; }
[ "$(wc -c <"$dir/esort.dat")" -eq 50 ] || fail "esort.dat is not two records"
[ "$(wc -c <"$dir/kopra.dat")" -eq 50 ] || fail "kopra.dat is not two records"
echo "PASS"
