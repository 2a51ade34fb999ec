#!/bin/sh
# Runs the real kopra in an 80 x 25 tmux pane, in a fresh empty directory,
# and walks it as a new user would: the title, the main menu, the three
# introduction pages, both submenus, and ESC back to a working shell. Then
# the register: bonds entered, deleted and updated and found again in the
# next run, where refusals and ESC in the dialogs store nothing; changes
# that survive SIGKILL; stores that a file-size limit refuses without
# losing a bond.
# Usage: kopra_tmux_test.sh path/to/kopra path/to/index_checker
set -u

. "$(dirname "$0")/register_tmux_lib.sh"
begin kopra "$@"
wait_for '$'
key "$bin; echo \"EXIT=\$?\"" Enter

# Title window: rows 3 to 23, columns 20 to 59.
wait_for "press any key ..."
wait_for "Dedicated to U.S. Veterans"
expect_row 3 "$(rep ' ' 19)╔$(rep ═ 38)╗"
expect_row 23 "$(rep ' ' 19)╚$(rep ═ 38)╝"
expect_row 6 "$(rep ' ' 19)║$(rep ' ' 8)SERIES E SAVINGS BOND$(rep ' ' 9)║"
expect_row 25 "$(rep ' ' 60)press any key ..."

# Main menu: rows 5 to 15, columns 14 to 66, its title in the top edge.
key Space
wait_for "BOND ANALYSIS AND VALUATION" "SERIES E SAVINGS BOND"
expect_row 5 "$(rep ' ' 13)╔$(rep ═ 22) Main $(rep ═ 23)╗"
expect_row 7 "$(rep ' ' 13)║            BOND ANALYSIS AND VALUATION$(rep ' ' 12)║"
expect_row 10 "$(rep ' ' 13)║     I (Introduction)   S (Savings Bond Entry)$(rep ' ' 5)║"
expect_row 13 "$(rep ' ' 13)║           R (Reports)       ESC (Quit)$(rep ' ' 12)║"
expect_row 15 "$(rep ' ' 13)╚$(rep ═ 51)╝"
# Colours as tmux passes them on: cyan frame and white text on blue, the
# black shadow, the light grey screen.
esc=$(printf '\033')
colours=$(t capture-pane -e -p -t "$pane" | sed -n 7p)
for sgr in 36m 44m 97m 40m 47m; do
  case "$colours" in *"$esc[$sgr"*) ;; *) fail "row 7 lacks colour $sgr" ;; esac
done

# The introduction: three pages, one key each.
key i
wait_for " Introduction " "BOND ANALYSIS"
wait_for "KOPRA"
wait_for "value of variable rate Series E Savings"
key Space
wait_for "KOPRA.DOC" "variable rate"
key Space
wait_for "All suggestions and orders are welcome." "KOPRA.DOC tells"
key Space
wait_for "BOND ANALYSIS AND VALUATION" " Introduction "

# Bond entry submenu, left with ESC.
key s
wait_for " Savings Bond Entry " "BOND ANALYSIS"
wait_for "B  (Enter Bond Information)"
wait_for "U  (Update a Bond)"
key Escape
wait_for "BOND ANALYSIS AND VALUATION" "═ Savings Bond Entry ═"

# Reports submenu, left with ESC: the screen is cleared behind the menu.
key r
wait_for " Reports " "BOND ANALYSIS"
wait_for "A  (Calculate interest on single bond)"
key Escape
wait_for "BOND ANALYSIS AND VALUATION" " Reports "
case "$(row 25)" in *"press any key"*) fail "screen not cleared after reports" ;; esac

# ESC: exit status 0 and the shell back in a normal terminal.
key Escape
wait_for "EXIT=0"
screen | grep -qx "EXIT=0" || fail "exit status line"
case "$(screen)" in *"BOND ANALYSIS"*|*"╔"*) fail "program screen left behind" ;; esac
[ "$(t display-message -p -t "$pane" '#{alternate_on}')" = 0 ] \
  || fail "terminal still on the alternate screen"
[ "$(t display-message -p -t "$pane" '#{cursor_flag}')" = 1 ] \
  || fail "cursor left hidden"
key "echo typed-back" Enter
wait_for "
typed-back"

# The first run made an empty register.
size_is kopra.dat 0
size_is kopra.idx 1030
index_holds kopra.idx 0

# Three bonds entered, one deleted, one updated.
start enter
entry_menu
key b
enter a1 111
enter B2 5xb
enter C3 9\$c
key Enter
lookup x b2
wait_for "Bond Deleted!"
key Space
lookup u A1
wait_for "Is this the record? (Y or N)"
shows "1. Serial Number= A1" "2. Value = 25 " "3. Year = 42 " "5. Month = 1 "
key y
wait_for "Select Face Value"
typed 7a6
wait_for "Is this record O.K.? (Y or N)"
shows "Serial Number= A1" "Value = 1000 " "Year = 51 " "Month = 6 "
key y
wait_for "Record added to File!"
key Space
leave " Check Data"
size_is kopra.dat 100
index_walks kopra.idx "A1 75" "C3 50"
record_is kopra.dat 0 25 "A1...........25....42.1.."
record_is kopra.dat 25 25 "B2...........200...74.11."
record_is kopra.dat 50 25 "C3...........10000.80.12."
record_is kopra.dat 75 25 "A1...........1000..51.6.."

