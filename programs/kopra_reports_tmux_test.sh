#!/bin/sh
# Runs the real kopra in an 80 x 25 tmux pane, in a fresh empty directory,
# as a new user would: enters two bonds, runs the single-bond report on the
# screen and the printer (and to the printer for a serial number not in the
# register) and the all-bonds report on the screen, the printer and into
# the text file, leaves with ESC, and compares the text file and the
# printer's spool file with what they must hold; the bond index and the
# sort index walk as the bonds entered.
# Usage: kopra_reports_tmux_test.sh path/to/kopra path/to/index_checker
set -u

. "$(dirname "$0")/register_tmux_lib.sh"
begin kopra-reports "$@"
wait_for '$'
key "$bin; echo \"EXIT=\$?\"" Enter
wait_for "Dedicated to U.S. Veterans"
entry_menu
key b
enter q1234567e 4t6 # $100, June 1970
enter A1 105        # $25, May 1941
entries_done

# Single bond on the screen: its line and its counter.
report a 1
serial_asked q1234567e
output "$single" s
wait_for "press any key ..."
expect_in_row 2 " Serial     Face    Year   Month   Current   Interest  Percent"
expect_in_row 6 "   1 ║ Q1234567E     100     1970    JUN    323.88    248.88    331.84"
case "$(row 6)" in *"║   1") ;; *) fail "right-hand counter" ;; esac
key Space
wait_for "BOND ANALYSIS AND VALUATION"

# Single bond on the printer.
report a 1
serial_asked A1
output "$single" p

# A serial number not in the register, to the printer: the notice and its
# pause, and nothing printed.
report a 1
serial_asked NOSUCH
wait_for "$single"
key p
wait_for "MAKE SURE PRINTER IS ON AND PAPER IS LINED UP!"
key Space
wait_for "This Serial Number not in index file!"
wait_for "press any key ..."
key Space
wait_for "BOND ANALYSIS AND VALUATION"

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

same_file want.prn kopra.prn
same_file want.asc kopra.asc
size_is esort.dat 50
size_is kopra.dat 50
# Serial numbers in the bond index, issue dates in the sort index; the
# sort data file holds the bonds in serial-number order.
index_walks kopra.idx "A1 25" "Q1234567E 0"
index_walks esort.idx "415 0" "706 25"
echo "PASS"
