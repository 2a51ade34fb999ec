# Shared by the programs' tmux tests: runs of the program in windows of
# their own (each pane stays after the program ends, so that its status can
# be read), the keys of entering, deleting and updating a bond and of
# running the reports, and readers of the screen and of the files left.
# Source it, then call begin with the test's name and arguments. It sets
#   bin      the program
#   checker  the index_checker binary (for index_holds and index_walks)
#   dir      the scratch folder, the current directory of the programs

# begin NAME PROGRAM CHECKER: the arguments checked and made absolute, a
# fresh empty $dir, and a private tmux server (its socket named after NAME)
# with the session "main", 80 x 25, a shell in $dir in its watched pane.
begin() {
  [ -x "${2:-}" ] && [ -x "${3:-}" ] \
    || { echo "usage: $0 path/to/program path/to/index_checker" >&2; exit 2; }
  bin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
  checker=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
  sock="$1-tmux-test-$$"
  pane="main:0.0"
  # Skips the test without tmux; from here on every way out cleans up.
  . "$(dirname "$0")/../tools/tmux_test_lib.sh"
  dir=$(mktemp -d)
  t new-session -d -s main -x 80 -y 25 -c "$dir" "env PS1='$ ' sh" \
    || fail "tmux did not start"
  t set-option -t main status off >/dev/null
  # For start: the same shell as limit_bytes asks (the unit of ulimit -f
  # differs), and panes that stay when their program ends.
  t set-option -g default-shell /bin/sh
  t set-option -wg remain-on-exit on
}

# start NAME [BLOCKS]: the program in a new window NAME, in $dir, with a
# file-size limit of BLOCKS (ulimit -f) when given; waits for the title and
# makes the window's pane the watched one. The shell that starts it writes
# the exit status to the file status-NAME when it ends.
start() {
  limit=${2:+ulimit -f $2; }
  status="$dir/status-$1"
  t new-window -d -t main: -n "$1" -c "$dir" \
    "${limit}'$bin'; echo \$? > '$status'" || fail "window $1 did not start"
  pane="main:$1.0"
  wait_for "press any key ..."
}

# ended STATUS: the program in the watched pane has ended with STATUS.
ended() {
  wait_file "$status"
  [ "$(cat "$status")" = "$1" ] || fail "exit status $(cat "$status"), expected $1"
}

# killed: SIGKILL to the program in the watched pane (the child of the
# pane's shell), and it is gone.
killed() {
  program=$(ps -o pid= --ppid "$(t display-message -p -t "$pane" '#{pane_pid}')")
  [ -n "$program" ] || fail "no program to kill"
  kill -KILL $program || fail "kill"
  ended 137
}

typed() { t send-keys -t "$pane" -l "$1"; }

# entry_menu: from the title, on to the bond entry submenu.
entry_menu() {
  key Space
  wait_for "BOND ANALYSIS AND VALUATION"
  key s
  wait_for "U  (Update a Bond)"
}

# leave [GONE]: from the bond entry submenu (once GONE is no longer shown),
# ESC twice; the program ends with 0.
leave() {
  wait_for "U  (Update a Bond)" "${1:-}"
  key Escape
  wait_for "BOND ANALYSIS AND VALUATION" "U  (Update a Bond)"
  key Escape
  ended 0
}

# confirm KEYS [OUTCOME]: the three menu keys KEYS and y on the check
# screen; waits until OUTCOME (default "Record added to File!") shows.
confirm() {
  wait_for "Select Face Value"
  typed "$1"
  wait_for "Is this record O.K.? (Y or N)"
  key y
  wait_for "${2:-Record added to File!}"
}

# enter SERIAL KEYS [OUTCOME]: at the serial-number prompt, a bond with the
# menu keys KEYS, confirmed; then the key that goes on to the next prompt.
enter() {
  wait_for "Enter Bond Serial Number:" " Check Data"
  typed "$1"
  key Enter
  confirm "$2" "${3:-}"
  key Space
  wait_for "ENTER key to exit" " Check Data"
}

# entries_done: at the serial-number prompt, ENTER and ESC: back in the
# main menu.
entries_done() {
  key Enter
  wait_for "B  (Enter Bond Information)" "ENTER key to exit"
  key Escape
  wait_for "BOND ANALYSIS AND VALUATION" "═ Savings Bond Entry ═"
}

# killed_after_store SERIAL KEYS: from the title, a bond entered, and the
# program killed as soon as it says the bond is stored.
killed_after_store() {
  entry_menu
  key b
  wait_for "Enter Bond Serial Number:"
  typed "$1"
  key Enter
  confirm "$2"
  killed
}