# The next run finds the register as it was left.
start again
entry_menu
stored A1 "2. Value = 1000 " "3. Year = 51 " "5. Month = 6 "
missing x B2
stored c3 "1. Serial Number= C3" "2. Value = 10000 "

# Refused on the check screen with N, then with ESC after ESC in each of
# the three menus (which takes their last entries); ESC on "Is this the
# record?" adjusts nothing. The register stays as it was.
key b
wait_for "ENTER key to exit"
typed e5
key Enter
wait_for "Select Face Value"
typed 111
wait_for "Is this record O.K.? (Y or N)"
key n
wait_for "Record not added to file!"
key Space
wait_for "ENTER key to exit" " Check Data"
typed e5
key Enter
wait_for "Select Face Value"
key Escape
wait_for " Select Issue Year "
key Escape
wait_for " Select Issue Month"
key Escape
wait_for "Is this record O.K.? (Y or N)"
shows "Serial Number= E5" "Value = 10000 " "Year = 80 " "Month = 12 "
key Escape
wait_for "Record not added to file!"
key Space
wait_for "ENTER key to exit" " Check Data"
key Enter
lookup u A1
wait_for "Is this the record? (Y or N)"
key Escape
wait_for "Record not adjusted"
key Space
missing u E5
leave
size_is kopra.dat 100
index_holds kopra.idx 2

# Killed right after a store and right after a delete: the change is on
# the disk, and the index holds up.
start killed-add
killed_after_store D4 234
size_is kopra.dat 125
index_walks kopra.idx "A1 75" "C3 50" "D4 100"

start killed-delete
entry_menu
lookup x C3
wait_for "Bond Deleted!"
killed
index_walks kopra.idx "A1 75" "D4 100"

start after-kills
entry_menu
stored D4 "1. Serial Number= D4" "2. Value = 50 " "3. Year = 44 " "5. Month = 4 "
missing x C3
leave

# A file-size limit that the next record would cross: filled up to it, the
# register refuses a new bond and an update, keeps every bond, and the
# program goes on to exit 0.
limit=$(limit_bytes 3)
[ "$limit" -gt 1030 ] || fail "ulimit -f 3 allows only $limit bytes"
fill=$(( (limit - 125) / 25 ))
start fill
entry_menu
key b
i=0
while [ "$i" -lt "$fill" ]; do
  typed "F$i"
  key Enter
  typed "111y "
  i=$((i + 1))
done
wait_for "Enter Bond Serial Number: "
key Enter
leave
full=$((125 + 25 * fill))
size_is kopra.dat "$full"
index_holds kopra.idx $((2 + fill))

start limited 3
entry_menu
key b
enter NEW 111 "Record not added to file!"
key Enter
lookup u D4
wait_for "Is this the record? (Y or N)"
key y
confirm 999 "Record not added to file!"
key Space
leave " Check Data"
size_is kopra.dat "$full"
index_holds kopra.idx $((2 + fill))

start after-limit
entry_menu
stored D4 "2. Value = 50 " "3. Year = 44 " "5. Month = 4 "
missing x NEW
leave

# One program at a time on a register: a second copy started beside the
# first says so, naming the folder, and ends with status 1; the first goes
# on, and what it stores is there.
start first
entry_menu
key b
t new-window -d -t main: -n second -c "$dir" \
  "'$bin'; echo \$? > '$dir/status-second'" || fail "second did not start"
wait_file "$dir/status-second"
[ "$(cat "$dir/status-second")" = 1 ] || fail "the second copy ended $(cat "$dir/status-second")"
pane="main:second.0"
# Joined: the folder's name may carry the line past the edge.
case "$(t capture-pane -J -p -t "$pane")" in
  *"The register kopra.dat in $dir is open in another program"*) ;;
  *) fail "the second copy did not say the register is open elsewhere" ;;
esac
pane="main:first.0"
enter ONE 111
key Enter
leave
index_holds kopra.idx $((3 + fill))

# An index without its data file is refused, and kept as it was.
mkdir "$dir/orphan"
cp "$dir/kopra.idx" "$dir/orphan/"
pane="main:0.0"
key "clear; cd orphan; $bin; echo \"EXIT=\$?\"; cd .." Enter
wait_for "EXIT=1"
shows "kopra.dat is missing beside kopra.idx in $dir/orphan"
cmp -s "$dir/kopra.idx" "$dir/orphan/kopra.idx" || fail "the orphaned index was changed"
[ ! -e "$dir/orphan/kopra.dat" ] || fail "a data file was made beside the index"

# A data file that can be neither opened nor created: the line stays on
# the screen after the program has put the terminal back.
pane="main:0.0"
mkdir "$dir/blocked" "$dir/blocked/kopra.dat"
key "clear; cd blocked; $bin; echo \"EXIT=\$?\"" Enter
wait_for "EXIT=1"
shows "Unable to open bondfile"
[ ! -e "$dir/blocked/kopra.idx" ] || fail "an index made without a data file"
echo "PASS"
