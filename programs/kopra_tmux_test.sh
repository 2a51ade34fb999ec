#!/bin/sh
# Runs the real kopra in an 80 x 25 tmux pane, in a fresh empty directory,
# and walks it as a new user would: the title, the main menu, the three
# introduction pages, both submenus, and ESC back to a working shell.
# Usage: kopra_tmux_test.sh path/to/kopra
set -u

[ -x "${1:-}" ] || { echo "usage: $0 path/to/kopra" >&2; exit 2; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

sock="kopra-tmux-test-$$"
dir=$(mktemp -d)
pane="main:0.0"
. "$(dirname "$0")/../tools/tmux_test_lib.sh"

# rep TEXT N: TEXT N times.
rep() {
  r="" i=0
  while [ "$i" -lt "$2" ]; do r="$r$1"; i=$((i + 1)); done
  printf '%s' "$r"
}

# expect_row N TEXT: screen row N reads TEXT (trailing blanks aside).
expect_row() {
  got=$(row "$1" | sed 's/ *$//')
  [ "$got" = "$2" ] || fail "row $1 is \"$got\", expected \"$2\""
}

key() { t send-keys -t "$pane" "$@"; }

t new-session -d -s main -x 80 -y 25 -c "$dir" "env PS1='$ ' sh" \
  || fail "tmux did not start"
t set-option -t main status off >/dev/null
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
echo "PASS"