# lookup SCREEN SERIAL: from the bond entry submenu, x (delete) or u
# (update) with SERIAL typed at the prompt.
lookup() {
  wait_for "U  (Update a Bond)"
  key "$1"
  wait_for "Enter Bond Serial Number:"
  typed "$2"
  key Enter
}

# stored SERIAL TEXT...: the update screen shows the bond SERIAL with every
# TEXT; N leaves it as it is.
stored() {
  lookup u "$1"
  shift
  wait_for "Is this the record? (Y or N)"
  shows "$@"
  key n
  wait_for "Record not adjusted"
  key Space
}

# missing SCREEN SERIAL: x or u finds no bond SERIAL.
missing() {
  lookup "$1" "$2"
  wait_for "This Serial Number not in index file!"
  key Space
}

# shows TEXT...: the watched pane shows every TEXT now.
shows() {
  s=$(screen)
  for want in "$@"; do
    case "$s" in *"$want"*) ;; *) fail "\"$want\" not shown" ;; esac
  done
}

# rep TEXT N: TEXT N times.
rep() {
  r="" i=0
  while [ "$i" -lt "$2" ]; do r="$r$1"; i=$((i + 1)); done
  printf '%s' "$r"
}

# newlines N: N newlines.
newlines() { head -c "$1" /dev/zero | tr '\000' '\n'; }

# expect_row N TEXT: screen row N reads TEXT (trailing blanks aside).
expect_row() {
  got=$(row "$1" | sed 's/ *$//')
  [ "$got" = "$2" ] || fail "row $1 is \"$got\", expected \"$2\""
}

# expect_in_row N TEXT: screen row N holds TEXT.
expect_in_row() {
  case "$(row "$1")" in *"$2"*) ;; *) fail "row $1 lacks \"$2\"" ;; esac
}

# expect_row_starts N TEXT: screen row N begins with TEXT.
expect_row_starts() {
  case "$(row "$1")" in "$2"*) ;; *) fail "row $1 does not begin \"$2\"" ;; esac
}

# The questions of " Select Output ".
single="Output to screen or printer? (S,P)"
all="Output to screen, printer or ascii file? (S,P,A)"

# report MENU_KEY [MONTH]: from the main menu, the reports submenu, then
# the report (a or b) and the redemption month; without MONTH the month
# window stays open.
report() {
  key r
  wait_for "A  (Calculate interest on single bond)"
  key "$1"
  wait_for " Select Redemption Month "
  [ -z "${2:-}" ] || key "$2"
}

# serial_asked SERIAL: the single-bond report's prompt answered.
serial_asked() {
  wait_for "Enter Bond Serial Number: "
  typed "$1"
  key Enter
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

# same_file WANT GOT: the file GOT of $dir holds what WANT (in $dir) holds.
same_file() {
  cmp -s "$dir/$1" "$dir/$2" \
    || { diff "$dir/$1" "$dir/$2" | head -20; fail "$2"; }
}

# index_holds FILE N: FILE passes the index checker with N entries.
index_holds() {
  out=$("$checker" "$dir/$1") || fail "index check: $out"
  [ "$out" = "$dir/$1: ok, $2 entries" ] || fail "index check: $out"
}

# index_walks FILE ENTRY...: FILE passes the index checker, and walked
# through the index library it gives exactly the entries ENTRY ("KEY
# POSITION"), in this order.
index_walks() {
  f=$1
  shift
  out=$("$checker" -k "$dir/$f") || fail "index check: $out"
  want="$dir/$f: ok, $# entries"
  for e in "$@"; do want="$want
  $e"; done
  [ "$out" = "$want" ] || fail "walk of $f: $out"
}

size_is() {
  got=$(stat -c %s "$dir/$1") || fail "$1 missing"
  [ "$got" = "$2" ] || fail "$1 is $got bytes, expected $2"
}

# record_is FILE OFFSET WIDTH TEXT: the record at OFFSET reads TEXT, zero
# bytes shown as dots.
record_is() {
  got=$(dd if="$dir/$1" bs=1 skip="$2" count="$3" 2>/dev/null | tr '\000' .)
  [ "$got" = "$4" ] || fail "record at $2 is \"$got\", expected \"$4\""
}

# limit_bytes BLOCKS: what ulimit -f BLOCKS allows a file to grow to.
limit_bytes() {
  probe="$dir/limit-probe"
  /bin/sh -c "ulimit -f $1; head -c 100000 /dev/zero > '$probe'" 2>/dev/null
  stat -c %s "$probe"
  rm -f "$probe"
}
